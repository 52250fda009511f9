/*
 * Declares the request, reply and service that together fetch a category's standings: the ids
 * given to the service travel in the request, and the reply's list is what the caller receives.
 */
#pragma once

#include "BO/participant.h"
#include "BO/user.h"
#include "network/service/base_service.h"

struct CategoriesParticipantsResponse {
    QList<Participant> data;
    static CategoriesParticipantsResponse fromJson(const QJsonObject& json);
};

class CategoriesParticipantsRequest : public NetworkRequest<CategoriesParticipantsResponse> {
public:
    CategoriesParticipantsRequest(const User& user, const QString& eventId, const QString& categoryId);
};

// The standings of one category of an event, in the backend's order.
class StandingsPageService : public BaseService {
public:
    using BaseService::BaseService;

    // Both ids are QString, so the compiler accepts them swapped; the event comes first.
    QCoro::Task<QList<Participant>> getCategoriesParticipantsList(const User& user, const QString& eventId,
                                                                  const QString& categoryId);
};
