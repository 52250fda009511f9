#pragma once

#include "BO/participant.h"
#include "BO/user.h"
#include "network/service/base_service.h"

struct GetParticipantDetailsResponse {
    ParticipantDetail data;
    static GetParticipantDetailsResponse fromJson(const QJsonObject& json);
};
using DisqualifyParticipantResponse = SuccessTextResponse;

// A participant signed up at the desk: the reply's "success" and "msg", and
// when it was done the new participant's id ("data"). A refusal the
// administrator may overrule names the form field that says yes
// ("confirm_field": "over_capacity" or "shared_email").
struct RegisterParticipantResponse {
    SuccessTextResponse reply;
    QString participantId;
    QString confirmField;
    static RegisterParticipantResponse fromJson(const QJsonObject& json);
};

// One route of a paper scorecard entered: the reply's "success" and "msg",
// and when it was done what the backend now holds ("data"): the route's
// status and time, the participant's total and rank.
struct LogRouteResponse {
    SuccessTextResponse reply;
    QString status;
    QString timestamp;
    QString totalPoints;
    QString ranking;
    static LogRouteResponse fromJson(const QJsonObject& json);
};

// What the desk types for a walk-in (the e-mail may be empty), and what the
// administrator said yes to: a category without seats left, an e-mail
// already registered for someone else.
struct DeskRegistration {
    QString categoryId;
    QString name;
    QString email;
    QString phone;
    bool overCapacity = false;
    bool sharedEmail = false;
};

class GetParticipantDetailsRequest : public NetworkRequest<GetParticipantDetailsResponse> {
public:
    GetParticipantDetailsRequest(const User& user, const QString& eventId, const QString& participantId);
};
// Its reply type is the alias above, which carries no ParticipantDetail; fresh details need a
// separate getParticipantDetails call.
class DisqualifyParticipantRequest : public NetworkRequest<DisqualifyParticipantResponse> {
public:
    DisqualifyParticipantRequest(const User& user, const QString& eventId, const QString& participantId);
};

// Undoes a disqualification: the participant is ranked again.
class ReinstateParticipantRequest : public NetworkRequest<SuccessTextResponse> {
public:
    ReinstateParticipantRequest(const User& user, const QString& eventId, const QString& participantId);
};

class RegisterParticipantRequest : public NetworkRequest<RegisterParticipantResponse> {
public:
    RegisterParticipantRequest(const User& user, const QString& eventId, const DeskRegistration& registration);
};
// Where a line is entered from: the desk's scorecard says so with "via"
// "desk" after the other fields, and the server's change record names the
// desk rather than the account.
enum class LoggedVia { account, desk };

class LogRouteRequest : public NetworkRequest<LogRouteResponse> {
public:
    // `status`: "flashed", "completed", or "" for not climbed.
    LogRouteRequest(const User& user, const QString& eventId, const QString& participantId, const QString& routeId,
                    const QString& status, LoggedVia via = LoggedVia::account);
};

// One participant's result in an event, disqualifying them (and undoing
// it), and what the
// desk enters: a walk-in's registration, a route of a paper scorecard.
class ParticipantDetailService : public BaseService {
public:
    using BaseService::BaseService;

    QCoro::Task<ParticipantDetail> getParticipantDetails(const User& user, const QString& eventId,
                                                         const QString& participantId);
    // The reply's "success" text and "msg".
    QCoro::Task<SuccessTextResponse> getDisqualifyParticipantResult(const User& user, const QString& eventId,
                                                                    const QString& participantId);
    // The reply's "success" text and "msg"; a backend without the operation
    // answers 404, which raises as any failed request.
    QCoro::Task<SuccessTextResponse> getReinstateParticipantResult(const User& user, const QString& eventId,
                                                                   const QString& participantId);
    QCoro::Task<RegisterParticipantResponse> registerParticipant(const User& user, const QString& eventId,
                                                                 const DeskRegistration& registration);
    QCoro::Task<LogRouteResponse> logRoute(const User& user, const QString& eventId, const QString& participantId,
                                           const QString& routeId, const QString& status,
                                           LoggedVia via = LoggedVia::account);
};
