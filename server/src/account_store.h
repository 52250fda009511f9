#pragma once

// Accounts and their sessions.

#include "db.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace topout::server {

struct Account {
    int64_t id = 0;
    std::string email; // as stored; a look-up matches it in any letter case
    std::string name;
    std::string passwordHash;
};

class AccountStore {
public:
    using Clock = std::chrono::system_clock;

    explicit AccountStore(Db& db) : db_(db) {}

    // E-mail addresses match whatever the letter case (ASCII letters, as typed).
    std::optional<Account> byEmail(const std::string& email);
    std::optional<int64_t> idByEmail(const std::string& email);
    std::optional<std::string> passwordHash(int64_t userId);
    int64_t create(const std::string& email, const std::string& name, const std::string& passwordHash);
    void setPasswordHash(int64_t userId, const std::string& passwordHash);

    // Sessions are kept by the hash of their token, never the token itself.
    void addSession(const std::string& tokenHash, int64_t userId, Clock::time_point expiresAt);
    // True when the token is the user's and has not expired at `now`.
    bool sessionValid(const std::string& tokenHash, int64_t userId, Clock::time_point now = serverNow());
    void endSessions(int64_t userId);
    void endOtherSessions(int64_t userId, const std::string& keptTokenHash);
    void dropExpiredSessions(Clock::time_point now = serverNow());

    // Failed sign-ins by key (an e-mail, a client address; see SignInThrottle).
    int64_t failuresSince(const std::string& key, Clock::time_point since);
    void addFailure(const std::string& key, Clock::time_point at);
    void dropFailures(const std::string& key);
    void dropFailuresBefore(Clock::time_point cutoff);

private:
    Db& db_;
};

} // namespace topout::server
