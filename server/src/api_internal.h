#pragma once

// Shared by the files that implement the backend operations.

#include "api.h"

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <string_view>

namespace topout::server {

using json = nlohmann::ordered_json;

// Ends a call with an HTTP status and a JSON {"success": "false", "msg": ...}.
struct ApiError {
    int status;
    std::string msg;
};
// A refused value: operations that answer "success" answer "false" with msg
// and status 200; the others answer status 400.
struct Invalid {
    std::string msg;
};

[[noreturn]] inline void forbidden() {
    throw ApiError{403, "Not authorized"};
}

struct Ctx {
    Api& api;
    Db& db;
    const ApiRequest& req;
    int64_t userId = 0;

    const std::string* field(std::string_view name) const;
    // The field's value; 400 when missing.
    std::string need(std::string_view name) const;
    std::string opt(std::string_view name, std::string fallback = {}) const;
    // An identifier field: 400 when missing or not a decimal number.
    int64_t id(std::string_view name) const;
};

// Text checks: valid UTF-8, no control characters (line breaks and tabs only
// where multiline), at most maxChars characters, not blank when required.
std::string checkedText(const Ctx& c, std::string_view field, std::string_view label, size_t maxChars, bool required,
                        bool multiline = false);
void checkText(const std::string& value, std::string_view label, size_t maxChars, bool required,
               bool multiline = false);
// An e-mail address as people type it: one "@" with text on both sides, no
// spaces. Checked so that a typing slip is caught, not to prove delivery.
bool isEmailAddress(std::string_view value);
inline constexpr size_t kEmailMax = 254;
// A whole number 0..max written in decimal digits.
int64_t checkedNumber(const std::string& value, std::string_view label, int64_t max);
// An amount of money of 0 or more: decimal digits, then "." or "," (as a
// European gym writes 12,50) and one or two decimals. Kept as written.
void checkAmount(const std::string& value, std::string_view label);
// "yyyy-MM-dd HH:mm" (seconds allowed and dropped); returns the normalised form.
std::string checkedDate(const std::string& value, std::string_view label);
// "lat,lng" in range; returns both.
std::pair<double, double> checkedLocation(const std::string& value);
std::string formatLocation(double lat, double lng);
// "yyyy-MM-dd HH:mm" of a stored "yyyy-MM-dd HH:mm:ss".
std::string minutes(const std::string& stored);

json ok(std::string msg = {});
json refuse(std::string msg);

// Ownership: each returns the row's event or gym id, or ends the call with 403.
void ownGym(Ctx& c, int64_t gymId);
int64_t eventGym(Ctx& c, int64_t eventId); // 403 unless the event is in one of the user's gyms
int64_t routeEvent(Ctx& c, int64_t routeId);
int64_t categoryEvent(Ctx& c, int64_t categoryId);
int64_t milestoneEvent(Ctx& c, int64_t milestoneId);
// The registration of participantId in eventId (which must be the user's); 403 when none.
int64_t registration(Ctx& c, int64_t eventId, int64_t participantId);

std::string str(int64_t v);

using Handler = json (*)(Ctx&);
enum class Changes { Data, Nothing };
// One entry of the operation table, written with the fields' names:
// Operation{.fn = saveGym, .answersSuccess = true}.
struct Operation {
    Handler fn = nullptr;
    bool signedIn = true;        // checks "token" and "user_id" first
    bool answersSuccess = false; // the reply carries "success": refusals answer 200
    // Nothing: runs in a read transaction on a read-only connection, beside
    // other calls; any attempt to write fails.
    Changes changes = Changes::Data;
};
using OperationTable = std::map<std::string, Operation, std::less<>>;

void addAccountOperations(OperationTable& t);
void addHomeOperations(OperationTable& t);
void addEventOperations(OperationTable& t);
void addRouteOperations(OperationTable& t);
void addResultOperations(OperationTable& t);
void addDeskOperations(OperationTable& t);
void addJudgeOperations(OperationTable& t);

// JSON of records shared by several operations.
json routeJson(Db& db, int64_t routeId);
json categoryJson(Db& db, int64_t categoryId);
json milestoneJson(Db& db, int64_t milestoneId);

// A registration's place as participant_details writes it: the total, and the
// rank the standings give ("DQ" when disqualified).
struct Standing {
    std::string totalPoints;
    std::string ranking;
};
Standing standingOf(Db& db, int64_t registrationId);

} // namespace topout::server
