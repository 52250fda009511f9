/*
 * Keeps for each lower-cased address a queue of failure times, oldest first, with one mutex around
 * every access. failed builds the queue up, refuses compares its length with the limit, and
 * succeeded deletes it.
 */
#include "sign_in_throttle.h"

#include <algorithm>
#include <iterator>

namespace topout::server {

namespace {

std::string key(const std::string& email) {
    std::string out = email;
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char ch) { return ch >= 'A' && ch <= 'Z' ? char(ch - 'A' + 'a') : char(ch); });
    return out;
}

// Past this many addresses, those without a failure in the window are dropped,
// so that guessing at many addresses cannot grow the table without end.
constexpr size_t kSweepAbove = 10000;

} // namespace

SignInThrottle::SignInThrottle(size_t limit, Clock::duration window) : limit_(limit), window_(window) {}

void SignInThrottle::forgetOld(std::deque<Clock::time_point>& times, Clock::time_point now) const {
    // Relies on times being appended in order: the first one still inside the window ends the
    // loop. A failure exactly window_ old no longer counts.
    while (!times.empty() && now - times.front() >= window_)
        times.pop_front();
}

bool SignInThrottle::refuses(const std::string& email, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    auto it = failures_.find(key(email));
    if (it == failures_.end())
        return false;
    forgetOld(it->second, now);
    return it->second.size() >= limit_;
}

void SignInThrottle::failed(const std::string& email, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    if (failures_.size() > kSweepAbove)
        for (auto it = failures_.begin(); it != failures_.end();) {
            forgetOld(it->second, now);
            // erase returns the following element, which keeps the loop valid while entries go.
            it = it->second.empty() ? failures_.erase(it) : std::next(it);
        }
    auto& times = failures_[key(email)];
    forgetOld(times, now);
    times.push_back(now);
    // Keeps the newest limit_ times: with a limit of 10, an eleventh failure pushes out the first.
    while (times.size() > limit_)
        times.pop_front();
}

void SignInThrottle::succeeded(const std::string& email) {
    std::lock_guard lock(mutex_);
    failures_.erase(key(email));
}

} // namespace topout::server
