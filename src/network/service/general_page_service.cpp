#include "network/service/general_page_service.h"

#include "BO/json_read.h"

#include <QFile>
#include <QFileInfo>

GetEventFullResponse GetEventFullResponse::fromJson(const QJsonObject& json) {
    return {requireObject(json, QStringLiteral("data"))};
}

GetScoringTypesResponse GetScoringTypesResponse::fromJson(const QJsonObject& json) {
    GetScoringTypesResponse response;
    for (const ScoringType& type : readObjectList<ScoringType>(requireArray(json, QStringLiteral("data")),
                                                               QStringLiteral("data"), &ScoringType::fromJson))
        response.data.append(std::make_shared<const ScoringType>(type));
    return response;
}

SaveEventResponse SaveEventResponse::fromJson(const QJsonObject& json) {
    const QJsonValue message = json.value(QStringLiteral("msg"));
    return {json.value(QStringLiteral("success")) == QJsonValue(QStringLiteral("true")),
            json.value(QStringLiteral("data")), message.isString() ? message.toString() : QString()};
}

GetGymEventBadgesResponse GetGymEventBadgesResponse::fromJson(const QJsonObject& json) {
    GetGymEventBadgesResponse response;
    const QJsonValue data = json.value(QStringLiteral("data"));
    if (data.isUndefined() || data.isNull())
        return response;
    if (!data.isArray())
        throw FormatError(QStringLiteral("\"data\" is not a list"));
    for (const QJsonValue& name : data.toArray()) {
        if (!name.isString())
            throw FormatError(QStringLiteral("a badge name is not a string"));
        response.data.append(name.toString());
    }
    return response;
}

UploadEventImageResponse UploadEventImageResponse::fromJson(const QJsonObject& json) {
    UploadEventImageResponse response;
    response.success = json.value(QStringLiteral("success")) == QJsonValue(true);
    const QJsonValue message = json.value(QStringLiteral("msg"));
    response.messageGiven = !message.isUndefined() && !message.isNull();
    response.message = message.isUndefined() ? QStringLiteral("No message") : valueText(message);
    const QJsonArray data = json.value(QStringLiteral("data")).toArray();
    if (!data.isEmpty())
        response.data = data.first().isString() ? data.first().toString() : valueText(data.first());
    return response;
}

QString UploadEventImageResponse::toString() const {
    return QStringLiteral("UploadEventImageResponse(success: %1, message: \"%2\", data: \"%3\")")
        .arg(success ? QStringLiteral("true") : QStringLiteral("false"), message, data);
}

namespace {
std::pair<QString, QString> tokenField(const User& user) {
    return {QStringLiteral("token"), user.authToken};
}
std::pair<QString, QString> userIdField(const User& user) {
    return {QStringLiteral("user_id"), user.userId};
}
} // namespace

GetEventFullRequest::GetEventFullRequest(const User& user, const QString& eventId)
    : NetworkRequest(QStringLiteral("get_event_full"),
                     {tokenField(user), userIdField(user), {QStringLiteral("event_id"), eventId}},
                     &GetEventFullResponse::fromJson) {}

GetScroingTypesRequest::GetScroingTypesRequest(const User& user)
    : NetworkRequest(QStringLiteral("get_scoring_types"), {userIdField(user), tokenField(user)},
                     &GetScoringTypesResponse::fromJson) {}

SaveEventRequest::SaveEventRequest(const User& user, const EventSaveFields& f)
    : NetworkRequest(QStringLiteral("save_event"),
                     {tokenField(user),
                      userIdField(user),
                      {QStringLiteral("id"), f.id},
                      {QStringLiteral("name"), f.name},
                      {QStringLiteral("gym_id"), f.gymId},
                      {QStringLiteral("gym"), f.gym},
                      {QStringLiteral("address"), f.address},
                      {QStringLiteral("city"), f.city},
                      {QStringLiteral("country"), f.country},
                      {QStringLiteral("location"), f.location},
                      {QStringLiteral("start_date"), f.startDate},
                      {QStringLiteral("end_date"), f.endDate},
                      {QStringLiteral("url"), f.url},
                      {QStringLiteral("description"), f.description},
                      {QStringLiteral("terms_and_conditions"), f.termsAndConditions},
                      {QStringLiteral("badge"), f.badge},
                      {QStringLiteral("scoring_type"), f.scoringType},
                      {QStringLiteral("requires_checkin"), f.requiresCheckin}},
                     &SaveEventResponse::fromJson) {}

GetGymEventBadgesRequest::GetGymEventBadgesRequest(const User& user)
    : NetworkRequest(QStringLiteral("get_gym_event_badges"), {userIdField(user), tokenField(user)},
                     &GetGymEventBadgesResponse::fromJson) {}

UploadEventImageRequest::UploadEventImageRequest(const User& user, const QString& fileName, const QByteArray& bytes)
    : NetworkRequest(QStringLiteral("upload_event_image"), {userIdField(user), tokenField(user)},
                     &UploadEventImageResponse::fromJson) {
    body.add(std::make_shared<FilePart>(
        FileData{QStringLiteral("eventImage"), fileName, QStringLiteral("application/octet-stream"), bytes}));
}

QCoro::Task<QJsonObject> GeneralPageService::getEventFullResponse(const User& user, const QString& eventId) {
    return replyField(execute(GetEventFullRequest(user, eventId)), &GetEventFullResponse::data);
}

QCoro::Task<QList<std::shared_ptr<const ScoringType>>> GeneralPageService::getScoringTypeList(const User& user) {
    return replyField(execute(GetScroingTypesRequest(user)), &GetScoringTypesResponse::data);
}

namespace {
QCoro::Task<UploadEventImageResult> uploadResult(QCoro::Task<UploadEventImageResponse> reply) {
    const UploadEventImageResponse response = co_await std::move(reply);
    if (!response.data.isEmpty())
        co_return UploadEventImageResult{response.data, response.message};
    co_return UploadEventImageResult{std::nullopt, response.messageGiven ? response.message : QString()};
}
} // namespace

QCoro::Task<SaveEventResponse> GeneralPageService::saveEventResponse(const User& user, const EventSaveFields& fields) {
    return execute(SaveEventRequest(user, fields));
}

QCoro::Task<QStringList> GeneralPageService::getGymEventBadgesList(const User& user) {
    return replyField(execute(GetGymEventBadgesRequest(user)), &GetGymEventBadgesResponse::data);
}

QCoro::Task<UploadEventImageResult> GeneralPageService::uploadEventImage(const User& user, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("The picture could not be read: ") + file.errorString());
    return uploadResult(execute(UploadEventImageRequest(user, QFileInfo(path).fileName(), file.readAll())));
}
