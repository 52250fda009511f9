// The climbers' API (docs/climbers_app.md): routing, sessions and accounts.
// The event pages and a climber's part in one are in
// participant_api_events.cpp.

#include "participant_api_internal.h"

#include "crypto.h"
#include "sign_in_throttle.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <string_view>
#include <vector>

namespace topout::server {

namespace web {

namespace {

constexpr size_t kNameMax = 100, kPasswordMax = 1024, kTokenMax = 200, kBodyMax = 64 * 1024;
// The climbers' failed sign-ins are counted apart from the administrators'.
constexpr const char* kThrottleScope = "climber ";

const char* const kNotSignedIn = "Sign in first.";
const char* const kWrongPassword = "E-mail or password is wrong.";

} // namespace

std::string body(const json& j) {
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

WebReply replyOf(int status, const json& j, bool personal) {
    WebReply out;
    out.status = status;
    out.body = body(j);
    out.personal = personal;
    return out;
}

WebReply refusalReply(int status, const std::string& msg) {
    return replyOf(status, json{{"msg", msg}});
}

json requestBody(const WebRequest& req) {
    if (req.body.size() > kBodyMax)
        throw Refusal{400, "The request is too large."};
    json out = json::parse(req.body, nullptr, false);
    if (out.is_discarded() || !out.is_object())
        throw Refusal{400, "The request is not a JSON object."};
    return out;
}

std::string textMember(const json& body, const char* key) {
    const auto it = body.find(key);
    if (it == body.end() || !it->is_string())
        throw Refusal{400, std::string(key) + " must be a text."};
    return it->get<std::string>();
}

int64_t idMember(const json& body, const char* key) {
    const auto it = body.find(key);
    if (it != body.end()) {
        if (it->is_number_integer() && it->get<int64_t>() > 0)
            return it->get<int64_t>();
        if (it->is_number_unsigned() && it->get<uint64_t>() <= static_cast<uint64_t>(INT64_MAX) &&
            it->get<uint64_t>() > 0)
            return static_cast<int64_t>(it->get<uint64_t>());
        if (it->is_string()) {
            const std::string& s = it->get_ref<const std::string&>();
            int64_t out = 0;
            const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
            if (!s.empty() && s.size() <= 18 && s.find_first_not_of("0123456789") == std::string::npos &&
                r.ec == std::errc() && out > 0)
                return out;
        }
    }
    throw Refusal{400, std::string(key) + " must be an id."};
}

Climber signedIn(Db& db, const WebRequest& req) {
    if (req.sessionToken.empty() || req.sessionToken.size() > kTokenMax)
        throw Refusal{401, kNotSignedIn};
    auto climber = ClimberStore(db).session(crypto::sha256Hex(req.sessionToken));
    if (!climber)
        throw Refusal{401, kNotSignedIn};
    return *climber;
}

json climberJson(const Climber& c) {
    return json{{"id", c.id}, {"name", c.name}, {"email", c.email}};
}

namespace {

// A signed-in reply: the climber and a new session.
WebReply signedInReply(Api& api, const Climber& climber, const std::string& email) {
    const std::string token = crypto::randomHex(32); // 256 bits
    api.inTransaction(true, [&](Db& db) {
        const auto now = serverNow();
        SignInThrottle(db, {}, kThrottleScope).succeeded(email);
        ClimberStore climbers(db);
        climbers.dropExpiredSessions(now);
        climbers.addSession(crypto::sha256Hex(token), climber.id,
                            now + std::chrono::days(ParticipantApi::kSessionDays));
    });
    WebReply out = replyOf(200, json{{"climber", climberJson(climber)}}, true);
    out.sessionToken = token;
    return out;
}

std::string throttleText(SignInThrottle::Refusal refusal) {
    return refusal == SignInThrottle::Refusal::Email ? "Too many failed sign-ins for this e-mail. Try again later."
                                                     : "Too many failed sign-ins from this address. Try again later.";
}

WebReply signUp(Api& api, const WebRequest& req) {
    const json b = requestBody(req);
    const std::string name = textMember(b, "name");
    const std::string email = textMember(b, "email");
    const std::string password = textMember(b, "password");
    checkText(name, "Name", kNameMax, true);
    checkText(email, "E-mail", kEmailMax, true);
    if (!isEmailAddress(email))
        throw Refusal{400, email + " is not an e-mail address."};
    if (password.size() < Api::kMinPasswordLength)
        throw Refusal{400, "The password needs at least " + std::to_string(Api::kMinPasswordLength) + " characters."};
    if (password.size() > kPasswordMax)
        throw Refusal{400, "The password is too long."};

    // A sign-up for a taken e-mail tells that the e-mail has an account:
    // such tries count as failed sign-ins, so that nobody can go through
    // many e-mails to learn who climbs here.
    const auto taken = [&](Db& db) {
        SignInThrottle throttle(db, {}, kThrottleScope);
        if (const auto refusal = throttle.refuses(email, req.clientAddress); refusal != SignInThrottle::Refusal::None)
            throw Refusal{429, throttleText(refusal)};
        return ClimberStore(db).emailTaken(email);
    };
    const WebReply exists = refusalReply(409, "An account with this e-mail exists. Sign in instead.");
    bool wasTaken = false;
    api.inTransaction(false, [&](Db& db) { wasTaken = taken(db); });
    if (wasTaken) {
        api.inTransaction(true,
                          [&](Db& db) { SignInThrottle(db, {}, kThrottleScope).failed(email, req.clientAddress); });
        return exists;
    }
    // Slow on purpose: hashed before the write, which others wait for.
    const std::string hash = crypto::hashPassword(password);
    std::optional<Climber> climber;
    api.inTransaction(true, [&](Db& db) {
        // Writes follow one another: no one took the e-mail meanwhile once this holds.
        if (taken(db)) {
            SignInThrottle(db, {}, kThrottleScope).failed(email, req.clientAddress);
            return;
        }
        climber = ClimberStore(db).create(name, email, hash);
    });
    if (!climber)
        return exists;
    return signedInReply(api, *climber, email);
}

WebReply signIn(Api& api, const WebRequest& req) {
    const json b = requestBody(req);
    const std::string email = textMember(b, "email");
    const std::string password = textMember(b, "password");
    if (email.empty() || password.empty() || email.size() > kEmailMax || password.size() > kPasswordMax)
        return refusalReply(401, kWrongPassword);
    std::optional<ClimberStore::Credentials> account;
    api.inTransaction(false, [&](Db& db) {
        const auto refusal = SignInThrottle(db, {}, kThrottleScope).refuses(email, req.clientAddress);
        if (refusal != SignInThrottle::Refusal::None)
            throw Refusal{429, throttleText(refusal)};
        account = ClimberStore(db).byEmail(email);
    });
    // The password check is slow on purpose and runs outside any transaction.
    bool right;
    if (account) {
        right = crypto::verifyPassword(password, account->passwordHash);
    } else {
        // Same work as for a known account, so the answer time does not tell which e-mails exist.
        static const std::string dummy = crypto::hashPassword("not a password of anyone");
        crypto::verifyPassword(password, dummy);
        right = false;
    }
    if (!right) {
        api.inTransaction(true,
                          [&](Db& db) { SignInThrottle(db, {}, kThrottleScope).failed(email, req.clientAddress); });
        return refusalReply(401, kWrongPassword);
    }
    return signedInReply(api, account->climber, email);
}

WebReply signOut(Api& api, const WebRequest& req) {
    requestBody(req);
    if (!req.sessionToken.empty() && req.sessionToken.size() <= kTokenMax)
        api.inTransaction(true, [&](Db& db) { ClimberStore(db).endSession(crypto::sha256Hex(req.sessionToken)); });
    WebReply out = replyOf(200, json::object(), true);
    out.sessionToken = "";
    return out;
}

WebReply me(Api& api, const WebRequest& req) {
    json out;
    api.inTransaction(false, [&](Db& db) { out = json{{"climber", climberJson(signedIn(db, req))}}; });
    return replyOf(200, out, true);
}

// "events/12/card" as its parts.
std::vector<std::string_view> segments(std::string_view path) {
    std::vector<std::string_view> out;
    for (size_t start = 0;;) {
        const size_t slash = path.find('/', start);
        out.push_back(path.substr(start, slash == std::string_view::npos ? slash : slash - start));
        if (slash == std::string_view::npos || out.size() > 4)
            return out;
        start = slash + 1;
    }
}

std::optional<int64_t> idOf(std::string_view text) {
    int64_t out = 0;
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    std::from_chars(text.data(), text.data() + text.size(), out);
    if (out <= 0)
        return std::nullopt;
    return out;
}

WebReply route(Api& api, const WebRequest& req) {
    const bool post = req.method == "POST";
    if (!post && req.method != "GET")
        return refusalReply(405, "This address takes GET or POST.");
    // A write from another site's page (a form or a script there) is
    // refused: the browser sends the session cookie with it.
    if (post && (req.origin.empty() || req.origin != "https://" + req.host))
        return refusalReply(403, "Refused: the request did not come from this site.");

    const auto parts = segments(req.path);
    const auto wrongMethod = [] { return refusalReply(405, "Wrong method for this address."); };
    if (parts.size() == 1) {
        const std::string_view what = parts[0];
        if (what == "signup" || what == "signin" || what == "signout") {
            if (!post)
                return wrongMethod();
            return what == "signup" ? signUp(api, req) : what == "signin" ? signIn(api, req) : signOut(api, req);
        }
        if (what == "me" || what == "events") {
            if (post)
                return wrongMethod();
            return what == "me" ? me(api, req) : events(api, req);
        }
    } else if (parts[0] == "judge") {
        if (parts.size() == 2 && (parts[1] == "me" || parts[1] == "log")) {
            const bool log = parts[1] == "log";
            if (post != log)
                return wrongMethod();
            return log ? judgeLog(api, req) : judgeMe(api, req);
        }
        if (parts.size() == 3 && parts[1] == "routes") {
            if (post)
                return wrongMethod();
            const auto routeId = idOf(parts[2]);
            if (!routeId)
                return refusalReply(404, "No such route.");
            return judgeRoute(api, req, *routeId);
        }
    } else if (parts.size() == 2 && parts[0] == "live") {
        const auto eventId = idOf(parts[1]);
        if (!eventId)
            return refusalReply(404, "No such event.");
        if (post)
            return wrongMethod();
        return live(api, req, *eventId);
    } else if ((parts.size() == 2 || parts.size() == 3) && parts[0] == "events") {
        const auto eventId = idOf(parts[1]);
        if (!eventId)
            return refusalReply(404, "No such event.");
        // "events/ID" is the event's page; "events/ID/" is no address.
        const std::string_view what = parts.size() == 3 ? parts[2] : std::string_view();
        if (parts.size() == 3 && what.empty())
            return refusalReply(404, "No such address.");
        using Handler = WebReply (*)(Api&, const WebRequest&, int64_t);
        struct Page {
            std::string_view name;
            bool post;
            Handler fn;
        };
        static const Page pages[] = {{"", false, event},
                                     {"me", false, myRegistration},
                                     {"card", false, card},
                                     {"standings", false, standings},
                                     {"register", true, registerIn},
                                     {"checkin", true, checkIn},
                                     {"log", true, logEntry}};
        for (const Page& p : pages) {
            if (p.name != what)
                continue;
            if (p.post != post)
                return wrongMethod();
            return p.fn(api, req, *eventId);
        }
    }
    return refusalReply(404, "No such address.");
}

} // namespace

} // namespace web

ParticipantApi::ParticipantApi(Api& api) : api_(api) {}

WebReply ParticipantApi::handle(const WebRequest& request) {
    try {
        return web::route(api_, request);
    } catch (const web::Refusal& r) {
        return web::refusalReply(r.status, r.msg);
    } catch (const Invalid& e) {
        return web::refusalReply(400, e.msg);
    } catch (const std::exception& e) {
        // The path as the log can hold it: printable, and short.
        std::string path = request.path.substr(0, 100);
        for (char& ch : path)
            if (static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) >= 0x7f)
                ch = '?';
        std::fprintf(stderr, "error in /api/%s: %s\n", path.c_str(), e.what());
        return web::refusalReply(500, "Server error");
    }
}

} // namespace topout::server
