#pragma once

#include "BO/route.h"
#include "BO/user.h"
#include "network/service/base_service.h"

// Reply records of the route operations.
struct GetColorsResponse {
    QList<ColorModel> data;
    static GetColorsResponse fromJson(const QJsonObject& json);
};
struct GetRoutesResponse {
    QList<RouteModel> data;
    static GetRoutesResponse fromJson(const QJsonObject& json);
};
struct AddRoutesResponse {
    RouteModel data;
    static AddRoutesResponse fromJson(const QJsonObject& json);
};
using SaveRoutesResponse = SuccessTextResponse;
using DeleteRoutesResponse = SuccessTextResponse;
using UpdateRoutePointsResponse = GetRoutesResponse;

class GetColorsRequest : public NetworkRequest<GetColorsResponse> {
public:
    explicit GetColorsRequest(const User& user);
};
class GetRouteListRequest : public NetworkRequest<GetRoutesResponse> {
public:
    GetRouteListRequest(const User& user, const QString& eventId);
};
class AddRouteRequest : public NetworkRequest<AddRoutesResponse> {
public:
    AddRouteRequest(const User& user, const QString& eventId);
};
// What a save sends of a route besides its identifier and event.
struct RouteInput {
    QString colorName;
    QString name;
    QString points;
    QString pointsWhenFlashed;
    QString categoryIds; // joined by ","
    // Whether judges log the route: sent (as "judged" "0" or "1", after
    // the others) only when the user changed it, so that a backend that
    // knows no judged routes takes the save as before.
    std::optional<bool> judged;
};
// Thirteen fields, and "judged" when the input carries it; "difficulty",
// "v_scale", "font_scale" and "picture" are always sent empty.
class RouteSaveRequest : public NetworkRequest<SaveRoutesResponse> {
public:
    RouteSaveRequest(const User& user, const QString& routeId, const QString& eventId, const RouteInput& input);
};
class RoutesDeleteRequest : public NetworkRequest<DeleteRoutesResponse> {
public:
    RoutesDeleteRequest(const User& user, const QString& routeId);
};
class UpdateRoutePointsRequest : public NetworkRequest<UpdateRoutePointsResponse> {
public:
    UpdateRoutePointsRequest(const User& user, const QString& eventId, const QString& colorName, const QString& points,
                             const QString& pointsWhenFlashed);
};

using RejectRouteResponse = SuccessTextResponse;
class RejectRouteRequest : public NetworkRequest<RejectRouteResponse> {
public:
    RejectRouteRequest(const User& user, const QString& participantId, const QString& routeId);
};

// An event's route operations. A failed request raises the failure of its
// BaseService; nothing is caught here.
class RoutesPageService : public BaseService {
public:
    using BaseService::BaseService;

    // The hold colours in the order of the reply.
    QCoro::Task<QList<ColorModel>> getMyColorsList(const User& user);
    QCoro::Task<QList<RouteModel>> getMyRoutesList(const User& user, const QString& eventId);
    QCoro::Task<RouteModel> getAddRoutes(const User& user, const QString& eventId);
    // The reply's "success" text and "msg".
    QCoro::Task<SuccessTextResponse> getSaveRoute(const User& user, const QString& routeId, const QString& eventId,
                                                  const RouteInput& input);
    QCoro::Task<SuccessTextResponse> getRoutesdelete(const User& user, const QString& routeId);
    // Sets the points of every route of the event with that colour; the
    // routes the backend changed.
    QCoro::Task<QList<RouteModel>> updateRoutePointsForColor(const User& user, const QString& colorName,
                                                             const QString& eventId, const QString& pointsWhenFlashed,
                                                             const QString& points);
    // Rejects a route a participant logged: the reply's "success" text and
    // "msg".
    QCoro::Task<SuccessTextResponse> getRejectRouteResult(const User& user, const QString& routeId,
                                                          const QString& participantId);
};
