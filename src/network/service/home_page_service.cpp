#include "network/service/home_page_service.h"

#include "BO/json_read.h"

#include <cmath>

namespace {
// A whole JSON number within qint64 as decimal text.
QString wholeNumber(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    const double number = value.toDouble();
    if (!value.isDouble() || std::trunc(number) != number || number < -0x1p63 || number >= 0x1p63)
        throw FormatError(QStringLiteral("\"%1\" is not a whole number").arg(key));
    return QString::number(static_cast<qint64>(number));
}
} // namespace

MyGymsResponse MyGymsResponse::fromJson(const QJsonObject& json) {
    return {readObjectList<Gym>(requireArray(json, QStringLiteral("data")), QStringLiteral("data"), &Gym::fromJson)};
}

SelectedGymEventsResponse SelectedGymEventsResponse::fromJson(const QJsonObject& json) {
    return {readObjectList<GymEvent>(requireArray(json, QStringLiteral("data")), QStringLiteral("data"),
                                     &GymEvent::fromJson)};
}

GetGymDataResponse GetGymDataResponse::fromJson(const QJsonObject& json) {
    return {Gym::fromJson(requireObject(json, QStringLiteral("data")))};
}

AddNewGymResponse AddNewGymResponse::fromJson(const QJsonObject& json) {
    const QJsonValue success = json.value(QStringLiteral("success"));
    if (success.isString() && success.toString() != QLatin1String("true")) {
        const QJsonValue message = json.value(QStringLiteral("msg"));
        return {true, {}, message.isString() ? message.toString() : QString()};
    }
    return {false, requireString(requireObject(json, QStringLiteral("data")), QStringLiteral("gym_id")), {}};
}

AddBlankEventResponse AddBlankEventResponse::fromJson(const QJsonObject& json) {
    return {wholeNumber(requireObject(json, QStringLiteral("data")), QStringLiteral("event_id"))};
}

DuplicateLastEventResponse DuplicateLastEventResponse::fromJson(const QJsonObject& json) {
    const QJsonObject data = requireObject(json, QStringLiteral("data"));
    return {wholeNumber(data, QStringLiteral("event_id")), requireString(data, QStringLiteral("name"))};
}

ChangePasswordResponse ChangePasswordResponse::fromJson(const QJsonObject& json) {
    return {json.value(QStringLiteral("success")) == QJsonValue(QStringLiteral("true")),
            stringOr(json, QStringLiteral("msg"))};
}

namespace {
MultiPartBody gymFields(const User& user, const QString* gymId, const GymInput& gym) {
    MultiPartBody body = signedInForm(user);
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

MyGymsRequest::MyGymsRequest(const User& user)
    : NetworkRequest(QStringLiteral("my_gyms"), signedInForm(user), &MyGymsResponse::fromJson) {}

SelectedGymEventsRequest::SelectedGymEventsRequest(const User& user, const QString& gymId)
    : NetworkRequest(QStringLiteral("gym_events"), signedInForm(user, {{gymIdField, gymId}}),
                     &SelectedGymEventsResponse::fromJson) {}

GetGymDataRequest::GetGymDataRequest(const User& user, const QString& gymId)
    : NetworkRequest(QStringLiteral("get_gym"), signedInForm(user, {{gymIdField, gymId}}),
                     &GetGymDataResponse::fromJson) {}

UpdateGymRequest::UpdateGymRequest(const User& user, const QString& gymId, const GymInput& gym)
    : NetworkRequest(QStringLiteral("save_gym"), gymFields(user, &gymId, gym), &SuccessTextResponse::fromJson) {}

AddNewGymRequest::AddNewGymRequest(const User& user, const GymInput& gym)
    : NetworkRequest(QStringLiteral("add_new_gym"), gymFields(user, nullptr, gym), &AddNewGymResponse::fromJson) {}

DeleteGymRequest::DeleteGymRequest(const User& user, const QString& gymId)
    : NetworkRequest(QStringLiteral("delete_gym"), signedInForm(user, {{gymIdField, gymId}}),
                     &SuccessTextResponse::fromJson) {}

AddBlankEventRequest::AddBlankEventRequest(const User& user, const QString& gymId)
    : NetworkRequest(QStringLiteral("create_new_event"), signedInForm(user, {{gymIdField, gymId}}),
                     &AddBlankEventResponse::fromJson) {}

DuplicateLastEventRequest::DuplicateLastEventRequest(const User& user, const QString& gymId)
    : NetworkRequest(QStringLiteral("duplicate_last_event"), signedInForm(user, {{gymIdField, gymId}}),
                     &DuplicateLastEventResponse::fromJson) {}

ChangePasswordRequest::ChangePasswordRequest(const User& user, const QString& oldPassword, const QString& newPassword)
    : NetworkRequest(QStringLiteral("change_password"),
                     {{QStringLiteral("user_id"), user.userId},
                      {QStringLiteral("token"), user.authToken},
                      {QStringLiteral("old_password"), oldPassword},
                      {QStringLiteral("new_password"), newPassword}},
                     &ChangePasswordResponse::fromJson) {}

// The services build each request before they return, so the user and the
// texts they are given need not outlive the call.

QCoro::Task<QList<Gym>> HomePageService::getMyGymsList(const User& user) {
    return replyField(execute(MyGymsRequest(user)), &MyGymsResponse::gyms);
}

QCoro::Task<QList<GymEvent>> HomePageService::getSelectedGymEventsList(const User& user, const QString& gymId) {
    return replyField(execute(SelectedGymEventsRequest(user, gymId)), &SelectedGymEventsResponse::events);
}

QCoro::Task<Gym> HomePageService::getMyGymData(const User& user, const QString& gymId) {
    return replyField(execute(GetGymDataRequest(user, gymId)), &GetGymDataResponse::gym);
}

QCoro::Task<SuccessTextResponse> HomePageService::updateGymResponse(const User& user, const QString& gymId,
                                                                    const GymInput& gym) {
    return execute(UpdateGymRequest(user, gymId, gym));
}

QCoro::Task<AddNewGymResponse> HomePageService::addGymResponse(const User& user, const GymInput& gym) {
    return execute(AddNewGymRequest(user, gym));
}

QCoro::Task<SuccessTextResponse> HomePageService::deleteGymResponse(const User& user, const QString& gymId) {
    return execute(DeleteGymRequest(user, gymId));
}

QCoro::Task<QString> HomePageService::addBlankEventResponse(const User& user, const QString& gymId) {
    return replyField(execute(AddBlankEventRequest(user, gymId)), &AddBlankEventResponse::eventId);
}

QCoro::Task<QString> HomePageService::duplicateLastEventResponse(const User& user, const QString& gymId) {
    return replyField(execute(DuplicateLastEventRequest(user, gymId)), &DuplicateLastEventResponse::eventId);
}

QCoro::Task<ChangePasswordResponse> HomePageService::updatePassword(const User& user, const QString& oldPassword,
                                                                    const QString& newPassword) {
    return execute(ChangePasswordRequest(user, oldPassword, newPassword));
}
