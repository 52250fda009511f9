#include "api_internal.h"

#include "account_store.h"
#include "crypto.h"
#include "sign_in_throttle.h"

#include <chrono>

namespace topout::server {
namespace {

constexpr std::chrono::days kTokenLifetime{30};

json emailLogin(Ctx& c) {
    const std::string email = c.opt("email");
    const std::string password = c.opt("password");
    const json refused = {{"success", "false"}, {"msg", "Wrong e-mail or password."}, {"data", nullptr}};
    if (email.empty() || password.empty() || email.size() > 254 || password.size() > 1024)
        return refused;
    // The password check below is slow on purpose and runs in a read
    // transaction, beside other calls: what it records writes apart.
    const std::string& address = c.req.clientAddress;
    switch (SignInThrottle(c.db).refuses(email, address)) {
    case SignInThrottle::Refusal::Email:
        throw ApiError{429, "Too many failed sign-ins for this e-mail. Try again later."};
    case SignInThrottle::Refusal::Address:
        throw ApiError{429, "Too many failed sign-ins from this address. Try again later."};
    case SignInThrottle::Refusal::None:
        break;
    }
    const auto failed = [&] {
        c.api.writeApart([&](Db& db) { SignInThrottle(db).failed(email, address); });
        return refused;
    };

    const std::optional<Account> account = AccountStore(c.db).byEmail(email);
    if (!account) {
        // Same work as for a known account, so the answer time does not tell which e-mails exist.
        static const std::string dummy = crypto::hashPassword("not a password of anyone");
        crypto::verifyPassword(password, dummy);
        return failed();
    }
    if (!crypto::verifyPassword(password, account->passwordHash))
        return failed();

    const std::string token = crypto::randomHex(32); // 256 bits
    // The password check above is slow on purpose; it ran in a read
    // transaction, beside other calls. Only storing the token writes.
    c.api.writeApart([&](Db& db) {
        AccountStore accounts(db);
        const auto now = serverNow();
        SignInThrottle(db).succeeded(email);
        accounts.dropExpiredSessions(now);
        accounts.addSession(crypto::sha256Hex(token), account->id, now + kTokenLifetime);
    });
    return json{{"success", "true"},
                {"msg", "Signed in."},
                {"data",
                 {{"auth_token", token},
                  {"user_id", str(account->id)},
                  {"user_name", account->name},
                  {"email", account->email}}}};
}

json checkToken(Ctx& c) {
    const auto* token = c.field("token");
    const auto* user = c.field("user_id");
    bool valid = false;
    if (token && user && user->size() < 19 && !user->empty() &&
        user->find_first_not_of("0123456789") == std::string::npos) {
        valid = AccountStore(c.db).sessionValid(crypto::sha256Hex(*token), std::stoll(*user));
    }
    return valid ? ok("Token valid.") : refuse("Token not valid.");
}

json changePassword(Ctx& c) {
    const std::string oldPassword = c.need("old_password");
    const std::string newPassword = c.need("new_password");
    AccountStore accounts(c.db);
    auto hash = accounts.passwordHash(c.userId);
    if (!hash || oldPassword.size() > 1024 || !crypto::verifyPassword(oldPassword, *hash))
        return refuse("The current password is wrong.");
    if (newPassword.size() < Api::kMinPasswordLength)
        return refuse("The new password needs at least " + std::to_string(Api::kMinPasswordLength) + " characters.");
    if (newPassword.size() > 1024)
        return refuse("The new password is too long.");
    accounts.setPasswordHash(c.userId, crypto::hashPassword(newPassword));
    // Sessions elsewhere end; the one that asked stays signed in.
    accounts.endOtherSessions(c.userId, crypto::sha256Hex(c.need("token")));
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
