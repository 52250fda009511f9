#pragma once

#include "clock.h"

#include <chrono>
#include <cstddef>
#include <string>
#include <utility>

namespace topout::server {

class Db;

// Slows down password guessing: once an e-mail address has had `perEmail`
// failed sign-ins within `window`, or a client address `perAddress`,
// further sign-ins for it are refused until the oldest of them is older
// than the window. A successful sign-in clears the e-mail's count; refused
// attempts do not add to it. E-mails compare without regard to ASCII case,
// as the accounts' e-mails do. The failures live in the database, so that
// every instance on it counts them together and a restart forgets none.
struct SignInLimits {
    size_t perEmail = 10;
    // Generous: a gym's desks and phones may share one address behind a router.
    size_t perAddress = 100;
    std::chrono::system_clock::duration window = std::chrono::minutes(15);
};

class SignInThrottle {
public:
    using Clock = std::chrono::system_clock;
    using Limits = SignInLimits;
    enum class Refusal { None, Email, Address };

    // scope: counts kept apart from other scopes' (the climbers' sign-ins
    // from the administrators'), "" for the administrators'.
    explicit SignInThrottle(Db& db, Limits limits = {}, std::string scope = {})
        : db_(db), limits_(limits), scope_(std::move(scope)) {}

    // address: the client's, as the HTTP front believes it; empty for none.
    Refusal refuses(const std::string& email, const std::string& address, Clock::time_point now = serverNow());
    // Writes: call in a write transaction.
    void failed(const std::string& email, const std::string& address, Clock::time_point now = serverNow());
    void succeeded(const std::string& email);

private:
    std::string emailKey(const std::string& email) const;
    std::string addressKey(const std::string& address) const;

    Db& db_;
    Limits limits_;
    std::string scope_;
};

} // namespace topout::server
