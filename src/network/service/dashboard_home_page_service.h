#pragma once

#include "BO/event_details.h"
#include "BO/user.h"
#include "network/service/base_service.h"

// Reply records of the event dashboard's operations.
struct EventDetailResponse {
    EventDetails data;
    static EventDetailResponse fromJson(const QJsonObject& json);
};
using EventSuccessResponse = SuccessTextResponse;
using EventPublishResponse = EventSuccessResponse;
using EventRecalculateResponse = EventSuccessResponse;
using EventDeleteResponse = EventSuccessResponse;
using ResultsVisibilityResponse = EventSuccessResponse;

class EventDetailRequest : public NetworkRequest<EventDetailResponse> {
public:
    EventDetailRequest(const User& user, const QString& eventId);
};
class EventPublishRequest : public NetworkRequest<EventPublishResponse> {
public:
    EventPublishRequest(const User& user, const QString& eventId, const QString& publishedStatus);
};
class EventRecalculateRequest : public NetworkRequest<EventRecalculateResponse> {
public:
    EventRecalculateRequest(const User& user, const QString& eventId);
};
class EventDeleteRequest : public NetworkRequest<EventDeleteResponse> {
public:
    EventDeleteRequest(const User& user, const QString& eventId);
};
// "set_results_visibility": `visibility` "shown", "hidden_until" or
// "hidden"; `hiddenUntil` "yyyy-MM-dd HH:mm" with "hidden_until", else "".
class ResultsVisibilityRequest : public NetworkRequest<ResultsVisibilityResponse> {
public:
    ResultsVisibilityRequest(const User& user, const QString& eventId, const QString& visibility,
                             const QString& hiddenUntil);
};

// The event summary and the event-wide actions of the dashboard. A failed
// request raises the failure of its BaseService.
class DashboardHomePageService : public BaseService {
public:
    using BaseService::BaseService;

    QCoro::Task<EventDetails> getEventDetailData(const User& user, const QString& eventId);
    // True when the backend answered "success" "true".
    QCoro::Task<bool> getPublishEventresp(const User& user, const QString& eventId, const QString& publishedStatus);
    QCoro::Task<bool> getRecalculateScoresResp(const User& user, const QString& eventId);
    // The reply's "success" text and "msg".
    QCoro::Task<SuccessTextResponse> getEventdelete(const User& user, const QString& eventId);
    // The reply's "success" text and "msg".
    QCoro::Task<SuccessTextResponse> setResultsVisibility(const User& user, const QString& eventId,
                                                          const QString& visibility, const QString& hiddenUntil);
};
