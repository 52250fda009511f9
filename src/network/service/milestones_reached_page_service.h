/*
 * Declares the lookup of milestone standings: the service method builds the request, and the
 * response type named as its template argument turns the JSON reply into the list.
 */
#pragma once

#include "BO/participant.h"
#include "BO/user.h"
#include "network/service/base_service.h"

struct GetMilestoneStandingsResponse {
    QList<MilestoneStanding> data;
    static GetMilestoneStandingsResponse fromJson(const QJsonObject& json);
};

class GetMilestoneStandingsRequest : public NetworkRequest<GetMilestoneStandingsResponse> {
public:
    GetMilestoneStandingsRequest(const User& user, const QString& eventId, const QString& milestoneId);
};

// Who reached one milestone of an event, in the backend's order.
class MilestonesReachedPageService : public BaseService {
public:
    using BaseService::BaseService;

    // Gives the caller the list alone, taken out of GetMilestoneStandingsResponse::data.
    QCoro::Task<QList<MilestoneStanding>> getMilestoneStandings(const User& user, const QString& eventId,
                                                                const QString& milestoneId);
};
