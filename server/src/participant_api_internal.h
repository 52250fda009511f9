#pragma once

// Shared by the files of the climbers' API (participant_api*.cpp).

#include "api_internal.h"
#include "climber_store.h"
#include "participant_api.h"

#include <cstdint>
#include <string>

namespace topout::server::web {

// Ends a call with a status and {"msg": ...}; nothing of the call's
// transaction is kept.
struct Refusal {
    int status;
    std::string msg;
};

std::string body(const json& j);
WebReply replyOf(int status, const json& j, bool personal = false);
WebReply refusalReply(int status, const std::string& msg);

// The request's JSON object; 400 when it is not one.
json requestBody(const WebRequest& req);
// A text member; 400 when missing or not a text.
std::string textMember(const json& body, const char* key);
// An id member: a positive whole number (or its decimal digits as a text); 400 otherwise.
int64_t idMember(const json& body, const char* key);

// The climber whose session the request carries; 401 when none or expired.
Climber signedIn(Db& db, const WebRequest& req);
json climberJson(const Climber& c);

// Seconds the public live results may be kept by any cache (nginx's micro-cache).
constexpr int kLiveSeconds = 2;

// A published event; 404 "No such event." otherwise.
ClimberStore::Event publishedEvent(Db& db, int64_t eventId);
// "top", "flash" or "none" for a stored status.
std::string statusOf(const std::string& stored);
// A line of a card as the climbers' and the judges' replies give it.
json lineJson(const ClimberStore::Line& l);
// The "hidden" member: false, or {"until": "yyyy-MM-dd HH:mm" | null}.
json hiddenJson(const ClimberStore::Event& e);
// A registration's "total", "rank" (null while the results are hidden) and "hidden".
void addPlace(Db& db, const ClimberStore::Event& e, int64_t registrationId, json& out);

// An entry id as phones make them: 1 to 64 letters, digits or dashes.
bool isEntryId(const std::string& id);

// The event pages and the climber's part in one (participant_api_events.cpp).
WebReply events(Api& api, const WebRequest& req);
WebReply event(Api& api, const WebRequest& req, int64_t eventId);
WebReply myRegistration(Api& api, const WebRequest& req, int64_t eventId);
WebReply registerIn(Api& api, const WebRequest& req, int64_t eventId);
WebReply checkIn(Api& api, const WebRequest& req, int64_t eventId);
WebReply card(Api& api, const WebRequest& req, int64_t eventId);
WebReply logEntry(Api& api, const WebRequest& req, int64_t eventId);
WebReply standings(Api& api, const WebRequest& req, int64_t eventId);
// The public live results, without a session.
WebReply live(Api& api, const WebRequest& req, int64_t eventId);

// The judges' calls, by the judge code the request carries
// (participant_api_judges.cpp).
WebReply judgeMe(Api& api, const WebRequest& req);
WebReply judgeRoute(Api& api, const WebRequest& req, int64_t routeId);
WebReply judgeLog(Api& api, const WebRequest& req);

} // namespace topout::server::web
