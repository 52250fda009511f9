/*
 * Declares the two participant operations, each with a request type whose template argument names
 * the reply it yields. Fetching details has a record of its own, while disqualifying reuses the
 * shared success record.
 */
#pragma once

#include "BO/participant.h"
#include "BO/user.h"
#include "network/service/base_service.h"

struct GetParticipantDetailsResponse {
    ParticipantDetail data;
    static GetParticipantDetailsResponse fromJson(const QJsonObject& json);
};
using DisqualifyParticipantResponse = SuccessTextResponse;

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

// One participant's result in an event, and disqualifying them.
class ParticipantDetailService : public BaseService {
public:
    using BaseService::BaseService;

    QCoro::Task<ParticipantDetail> getParticipantDetails(const User& user, const QString& eventId,
                                                         const QString& participantId);
    // The reply's "success" text and "msg".
    QCoro::Task<SuccessTextResponse> getDisqualifyParticipantResult(const User& user, const QString& eventId,
                                                                    const QString& participantId);
};
