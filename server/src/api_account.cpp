#include "api_internal.h"

#include "crypto.h"

namespace topout::server {
namespace {

constexpr int kTokenDays = 30;

json emailLogin(Ctx& c) {
    const std::string email = c.opt("email");
    const std::string password = c.opt("password");
    const json refused = {{"success", "false"}, {"msg", "Wrong e-mail or password."}, {"data", nullptr}};
    if (email.empty() || password.empty() || email.size() > 254 || password.size() > 1024)
        return refused;
    SignInThrottle& throttle = c.api.signInThrottle();
    if (throttle.refuses(email))
        throw ApiError{429, "Too many failed sign-ins for this e-mail. Try again later."};

    Stmt s(c.db, "SELECT id, email, name, password_hash FROM users WHERE email = ?");
    s.with(email);
    if (!s.step()) {
        // Same work as for a known account, so the answer time does not tell which e-mails exist.
        static const std::string dummy = crypto::hashPassword("not a password of anyone");
        crypto::verifyPassword(password, dummy);
        throttle.failed(email);
        return refused;
    }
    const int64_t userId = s.integer(0);
    const std::string storedEmail = s.text(1), name = s.text(2), hash = s.text(3);
    if (!crypto::verifyPassword(password, hash)) {
        throttle.failed(email);
        return refused;
    }
    throttle.succeeded(email);

    const std::string token = crypto::randomHex(32); // 256 bits
    // The password check above is slow on purpose; it ran in a read
    // transaction, beside other calls. Only storing the token writes.
    c.api.writeApart([&](Db& db) {
        db.run("DELETE FROM auth_tokens WHERE expires_at <= strftime('%Y-%m-%d %H:%M:%S', 'now')");
        db.run("INSERT INTO auth_tokens (token_hash, user_id, expires_at) "
               "VALUES (?, ?, strftime('%Y-%m-%d %H:%M:%S', 'now', ?))",
               crypto::sha256Hex(token), userId, "+" + std::to_string(kTokenDays) + " days");
    });
    return json{
        {"success", "true"},
        {"msg", "Signed in."},
        {"data", {{"auth_token", token}, {"user_id", str(userId)}, {"user_name", name}, {"email", storedEmail}}}};
}

json checkToken(Ctx& c) {
    const auto* token = c.field("token");
    const auto* user = c.field("user_id");
    bool valid = false;
    if (token && user && user->size() < 19 && !user->empty() &&
        user->find_first_not_of("0123456789") == std::string::npos) {
        valid = c.db.queryInt("SELECT 1 FROM auth_tokens WHERE token_hash = ? AND user_id = ? "
                              "AND expires_at > strftime('%Y-%m-%d %H:%M:%S', 'now')",
                              crypto::sha256Hex(*token), std::stoll(*user))
                    .has_value();
    }
    return valid ? ok("Token valid.") : refuse("Token not valid.");
}

json changePassword(Ctx& c) {
    const std::string oldPassword = c.need("old_password");
    const std::string newPassword = c.need("new_password");
    auto hash = c.db.queryText("SELECT password_hash FROM users WHERE id = ?", c.userId);
    if (!hash || oldPassword.size() > 1024 || !crypto::verifyPassword(oldPassword, *hash))
        return refuse("The current password is wrong.");
    if (newPassword.size() < Api::kMinPasswordLength)
        return refuse("The new password needs at least " + std::to_string(Api::kMinPasswordLength) + " characters.");
    if (newPassword.size() > 1024)
        return refuse("The new password is too long.");
    c.db.run("UPDATE users SET password_hash = ? WHERE id = ?", crypto::hashPassword(newPassword), c.userId);
    // Sessions elsewhere end; the one that asked stays signed in.
    c.db.run("DELETE FROM auth_tokens WHERE user_id = ? AND token_hash <> ?", c.userId,
             crypto::sha256Hex(c.need("token")));
    return ok("Password changed.");
}

} // namespace

void addAccountOperations(OperationTable& t) {
    t.emplace("email_login",
              Operation{.fn = emailLogin, .signedIn = false, .answersSuccess = true, .changes = Changes::Nothing});
    t.emplace("check_user_auth_token",
              Operation{.fn = checkToken, .signedIn = false, .answersSuccess = true, .changes = Changes::Nothing});
    t.emplace("change_password", Operation{.fn = changePassword, .answersSuccess = true});
}

} // namespace topout::server
