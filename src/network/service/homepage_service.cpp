#include "network/service/homepage_service.h"

#include "BO/json_read.h"

#include <cmath>

namespace {
// A whole JSON number as decimal text.
QString wholeNumber(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    const double number = value.toDouble();
    if (!value.isDouble() || std::trunc(number) != number)
        throw FormatError(QStringLiteral("\"%1\" is not a whole number").arg(key));
    return QString::number(static_cast<qint64>(number));
}
} // namespace

MyGymsResponse MyGymsResponse::fromJson(const QJsonObject& json) {
    return {readObjectList<Gym>(requireArray(json, QStringLiteral("data")), QStringLiteral("data"),
                                &Gym::fromJson)};
}

SelectedGymEventsResponse SelectedGymEventsResponse::fromJson(const QJsonObject& json) {
    return {readObjectList<GymEvent>(requireArray(json, QStringLiteral("data")), QStringLiteral("data"),
                                     &GymEvent::fromJson)};
}

GetGymDataResponse GetGymDataResponse::fromJson(const QJsonObject& json) {
    return {Gym::fromJson(requireObject(json, QStringLiteral("data")))};
}

SuccessTextResponse SuccessTextResponse::fromJson(const QJsonObject& json) {
    return {requireString(json, QStringLiteral("success"))};
}

AddNewGymResponse AddNewGymResponse::fromJson(const QJsonObject& json) {
    return {requireString(requireObject(json, QStringLiteral("data")), QStringLiteral("gym_id"))};
}

// {"data":{"event_id":57}} gives eventId "57"; an id sent as the text "57" makes wholeNumber throw
// FormatError.
AddBlankEventResponse AddBlankEventResponse::fromJson(const QJsonObject& json) {
    return {wholeNumber(requireObject(json, QStringLiteral("data")), QStringLiteral("event_id"))};
}

DuplicateLastEventResponse DuplicateLastEventResponse::fromJson(const QJsonObject& json) {
    const QJsonObject data = requireObject(json, QStringLiteral("data"));
    return {wholeNumber(data, QStringLiteral("event_id")), requireString(data, QStringLiteral("name"))};
}

// Compares whole JSON values, so the type counts: the text "true" is success, while the boolean
// true or a missing key is not. The message is read in either case.
ChangePasswordResponse ChangePasswordResponse::fromJson(const QJsonObject& json) {
    return {json.value(QStringLiteral("success")) == QJsonValue(QStringLiteral("true")),
            stringOr(json, QStringLiteral("msg"))};
}

namespace {
MultiPartBody signedIn(const QString& token, const QString& userId,
                       std::initializer_list<std::pair<QString, QString>> fields = {}) {
    MultiPartBody body{{QStringLiteral("token"), token}, {QStringLiteral("user_id"), userId}};
    for (const auto& [name, value] : fields)
        body.add(std::make_shared<BasicPart>(name, value));
    return body;
}
MultiPartBody gymFields(const QString& token, const QString& userId, const QString* gymId,
                        const GymInput& gym) {
    MultiPartBody body = signedIn(token, userId);
    if (gymId)
        body.add(std::make_shared<BasicPart>(QStringLiteral("gym_id"), *gymId));
    body.add(std::make_shared<BasicPart>(QStringLiteral("name"), gym.name));
    body.add(std::make_shared<BasicPart>(QStringLiteral("address"), gym.address));
    body.add(std::make_shared<BasicPart>(QStringLiteral("city"), gym.city));
    body.add(std::make_shared<BasicPart>(QStringLiteral("country"), gym.country));
    body.add(std::make_shared<BasicPart>(QStringLiteral("location"), gym.location));
    return body;
}
const QString gymIdField = QStringLiteral("gym_id");
} // namespace

MyGymsRequest::MyGymsRequest(const QString& token, const QString& userId)
    : NetworkRequest(QStringLiteral("my_gyms"), signedIn(token, userId), &MyGymsResponse::fromJson) {}

SelectedGymEventsRequest::SelectedGymEventsRequest(const QString& token, const QString& userId,
                                                   const QString& gymId)
    : NetworkRequest(QStringLiteral("gym_events"), signedIn(token, userId, {{gymIdField, gymId}}),
                     &SelectedGymEventsResponse::fromJson) {}

GetGymDataRequest::GetGymDataRequest(const QString& token, const QString& userId, const QString& gymId)
    : NetworkRequest(QStringLiteral("get_gym"), signedIn(token, userId, {{gymIdField, gymId}}),
                     &GetGymDataResponse::fromJson) {}

UpdateGymRequest::UpdateGymRequest(const QString& token, const QString& userId, const QString& gymId,
                                   const GymInput& gym)
    : NetworkRequest(QStringLiteral("save_gym"), gymFields(token, userId, &gymId, gym),
                     &SuccessTextResponse::fromJson) {}

AddNewGymRequest::AddNewGymRequest(const QString& token, const QString& userId, const GymInput& gym)
    : NetworkRequest(QStringLiteral("add_new_gym"), gymFields(token, userId, nullptr, gym),
                     &AddNewGymResponse::fromJson) {}

DeleteGymRequest::DeleteGymRequest(const QString& token, const QString& userId, const QString& gymId)
    : NetworkRequest(QStringLiteral("delete_gym"), signedIn(token, userId, {{gymIdField, gymId}}),
                     &SuccessTextResponse::fromJson) {}

AddBlankEventRequest::AddBlankEventRequest(const QString& token, const QString& userId,
                                           const QString& gymId)
    : NetworkRequest(QStringLiteral("create_new_event"), signedIn(token, userId, {{gymIdField, gymId}}),
                     &AddBlankEventResponse::fromJson) {}

DuplicateLastEventRequest::DuplicateLastEventRequest(const QString& token, const QString& userId,
                                                     const QString& gymId)
    : NetworkRequest(QStringLiteral("duplicate_last_event"),
                     signedIn(token, userId, {{gymIdField, gymId}}),
                     &DuplicateLastEventResponse::fromJson) {}

ChangePasswordRequest::ChangePasswordRequest(const QString& userId, const QString& token,
                                             const QString& oldPassword, const QString& newPassword)
    : NetworkRequest(QStringLiteral("change_password"),
                     {{QStringLiteral("user_id"), userId},
                      {QStringLiteral("token"), token},
                      {QStringLiteral("old_password"), oldPassword},
                      {QStringLiteral("new_password"), newPassword}},
                     &ChangePasswordResponse::fromJson) {}

QCoro::Task<QList<Gym>> HomePageService::getMyGymsList(QString token, QString userId) {
    co_return (co_await execute(MyGymsRequest(token, userId))).gyms;
}

QCoro::Task<QList<GymEvent>> HomePageService::getSelectedGymEventsList(QString token, QString userId,
                                                                       QString gymId) {
    co_return (co_await execute(SelectedGymEventsRequest(token, userId, gymId))).events;
}

QCoro::Task<Gym> HomePageService::getMyGymData(QString token, QString userId, QString gymId) {
    co_return (co_await execute(GetGymDataRequest(token, userId, gymId))).gym;
}

QCoro::Task<QString> HomePageService::updateGymResponse(QString token, QString userId, QString gymId,
                                                        GymInput gym) {
    co_return (co_await execute(UpdateGymRequest(token, userId, gymId, gym))).success;
}

QCoro::Task<QString> HomePageService::addGymResponse(QString token, QString userId, GymInput gym) {
    co_return (co_await execute(AddNewGymRequest(token, userId, gym))).gymId;
}

QCoro::Task<QString> HomePageService::deleteGymResponse(QString token, QString userId, QString gymId) {
    co_return (co_await execute(DeleteGymRequest(token, userId, gymId))).success;
}

QCoro::Task<QString> HomePageService::addBlankEventResponse(QString token, QString userId, QString gymId) {
    co_return (co_await execute(AddBlankEventRequest(token, userId, gymId))).eventId;
}

QCoro::Task<QString> HomePageService::duplicateLastEventResponse(QString token, QString userId,
                                                                 QString gymId) {
    co_return (co_await execute(DuplicateLastEventRequest(token, userId, gymId))).eventId;
}

QCoro::Task<bool> HomePageService::updatePassword(ShowRefusal showRefusal, QString userId, QString token,
                                                  QString oldPassword, QString newPassword) {
    const ChangePasswordResponse reply =
        co_await execute(ChangePasswordRequest(userId, token, oldPassword, newPassword));
    if (reply.success)
        co_return true;
    if (showRefusal)
        co_await showRefusal(QStringLiteral("Password change failed!\n") + reply.message);
    co_return false;
}
