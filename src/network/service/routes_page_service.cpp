#include "network/service/routes_page_service.h"

#include "BO/json_read.h"

GetColorsResponse GetColorsResponse::fromJson(const QJsonObject& json) {
    return {readObjectList<ColorModel>(requireArray(json, QStringLiteral("data")), QStringLiteral("data"),
                                       &ColorModel::fromJson)};
}

GetRoutesResponse GetRoutesResponse::fromJson(const QJsonObject& json) {
    return {readObjectList<RouteModel>(requireArray(json, QStringLiteral("data")), QStringLiteral("data"),
                                       &RouteModel::fromJson)};
}

// Takes one object instead of an array, because adding yields a single route; RouteModel::fromJson
// reads it just as it reads a list entry.
AddRoutesResponse AddRoutesResponse::fromJson(const QJsonObject& json) {
    return {RouteModel::fromJson(requireObject(json, QStringLiteral("data")))};
}

GetColorsRequest::GetColorsRequest(const User& user)
    : NetworkRequest(QStringLiteral("get_colors"), signedInForm(user), &GetColorsResponse::fromJson) {}

GetRouteListRequest::GetRouteListRequest(const User& user, const QString& eventId)
    : NetworkRequest(QStringLiteral("get_routes"), signedInForm(user, {{QStringLiteral("event_id"), eventId}}),
                     &GetRoutesResponse::fromJson) {}

// Names the event and nothing about the route; its values are sent through RouteSaveRequest.
AddRouteRequest::AddRouteRequest(const User& user, const QString& eventId)
    : NetworkRequest(QStringLiteral("add_route"), signedInForm(user, {{QStringLiteral("event_id"), eventId}}),
                     &AddRoutesResponse::fromJson) {}

namespace {
MultiPartBody routeSaveForm(const User& user, const QString& routeId, const QString& eventId, const RouteInput& input) {
    MultiPartBody body = signedInForm(user, {{QStringLiteral("id"), routeId},
                                             {QStringLiteral("event_id"), eventId},
                                             {QStringLiteral("name"), input.name},
                                             {QStringLiteral("difficulty"), QString()},
                                             {QStringLiteral("color_name"), input.colorName},
                                             {QStringLiteral("v_scale"), QString()},
                                             {QStringLiteral("font_scale"), QString()},
                                             {QStringLiteral("points"), input.points},
                                             {QStringLiteral("points_when_flashed"), input.pointsWhenFlashed},
                                             {QStringLiteral("picture"), QString()},
                                             {QStringLiteral("categories"), input.categoryIds}});
    if (input.judged)
        body.add(std::make_shared<BasicPart>(QStringLiteral("judged"),
                                             *input.judged ? QStringLiteral("1") : QStringLiteral("0")));
    return body;
}
} // namespace

RouteSaveRequest::RouteSaveRequest(const User& user, const QString& routeId, const QString& eventId,
                                   const RouteInput& input)
    : NetworkRequest(QStringLiteral("save_route"), routeSaveForm(user, routeId, eventId, input),
                     &SaveRoutesResponse::fromJson) {}

RoutesDeleteRequest::RoutesDeleteRequest(const User& user, const QString& routeId)
    : NetworkRequest(QStringLiteral("delete_route"), signedInForm(user, {{QStringLiteral("id"), routeId}}),
                     &DeleteRoutesResponse::fromJson) {}

// The keys differ from those of a route save: "color" instead of "color_name", and "points_top"
// and "points_flash" instead of "points" and "points_when_flashed".
UpdateRoutePointsRequest::UpdateRoutePointsRequest(const User& user, const QString& eventId, const QString& colorName,
                                                   const QString& points, const QString& pointsWhenFlashed)
    : NetworkRequest(QStringLiteral("update_route_points_for_color"),
                     signedInForm(user, {{QStringLiteral("event_id"), eventId},
                                         {QStringLiteral("color"), colorName},
                                         {QStringLiteral("points_top"), points},
                                         {QStringLiteral("points_flash"), pointsWhenFlashed}}),
                     &UpdateRoutePointsResponse::fromJson) {}

QCoro::Task<QList<ColorModel>> RoutesPageService::getMyColorsList(const User& user) {
    return replyField(execute(GetColorsRequest(user)), &GetColorsResponse::data);
}

QCoro::Task<QList<RouteModel>> RoutesPageService::getMyRoutesList(const User& user, const QString& eventId) {
    return replyField(execute(GetRouteListRequest(user, eventId)), &GetRoutesResponse::data);
}

QCoro::Task<RouteModel> RoutesPageService::getAddRoutes(const User& user, const QString& eventId) {
    return replyField(execute(AddRouteRequest(user, eventId)), &AddRoutesResponse::data);
}

QCoro::Task<SuccessTextResponse> RoutesPageService::getSaveRoute(const User& user, const QString& routeId,
                                                                 const QString& eventId, const RouteInput& input) {
    return execute(RouteSaveRequest(user, routeId, eventId, input));
}

QCoro::Task<SuccessTextResponse> RoutesPageService::getRoutesdelete(const User& user, const QString& routeId) {
    return execute(RoutesDeleteRequest(user, routeId));
}

// The request takes the event before the color and the plain points before the flash points, the
// reverse of this method, and the compiler cannot catch a swap of texts. Called with "Red", "7",
// "120", "100", it sends event_id 7, color Red, points_top 100 and points_flash 120.
QCoro::Task<QList<RouteModel>> RoutesPageService::updateRoutePointsForColor(const User& user, const QString& colorName,
                                                                            const QString& eventId,
                                                                            const QString& pointsWhenFlashed,
                                                                            const QString& points) {
    return replyField(execute(UpdateRoutePointsRequest(user, eventId, colorName, points, pointsWhenFlashed)),
                      &UpdateRoutePointsResponse::data);
}

RejectRouteRequest::RejectRouteRequest(const User& user, const QString& participantId, const QString& routeId)
    : NetworkRequest(QStringLiteral("reject_route"),
                     signedInForm(user, {{QStringLiteral("participant_id"), participantId},
                                         {QStringLiteral("route_id"), routeId}}),
                     &RejectRouteResponse::fromJson) {}

// Takes the route first, while RejectRouteRequest takes the participant first, hence the crossed
// arguments: "31", "8" is sent as route_id 31 and participant_id 8.
QCoro::Task<SuccessTextResponse> RoutesPageService::getRejectRouteResult(const User& user, const QString& routeId,
                                                                         const QString& participantId) {
    return execute(RejectRouteRequest(user, participantId, routeId));
}
