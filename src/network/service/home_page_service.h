#pragma once

#include "BO/gym.h"
#include "BO/gym_event.h"
#include "BO/user.h"
#include "network/service/base_service.h"

// Reply records of the home screen's operations.
struct MyGymsResponse {
    QList<Gym> gyms;
    static MyGymsResponse fromJson(const QJsonObject& json);
};
struct SelectedGymEventsResponse {
    QList<GymEvent> events;
    static SelectedGymEventsResponse fromJson(const QJsonObject& json);
};
struct GetGymDataResponse {
    Gym gym;
    static GetGymDataResponse fromJson(const QJsonObject& json);
};
using UpdateGymResponse = SuccessTextResponse;
using DeleteGymResponse = SuccessTextResponse;
// A refusal ("success" other than "true") carries no id, and says why in
// "msg" when the backend gives one.
struct AddNewGymResponse {
    bool refused = false;
    QString gymId;
    QString message;
    static AddNewGymResponse fromJson(const QJsonObject& json);
};
// "event_id" inside "data" must be a whole JSON number.
struct AddBlankEventResponse {
    QString eventId;
    static AddBlankEventResponse fromJson(const QJsonObject& json);
};
struct DuplicateLastEventResponse {
    QString eventId;
    QString name;
    static DuplicateLastEventResponse fromJson(const QJsonObject& json);
};
struct ChangePasswordResponse {
    bool success = false;
    QString message;
    static ChangePasswordResponse fromJson(const QJsonObject& json);
};

class MyGymsRequest : public NetworkRequest<MyGymsResponse> {
public:
    explicit MyGymsRequest(const User& user);
};
class SelectedGymEventsRequest : public NetworkRequest<SelectedGymEventsResponse> {
public:
    SelectedGymEventsRequest(const User& user, const QString& gymId);
};
class GetGymDataRequest : public NetworkRequest<GetGymDataResponse> {
public:
    GetGymDataRequest(const User& user, const QString& gymId);
};
// The gym's texts as typed in the gym editor.
struct GymInput {
    QString name;
    QString address;
    QString city;
    QString country;
    QString location;
};
class UpdateGymRequest : public NetworkRequest<UpdateGymResponse> {
public:
    UpdateGymRequest(const User& user, const QString& gymId, const GymInput& gym);
};
class AddNewGymRequest : public NetworkRequest<AddNewGymResponse> {
public:
    AddNewGymRequest(const User& user, const GymInput& gym);
};
class DeleteGymRequest : public NetworkRequest<DeleteGymResponse> {
public:
    DeleteGymRequest(const User& user, const QString& gymId);
};
class AddBlankEventRequest : public NetworkRequest<AddBlankEventResponse> {
public:
    AddBlankEventRequest(const User& user, const QString& gymId);
};
class DuplicateLastEventRequest : public NetworkRequest<DuplicateLastEventResponse> {
public:
    DuplicateLastEventRequest(const User& user, const QString& gymId);
};
class ChangePasswordRequest : public NetworkRequest<ChangePasswordResponse> {
public:
    ChangePasswordRequest(const User& user, const QString& oldPassword, const QString& newPassword);
};

// Every operation sends as the signed-in `user`; a failed request raises the
// failure of its BaseService.
class HomePageService : public BaseService {
public:
    using BaseService::BaseService;

    QCoro::Task<QList<Gym>> getMyGymsList(const User& user);
    QCoro::Task<QList<GymEvent>> getSelectedGymEventsList(const User& user, const QString& gymId);
    QCoro::Task<Gym> getMyGymData(const User& user, const QString& gymId);
    // The reply's "success" text and "msg".
    QCoro::Task<SuccessTextResponse> updateGymResponse(const User& user, const QString& gymId, const GymInput& gym);
    QCoro::Task<AddNewGymResponse> addGymResponse(const User& user, const GymInput& gym);
    // The reply's "success" text and "msg".
    QCoro::Task<SuccessTextResponse> deleteGymResponse(const User& user, const QString& gymId);
    // The new event's id as decimal text.
    QCoro::Task<QString> addBlankEventResponse(const User& user, const QString& gymId);
    QCoro::Task<QString> duplicateLastEventResponse(const User& user, const QString& gymId);
    // Whether the backend changed the password, and its message.
    QCoro::Task<ChangePasswordResponse> updatePassword(const User& user, const QString& oldPassword,
                                                       const QString& newPassword);
};
