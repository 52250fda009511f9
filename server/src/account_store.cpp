#include "account_store.h"

namespace topout::server {

std::optional<Account> AccountStore::byEmail(const std::string& email) {
    Stmt s(db_, "SELECT id, email, name, password_hash FROM users WHERE lower(email) = lower(?)");
    s.with(email);
    if (!s.step())
        return std::nullopt;
    return Account{s.integer(0), s.text(1), s.text(2), s.text(3)};
}

std::optional<int64_t> AccountStore::idByEmail(const std::string& email) {
    return db_.queryInt("SELECT id FROM users WHERE lower(email) = lower(?)", email);
}

std::optional<std::string> AccountStore::passwordHash(int64_t userId) {
    return db_.queryText("SELECT password_hash FROM users WHERE id = ?", userId);
}

int64_t AccountStore::create(const std::string& email, const std::string& name, const std::string& passwordHash) {
    auto id = db_.queryInt("INSERT INTO users (email, name, password_hash) VALUES (?, ?, ?) RETURNING id", email, name,
                           passwordHash);
    if (!id)
        throw DbError("no id for the new account");
    return *id;
}

void AccountStore::setPasswordHash(int64_t userId, const std::string& passwordHash) {
    db_.run("UPDATE users SET password_hash = ? WHERE id = ?", passwordHash, userId);
}

void AccountStore::addSession(const std::string& tokenHash, int64_t userId, Clock::time_point expiresAt) {
    db_.run("INSERT INTO auth_tokens (token_hash, user_id, expires_at) VALUES (?, ?, ?)", tokenHash, userId,
            utcText(expiresAt));
}

bool AccountStore::sessionValid(const std::string& tokenHash, int64_t userId, Clock::time_point now) {
    return db_
        .queryInt("SELECT 1 FROM auth_tokens WHERE token_hash = ? AND user_id = ? AND expires_at > ?", tokenHash,
                  userId, utcText(now))
        .has_value();
}

void AccountStore::endSessions(int64_t userId) {
    db_.run("DELETE FROM auth_tokens WHERE user_id = ?", userId);
}

void AccountStore::endOtherSessions(int64_t userId, const std::string& keptTokenHash) {
    db_.run("DELETE FROM auth_tokens WHERE user_id = ? AND token_hash <> ?", userId, keptTokenHash);
}

void AccountStore::dropExpiredSessions(Clock::time_point now) {
    db_.run("DELETE FROM auth_tokens WHERE expires_at <= ?", utcText(now));
}

int64_t AccountStore::failuresSince(const std::string& key, Clock::time_point since) {
    return db_.queryInt("SELECT COUNT(*) FROM sign_in_failures WHERE key = ? AND failed_at > ?", key, utcText(since))
        .value_or(0);
}

void AccountStore::addFailure(const std::string& key, Clock::time_point at) {
    db_.run("INSERT INTO sign_in_failures (key, failed_at) VALUES (?, ?)", key, utcText(at));
}

void AccountStore::dropFailures(const std::string& key) {
    db_.run("DELETE FROM sign_in_failures WHERE key = ?", key);
}

void AccountStore::dropFailuresBefore(Clock::time_point cutoff) {
    db_.run("DELETE FROM sign_in_failures WHERE failed_at <= ?", utcText(cutoff));
}

} // namespace topout::server
