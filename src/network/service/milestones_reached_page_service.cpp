/*
 * Fetches the standings of one milestone: the two ids go out in one signed-in form, and the "data"
 * array of the reply comes back as a list of MilestoneStanding.
 */
#include "network/service/milestones_reached_page_service.h"

#include "BO/json_read.h"

GetMilestoneStandingsResponse GetMilestoneStandingsResponse::fromJson(const QJsonObject& json) {
    return {readObjectList<MilestoneStanding>(requireArray(json, QStringLiteral("data")), QStringLiteral("data"),
                                              &MilestoneStanding::fromJson)};
}

// Both ids are plain texts, so the compiler would not notice a swap; eventId comes first here and
// in getMilestoneStandings, and each goes under its own key.
GetMilestoneStandingsRequest::GetMilestoneStandingsRequest(const User& user, const QString& eventId,
                                                           const QString& milestoneId)
    : NetworkRequest(
          QStringLiteral("milestone_standings"),
          signedInForm(user, {{QStringLiteral("event_id"), eventId}, {QStringLiteral("milestone_id"), milestoneId}}),
          &GetMilestoneStandingsResponse::fromJson) {}

QCoro::Task<QList<MilestoneStanding>> MilestonesReachedPageService::getMilestoneStandings(const User& user,
                                                                                          const QString& eventId,
                                                                                          const QString& milestoneId) {
    return replyField(execute(GetMilestoneStandingsRequest(user, eventId, milestoneId)),
                      &GetMilestoneStandingsResponse::data);
}
