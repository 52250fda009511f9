#include "network/service/dashboard_home_page_service.h"

#include "BO/json_read.h"

EventDetailResponse EventDetailResponse::fromJson(const QJsonObject& json) {
    return {EventDetails::fromJson(requireObject(json, QStringLiteral("data")))};
}

EventDetailRequest::EventDetailRequest(const User& user, const QString& eventId)
    : NetworkRequest(QStringLiteral("get_event_summary"), signedInForm(user, {{QStringLiteral("event_id"), eventId}}),
                     &EventDetailResponse::fromJson) {}

// Publish and delete name the event "id", while the summary and recalculation name it "event_id";
// the names are not interchangeable between these forms.
EventPublishRequest::EventPublishRequest(const User& user, const QString& eventId, const QString& publishedStatus)
    : NetworkRequest(QStringLiteral("publish_event"), signedInForm(user, {{QStringLiteral("id"), eventId}}),
                     &EventSuccessResponse::fromJson) {
    // Added once the base has built the body, so it goes out last, after token, user_id and id.
    body.add(std::make_shared<BasicPart>(QStringLiteral("published_status"), publishedStatus));
}

EventRecalculateRequest::EventRecalculateRequest(const User& user, const QString& eventId)
    : NetworkRequest(QStringLiteral("recalculate_event"), signedInForm(user, {{QStringLiteral("event_id"), eventId}}),
                     &EventSuccessResponse::fromJson) {}

EventDeleteRequest::EventDeleteRequest(const User& user, const QString& eventId)
    : NetworkRequest(QStringLiteral("delete_event"), signedInForm(user, {{QStringLiteral("id"), eventId}}),
                     &EventSuccessResponse::fromJson) {}

ResultsVisibilityRequest::ResultsVisibilityRequest(const User& user, const QString& eventId, const QString& visibility,
                                                   const QString& hiddenUntil)
    : NetworkRequest(QStringLiteral("set_results_visibility"),
                     signedInForm(user, {{QStringLiteral("event_id"), eventId},
                                         {QStringLiteral("visibility"), visibility},
                                         {QStringLiteral("hidden_until"), hiddenUntil}}),
                     &ResultsVisibilityResponse::fromJson) {}

QCoro::Task<EventDetails> DashboardHomePageService::getEventDetailData(const User& user, const QString& eventId) {
    return replyField(execute(EventDetailRequest(user, eventId)), &EventDetailResponse::data);
}

QCoro::Task<bool> DashboardHomePageService::getPublishEventresp(const User& user, const QString& eventId,
                                                                const QString& publishedStatus) {
    // Picking the success field selects the acceptedSuccess overload for plain text, so the
    // reply's "msg" is dropped. The comparison is exact: "True" or "1" gives false.
    return acceptedSuccess(
        replyField(execute(EventPublishRequest(user, eventId, publishedStatus)), &EventSuccessResponse::success));
}

QCoro::Task<bool> DashboardHomePageService::getRecalculateScoresResp(const User& user, const QString& eventId) {
    return acceptedSuccess(replyField(execute(EventRecalculateRequest(user, eventId)), &EventSuccessResponse::success));
}

// The whole reply is kept, unlike in the two actions above, so that a refused deletion can show
// its "msg".
QCoro::Task<SuccessTextResponse> DashboardHomePageService::getEventdelete(const User& user, const QString& eventId) {
    return execute(EventDeleteRequest(user, eventId));
}

QCoro::Task<SuccessTextResponse> DashboardHomePageService::setResultsVisibility(const User& user,
                                                                                const QString& eventId,
                                                                                const QString& visibility,
                                                                                const QString& hiddenUntil) {
    return execute(ResultsVisibilityRequest(user, eventId, visibility, hiddenUntil));
}
