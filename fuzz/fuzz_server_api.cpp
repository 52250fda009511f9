// Every operation of the backend called in process, as the HTTPS front hands
// a form over, on a throwaway seeded database (see backend.h).
//
// Input, one item a line:
//   <operation>                      first line; another name picks an operation by its hash
//   <name>=<value>                   a text field, in order
//   file:<field>:<file name>=<bytes> an uploaded file
// Values may hold \n, \r, \t, \\ and \xHH. "fuzz-token" with user_id 1 is a
// valid sign-in.
//
// The climbers' API (ParticipantApi) instead, when the first line is
//   /api <METHOD> <path>             such as "/api POST events/1/log"
//   token=<value>                    the session cookie ("climber-token" is valid)
//   origin=<value>                   the Origin header (else this site's)
//   authorization=<value>            the Authorization header ("Bearer judge-code" is a judge's)
//   <anything else>                  the body, lines joined with \n, escapes read as above

#include "backend.h"

#include "db.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace {

std::string unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        switch (next) {
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'x':
            // At this point i stands on the x, so the two digits are at i + 1 and i + 2, and both
            // must exist: \x41 gives A, while \x4 at the end of the text gives x4. The cast to
            // unsigned char is needed because isxdigit is undefined for negative values.
            if (i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
                // Two checked hex digits give 0 to 255, so stoi cannot throw here. \x00 puts a
                // real zero byte into the string, which std::string keeps.
                out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
                i += 2;
            } else {
                out += 'x';
            }
            break;
        default:
            out += next;
        }
    }
    return out;
}

// Everything of one account that calls can change, as one text: its gyms,
// their events with categories, routes, milestones, registrations and
// ascents, its pictures and its password.
constexpr const char* kAccountData = R"SQL(
WITH g AS (SELECT * FROM gyms WHERE user_id = ?1),
     e AS (SELECT * FROM events WHERE gym_id IN (SELECT id FROM g)),
     r AS (SELECT * FROM routes WHERE event_id IN (SELECT id FROM e))
SELECT json_array(
  (SELECT json_group_array(json_array(id, name, address, city, country, latitude, longitude))
     FROM (SELECT * FROM g ORDER BY id)),
  (SELECT json_group_array(json_array(id, gym_id, name, description, terms_and_conditions, url, start_date, end_date,
                                      scoring_type, requires_checkin, published, badge))
     FROM (SELECT * FROM e ORDER BY id)),
  (SELECT json_group_array(json_array(id, event_id, name, description, fee, seats))
     FROM (SELECT * FROM categories WHERE event_id IN (SELECT id FROM e) ORDER BY id)),
  (SELECT json_group_array(json_array(id, event_id, name, difficulty, color_name, v_scale, font_scale, points,
                                      points_when_flashed, picture))
     FROM (SELECT * FROM r ORDER BY id)),
  (SELECT json_group_array(json_array(route_id, category_id, position))
     FROM (SELECT * FROM route_categories WHERE route_id IN (SELECT id FROM r) ORDER BY route_id, category_id)),
  (SELECT json_group_array(json_array(id, event_id, milestone_type_id, name, parameter))
     FROM (SELECT * FROM milestones WHERE event_id IN (SELECT id FROM e) ORDER BY id)),
  (SELECT json_group_array(json_array(id, event_id, participant_id, category_id, disqualified, checked_in))
     FROM (SELECT * FROM registrations WHERE event_id IN (SELECT id FROM e) ORDER BY id)),
  (SELECT json_group_array(json_array(id, participant_id, route_id, status, logged_at))
     FROM (SELECT * FROM ascents WHERE route_id IN (SELECT id FROM r) ORDER BY id)),
  (SELECT json_group_array(file_name) FROM (SELECT * FROM badges WHERE user_id = ?1 ORDER BY id)),
  (SELECT password_hash FROM users WHERE id = ?1)))SQL";

// The account a call signs in as with one of the fixed sign-ins: 1 or 2, else 0.
int64_t signedInAs(const topout::server::ApiRequest& request) {
    // A null pointer means the field has not been seen yet. An empty first token field therefore
    // still counts as the token, and a later one does not replace it.
    const std::string* token = nullptr;
    const std::string* user = nullptr;
    for (const auto& [name, value] : request.fields) {
        if (name == "token" && !token)
            token = &value;
        if (name == "user_id" && !user)
            user = &value;
    }
    // Token and user have to match as a pair and as exact text: "fuzz-token" with user_id 2 or
    // with "01" falls through to 0, which turns the check on the other account off for that input.
    if (token && user && *token == fuzz::kToken && *user == "1")
        return 1;
    if (token && user && *token == fuzz::kOtherToken && *user == "2")
        return 2;
    return 0;
}

// An exact name always reaches the same operation. Any other name depends on std::hash, whose
// values differ between standard libraries, and on the length of the list, which must not be empty
// because of the modulo.
const std::string& operationNamed(const std::string& name) {
    const auto& all = fuzz::operations();
    for (const auto& operation : all)
        if (operation == name)
            return operation;
    return all[std::hash<std::string>{}(name) % all.size()];
}

// What a climber's call may change of others: every registration, ascent,
// rejection and phone entry of participants other than the climber's.
constexpr const char* kOthersData = R"SQL(
SELECT json_array(
  (SELECT json_group_array(json_array(id, event_id, participant_id, category_id, disqualified, checked_in,
                                      total_points))
     FROM (SELECT * FROM registrations WHERE participant_id <> ?1 ORDER BY id)),
  (SELECT json_group_array(json_array(id, participant_id, route_id, status, logged_at))
     FROM (SELECT * FROM ascents WHERE participant_id <> ?1 ORDER BY id)),
  (SELECT json_group_array(json_array(participant_id, route_id))
     FROM (SELECT * FROM rejections WHERE participant_id <> ?1 ORDER BY participant_id, route_id)),
  (SELECT json_group_array(json_array(participant_id, entry_id, status, reply))
     FROM (SELECT * FROM phone_entries WHERE participant_id <> ?1 ORDER BY participant_id, entry_id))))SQL";

// What a judge's call may not change: registrations (all but their totals),
// the lines of every route that is not a judged route of the code's event
// (event 1), and the climbers' phone entries.
constexpr const char* kNotTheJudgesData = R"SQL(
SELECT json_array(
  (SELECT json_group_array(json_array(id, event_id, participant_id, category_id, disqualified, checked_in))
     FROM (SELECT * FROM registrations ORDER BY id)),
  (SELECT json_group_array(json_array(id, participant_id, route_id, status, logged_at))
     FROM (SELECT * FROM ascents WHERE route_id NOT IN (SELECT id FROM routes WHERE event_id = 1 AND judged <> 0)
           ORDER BY id)),
  (SELECT json_group_array(json_array(participant_id, route_id))
     FROM (SELECT * FROM rejections WHERE route_id NOT IN (SELECT id FROM routes WHERE event_id = 1 AND judged <> 0)
           ORDER BY participant_id, route_id)),
  (SELECT json_group_array(json_array(participant_id, entry_id, status, reply))
     FROM (SELECT * FROM phone_entries ORDER BY participant_id, entry_id))))SQL";

// A key of this name anywhere in the value.
bool carriesKey(const nlohmann::json& value, const char* name) {
    if (value.is_object()) {
        for (const auto& [key, item] : value.items())
            if (key == name || carriesKey(item, name))
                return true;
    } else if (value.is_array()) {
        for (const auto& item : value)
            if (carriesKey(item, name))
                return true;
    }
    return false;
}

// A key named "email" or "phone" anywhere in the value.
bool carriesContact(const nlohmann::json& value) {
    if (value.is_object()) {
        for (const auto& [key, item] : value.items())
            if (key == "email" || key == "phone" || carriesContact(item))
                return true;
    } else if (value.is_array()) {
        for (const auto& item : value)
            if (carriesContact(item))
                return true;
    }
    return false;
}

[[noreturn]] void finding(const char* what, const topout::server::WebRequest& request,
                          const topout::server::WebReply& reply) {
    std::fprintf(stderr, "fuzz finding: /api %s %s %s: %d %s\n", request.method.c_str(), request.path.c_str(), what,
                 reply.status, reply.body.c_str());
    std::abort();
}

// One call of the climbers' API; input as the file's head describes.
void climberCall(std::string_view head, std::string_view rest) {
    topout::server::WebRequest request;
    head.remove_prefix(5); // "/api "
    const size_t space = head.find(' ');
    request.method = std::string(head.substr(0, space));
    request.path = space == std::string_view::npos ? std::string() : unescape(head.substr(space + 1));
    request.host = "127.0.0.1:8443";
    request.origin = "https://127.0.0.1:8443";
    request.publicBase = "https://127.0.0.1:8443";
    request.clientAddress = "192.0.2.1";
    bool firstBodyLine = true;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.starts_with("token=")) {
            request.sessionToken = unescape(line.substr(6));
        } else if (line.starts_with("origin=")) {
            request.origin = unescape(line.substr(7));
        } else if (line.starts_with("authorization=")) {
            request.authorization = unescape(line.substr(14));
        } else {
            if (!firstBodyLine)
                request.body += '\n';
            request.body += unescape(line);
            firstBodyLine = false;
        }
    }

    fuzz::Backend& backend = fuzz::Backend::instance(false);
    topout::server::Db& db = backend.api().db();
    const int64_t own = backend.climberParticipant();
    // Only the climber's own participant moves; the climber is known only by
    // the session, so a call without it must change no one's lines.
    // A judge, known only by the code, moves only the lines of the code's
    // judged routes; a call without the code moves nobody's as a judge.
    const bool judge = request.path.starts_with("judge/");
    const bool signedIn = !judge && request.sessionToken == fuzz::kClimberToken;
    const bool judging = judge && request.authorization == std::string("Bearer ") + fuzz::kJudgeCode;
    const char* const kept = judging ? kNotTheJudgesData : kOthersData;
    const auto before = judging ? db.queryText(kept) : db.queryText(kept, signedIn ? own : int64_t(0));
    const topout::server::WebReply reply = backend.web().handle(request);
    if ((judging ? db.queryText(kept) : db.queryText(kept, signedIn ? own : int64_t(0))) != before)
        finding(judging ? "let a judge change what is not a judged line" : "changed another participant's data",
                request, reply);
    backend.called();
    if (std::getenv("TOPOUT_FUZZ_SHOW"))
        std::fprintf(stderr, "/api %s %s %d %.300s\n", request.method.c_str(), request.path.c_str(), reply.status,
                     reply.body.c_str());

    const auto json = nlohmann::json::parse(reply.body, nullptr, false);
    if (json.is_discarded() || !json.is_object())
        finding("answered with a body that is not a JSON object", request, reply);
    if (request.method == "POST" && request.origin != "https://" + request.host && reply.status != 403)
        finding("took a write from another site", request, reply);
    // Public replies never carry a contact; /api/me carries the climber's own e-mail.
    if (!reply.personal && carriesContact(json))
        finding("answered a public reply with an e-mail or phone", request, reply);
    if (request.path.starts_with("live/") && carriesKey(json, "participantId"))
        finding("named a participant in the live results", request, reply);
    switch (reply.status) {
    case 200:
    case 400:
    case 401:
    case 403:
    case 404:
    case 405:
    case 409:
    case 429:
        break;
    default:
        finding("answered a status the web app does not expect", request, reply);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Only the side effect matters: the backend is set up before the first input is run. The
    // argument is the same as in the calls for each input.
    fuzz::Backend::instance(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t end = input.find('\n');
    if (input.starts_with("/api ")) {
        climberCall(input.substr(0, end), end == std::string_view::npos ? std::string_view() : input.substr(end + 1));
        return 0;
    }
    const std::string& operation = operationNamed(std::string(input.substr(0, end)));

    topout::server::ApiRequest request;
    request.publicBase = "https://127.0.0.1:8443";
    while (end != std::string_view::npos && request.fields.size() + request.files.size() < 200) {
        const size_t start = end + 1;
        end = input.find('\n', start);
        const std::string_view line = input.substr(start, end == std::string_view::npos ? end : end - start);
        const size_t equals = line.find('=');
        const std::string_view name = line.substr(0, equals);
        const std::string value = equals == std::string_view::npos ? std::string() : unescape(line.substr(equals + 1));
        if (name.substr(0, 5) == "file:") {
            const size_t colon = name.find(':', 5);
            request.files.push_back({unescape(name.substr(5, colon == std::string_view::npos ? colon : colon - 5)),
                                     colon == std::string_view::npos ? "" : unescape(name.substr(colon + 1)),
                                     "application/octet-stream", value});
        } else {
            request.fields.emplace_back(unescape(name), value);
        }
    }

    fuzz::Backend& backend = fuzz::Backend::instance(false);
    // A call signed in as one account leaves the other's data as it was.
    const int64_t caller = signedInAs(request);
    const int64_t other = caller == 1 ? 2 : 1;
    topout::server::Db& db = backend.api().db();
    const auto before = caller ? db.queryText(kAccountData, other) : std::nullopt;
    const topout::server::ApiReply reply = backend.api().handle(operation, request);
    if (caller && db.queryText(kAccountData, other) != before) {
        std::fprintf(stderr, "fuzz finding: %s as account %lld changed the data of account %lld: %s\n",
                     operation.c_str(), static_cast<long long>(caller), static_cast<long long>(other),
                     reply.body.c_str());
        std::abort();
    }
    backend.called();
    if (std::getenv("TOPOUT_FUZZ_SHOW"))
        std::fprintf(stderr, "%s %d %.300s\n", operation.c_str(), reply.status, reply.body.c_str());

    // Every answer is a JSON object, with a status the client maps.
    const auto json = nlohmann::json::parse(reply.body, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        std::fprintf(stderr, "fuzz finding: %s answered %d with a body that is not a JSON object: %s\n",
                     operation.c_str(), reply.status, reply.body.c_str());
        std::abort();
    }
    switch (reply.status) {
    case 200:
    case 400:
    case 401:
    case 403:
    case 404:
    case 429:
        break;
    default:
        std::fprintf(stderr, "fuzz finding: %s answered %d: %s\n", operation.c_str(), reply.status, reply.body.c_str());
        std::abort();
    }
    return 0;
}
