#include "network/service/activity_page_service.h"

#include "BO/json_read.h"

GetEventChangesResponse GetEventChangesResponse::fromJson(const QJsonObject& json) {
    return {readObjectList<EventChange>(requireArray(json, QStringLiteral("data")), QStringLiteral("data"),
                                        &EventChange::fromJson)};
}

namespace {
MultiPartBody eventChangesForm(const User& user, const QString& eventId, const QString& afterId) {
    MultiPartBody body = signedInForm(user, {{QStringLiteral("event_id"), eventId}});
    if (!afterId.isEmpty())
        body.add(std::make_shared<BasicPart>(QStringLiteral("after_id"), afterId));
    return body;
}
} // namespace

GetEventChangesRequest::GetEventChangesRequest(const User& user, const QString& eventId, const QString& afterId)
    : NetworkRequest(QStringLiteral("get_event_changes"), eventChangesForm(user, eventId, afterId),
                     &GetEventChangesResponse::fromJson) {}

QCoro::Task<QList<EventChange>> ActivityPageService::getEventChanges(const User& user, const QString& eventId,
                                                                     const QString& afterId) {
    return replyField(execute(GetEventChangesRequest(user, eventId, afterId)), &GetEventChangesResponse::data);
}
