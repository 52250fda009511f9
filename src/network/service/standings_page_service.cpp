/*
 * Fetches the participants of one category of an event. The service method wraps the user and both
 * ids in a request for "standings" and passes it to execute; fromJson turns the reply's "data"
 * array into Participant objects, and replyField picks out that list for the caller.
 */
#include "network/service/standings_page_service.h"

#include "BO/json_read.h"

CategoriesParticipantsResponse CategoriesParticipantsResponse::fromJson(const QJsonObject& json) {
    return {readObjectList<Participant>(requireArray(json, QStringLiteral("data")), QStringLiteral("data"),
                                        &Participant::fromJson)};
}

CategoriesParticipantsRequest::CategoriesParticipantsRequest(const User& user, const QString& eventId,
                                                             const QString& categoryId)
    : NetworkRequest(
          QStringLiteral("standings"),
          signedInForm(user, {{QStringLiteral("event_id"), eventId}, {QStringLiteral("category_id"), categoryId}}),
          &CategoriesParticipantsResponse::fromJson) {}

// Has no co_await of its own: the request is built during the call, and the task from replyField
// is passed on.
QCoro::Task<QList<Participant>> StandingsPageService::getCategoriesParticipantsList(const User& user,
                                                                                    const QString& eventId,
                                                                                    const QString& categoryId) {
    return replyField(execute(CategoriesParticipantsRequest(user, eventId, categoryId)),
                      &CategoriesParticipantsResponse::data);
}
