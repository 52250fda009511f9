#include "sign_in_throttle.h"

#include "account_store.h"

#include <algorithm>

namespace topout::server {

std::string SignInThrottle::emailKey(const std::string& email) const {
    std::string out = email;
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char ch) { return ch >= 'A' && ch <= 'Z' ? char(ch - 'A' + 'a') : char(ch); });
    return scope_ + "email " + out;
}

std::string SignInThrottle::addressKey(const std::string& address) const {
    return scope_ + "address " + address;
}

SignInThrottle::Refusal SignInThrottle::refuses(const std::string& email, const std::string& address,
                                                Clock::time_point now) {
    AccountStore accounts(db_);
    const auto since = now - limits_.window;
    if (accounts.failuresSince(emailKey(email), since) >= static_cast<int64_t>(limits_.perEmail))
        return Refusal::Email;
    if (!address.empty() &&
        accounts.failuresSince(addressKey(address), since) >= static_cast<int64_t>(limits_.perAddress))
        return Refusal::Address;
    return Refusal::None;
}

void SignInThrottle::failed(const std::string& email, const std::string& address, Clock::time_point now) {
    AccountStore accounts(db_);
    // Failures out of the window no longer count: they go, so that guessing
    // at many addresses cannot grow the table without end.
    accounts.dropFailuresBefore(now - limits_.window);
    accounts.addFailure(emailKey(email), now);
    if (!address.empty())
        accounts.addFailure(addressKey(address), now);
}

void SignInThrottle::succeeded(const std::string& email) {
    AccountStore(db_).dropFailures(emailKey(email));
}

} // namespace topout::server
