#include "network/service/participant_detail_service.h"

#include "BO/json_read.h"

// Takes the object under "data" and leaves its fields to ParticipantDetail::fromJson.
GetParticipantDetailsResponse GetParticipantDetailsResponse::fromJson(const QJsonObject& json) {
    return {ParticipantDetail::fromJson(requireObject(json, QStringLiteral("data")))};
}

GetParticipantDetailsRequest::GetParticipantDetailsRequest(const User& user, const QString& eventId,
                                                           const QString& participantId)
    : NetworkRequest(QStringLiteral("participant_details"),
                     signedInForm(user, {{QStringLiteral("event_id"), eventId},
                                         {QStringLiteral("participant_id"), participantId}}),
                     &GetParticipantDetailsResponse::fromJson) {}

RegisterParticipantResponse RegisterParticipantResponse::fromJson(const QJsonObject& json) {
    RegisterParticipantResponse response{SuccessTextResponse::fromJson(json), QString(), QString()};
    if (successAccepted(response.reply.success))
        response.participantId = requireString(json, QStringLiteral("data"));
    else
        response.confirmField = stringOr(json, QStringLiteral("confirm_field"));
    return response;
}

LogRouteResponse LogRouteResponse::fromJson(const QJsonObject& json) {
    LogRouteResponse response{SuccessTextResponse::fromJson(json), {}, {}, {}, {}};
    if (!successAccepted(response.reply.success))
        return response;
    const QJsonObject data = requireObject(json, QStringLiteral("data"));
    response.status = requireString(data, QStringLiteral("status"));
    response.timestamp = stringOr(data, QStringLiteral("timestamp"));
    response.totalPoints = stringOr(data, QStringLiteral("total_points"));
    response.ranking = stringOr(data, QStringLiteral("ranking"));
    return response;
}

namespace {

// The desk's form; a yes goes with it only when the administrator said it.
MultiPartBody registrationForm(const User& user, const QString& eventId, const DeskRegistration& registration) {
    MultiPartBody body = signedInForm(user, {{QStringLiteral("event_id"), eventId},
                                             {QStringLiteral("category_id"), registration.categoryId},
                                             {QStringLiteral("name"), registration.name},
                                             {QStringLiteral("email"), registration.email},
                                             {QStringLiteral("phone"), registration.phone}});
    if (registration.overCapacity)
        body.add(std::make_shared<BasicPart>(QStringLiteral("over_capacity"), QStringLiteral("1")));
    if (registration.sharedEmail)
        body.add(std::make_shared<BasicPart>(QStringLiteral("shared_email"), QStringLiteral("1")));
    return body;
}

} // namespace

RegisterParticipantRequest::RegisterParticipantRequest(const User& user, const QString& eventId,
                                                       const DeskRegistration& registration)
    : NetworkRequest(QStringLiteral("register_participant"), registrationForm(user, eventId, registration),
                     &RegisterParticipantResponse::fromJson) {}

namespace {

MultiPartBody logRouteForm(const User& user, const QString& eventId, const QString& participantId,
                           const QString& routeId, const QString& status, LoggedVia via) {
    MultiPartBody body = signedInForm(user, {{QStringLiteral("event_id"), eventId},
                                             {QStringLiteral("participant_id"), participantId},
                                             {QStringLiteral("route_id"), routeId},
                                             {QStringLiteral("status"), status}});
    if (via == LoggedVia::desk)
        body.add(std::make_shared<BasicPart>(QStringLiteral("via"), QStringLiteral("desk")));
    return body;
}

} // namespace

LogRouteRequest::LogRouteRequest(const User& user, const QString& eventId, const QString& participantId,
                                 const QString& routeId, const QString& status, LoggedVia via)
    : NetworkRequest(QStringLiteral("log_route"), logRouteForm(user, eventId, participantId, routeId, status, via),
                     &LogRouteResponse::fromJson) {}

// The event id goes along with the participant id, so the form names the participant within one
// event.
DisqualifyParticipantRequest::DisqualifyParticipantRequest(const User& user, const QString& eventId,
                                                           const QString& participantId)
    : NetworkRequest(QStringLiteral("disqualify_participant"),
                     signedInForm(user, {{QStringLiteral("event_id"), eventId},
                                         {QStringLiteral("participant_id"), participantId}}),
                     &DisqualifyParticipantResponse::fromJson) {}

ReinstateParticipantRequest::ReinstateParticipantRequest(const User& user, const QString& eventId,
                                                         const QString& participantId)
    : NetworkRequest(QStringLiteral("reinstate_participant"),
                     signedInForm(user, {{QStringLiteral("event_id"), eventId},
                                         {QStringLiteral("participant_id"), participantId}}),
                     &SuccessTextResponse::fromJson) {}

QCoro::Task<ParticipantDetail> ParticipantDetailService::getParticipantDetails(const User& user, const QString& eventId,
                                                                               const QString& participantId) {
    return replyField(execute(GetParticipantDetailsRequest(user, eventId, participantId)),
                      &GetParticipantDetailsResponse::data);
}

// Returned without replyField, so that both the success text and the message reach the caller, who
// has to check them.
QCoro::Task<SuccessTextResponse>
ParticipantDetailService::getDisqualifyParticipantResult(const User& user, const QString& eventId,
                                                         const QString& participantId) {
    return execute(DisqualifyParticipantRequest(user, eventId, participantId));
}

QCoro::Task<SuccessTextResponse> ParticipantDetailService::getReinstateParticipantResult(const User& user,
                                                                                         const QString& eventId,
                                                                                         const QString& participantId) {
    return execute(ReinstateParticipantRequest(user, eventId, participantId));
}

QCoro::Task<RegisterParticipantResponse>
ParticipantDetailService::registerParticipant(const User& user, const QString& eventId,
                                              const DeskRegistration& registration) {
    return execute(RegisterParticipantRequest(user, eventId, registration));
}

QCoro::Task<LogRouteResponse> ParticipantDetailService::logRoute(const User& user, const QString& eventId,
                                                                 const QString& participantId, const QString& routeId,
                                                                 const QString& status, LoggedVia via) {
    return execute(LogRouteRequest(user, eventId, participantId, routeId, status, via));
}
