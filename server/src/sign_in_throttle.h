#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace topout::server {

// Slows down password guessing: once an e-mail address has had `limit`
// failed sign-ins within `window`, further sign-ins for it are refused until
// the oldest of them is older than the window. A successful sign-in clears
// the address's count; refused attempts do not add to it. Addresses compare
// without regard to ASCII case, as the accounts' e-mails do.
class SignInThrottle {
public:
    using Clock = std::chrono::steady_clock;

    explicit SignInThrottle(size_t limit = 10, Clock::duration window = std::chrono::minutes(15));

    bool refuses(const std::string& email, Clock::time_point now = Clock::now());
    void failed(const std::string& email, Clock::time_point now = Clock::now());
    void succeeded(const std::string& email);

private:
    void forgetOld(std::deque<Clock::time_point>& times, Clock::time_point now) const;

    const size_t limit_;
    const Clock::duration window_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::deque<Clock::time_point>> failures_;
};

} // namespace topout::server
