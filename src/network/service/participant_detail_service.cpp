/*
 * Looks up one participant's result in an event and disqualifies a participant. Both operations
 * send the same two ids and differ in the operation name and in what comes back: the details are
 * unpacked from "data", while a disqualification returns the whole success record.
 */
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

// The event id goes along with the participant id, so the form names the participant within one
// event.
DisqualifyParticipantRequest::DisqualifyParticipantRequest(const User& user, const QString& eventId,
                                                           const QString& participantId)
    : NetworkRequest(QStringLiteral("disqualify_participant"),
                     signedInForm(user, {{QStringLiteral("event_id"), eventId},
                                         {QStringLiteral("participant_id"), participantId}}),
                     &DisqualifyParticipantResponse::fromJson) {}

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
