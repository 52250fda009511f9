#pragma once

#include "BO/gym.h"
#include "BO/gym_event.h"
#include "network/service/base_service.h"

#include <functional>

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
// "success" as sent (save_gym, delete_gym).
struct SuccessTextResponse {
    QString success;
    static SuccessTextResponse fromJson(const QJsonObject& json);
};
using UpdateGymResponse = SuccessTextResponse;
using DeleteGymResponse = SuccessTextResponse;
struct AddNewGymResponse {
    QString gymId;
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
    MyGymsRequest(const QString& token, const QString& userId);
};
class SelectedGymEventsRequest : public NetworkRequest<SelectedGymEventsResponse> {
public:
    SelectedGymEventsRequest(const QString& token, const QString& userId, const QString& gymId);
};
class GetGymDataRequest : public NetworkRequest<GetGymDataResponse> {
public:
    GetGymDataRequest(const QString& token, const QString& userId, const QString& gymId);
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
    UpdateGymRequest(const QString& token, const QString& userId, const QString& gymId, const GymInput& gym);
};
class AddNewGymRequest : public NetworkRequest<AddNewGymResponse> {
public:
    AddNewGymRequest(const QString& token, const QString& userId, const GymInput& gym);
};
class DeleteGymRequest : public NetworkRequest<DeleteGymResponse> {
public:
    DeleteGymRequest(const QString& token, const QString& userId, const QString& gymId);
};
class AddBlankEventRequest : public NetworkRequest<AddBlankEventResponse> {
public:
    AddBlankEventRequest(const QString& token, const QString& userId, const QString& gymId);
};
class DuplicateLastEventRequest : public NetworkRequest<DuplicateLastEventResponse> {
public:
    DuplicateLastEventRequest(const QString& token, const QString& userId, const QString& gymId);
};
class ChangePasswordRequest : public NetworkRequest<ChangePasswordResponse> {
public:
    ChangePasswordRequest(const QString& userId, const QString& token, const QString& oldPassword,
                          const QString& newPassword);
};

// Shows a refusal to the user and completes when the message has closed;
// given by the screen that asked (which knows whether it is still shown).
using ShowRefusal = std::function<QCoro::Task<>(QString message)>;

class HomePageService : public BaseService {
public:
    using BaseService::BaseService;

    QCoro::Task<QList<Gym>> getMyGymsList(QString token, QString userId);
    QCoro::Task<QList<GymEvent>> getSelectedGymEventsList(QString token, QString userId, QString gymId);
    QCoro::Task<Gym> getMyGymData(QString token, QString userId, QString gymId);
    QCoro::Task<QString> updateGymResponse(QString token, QString userId, QString gymId, GymInput gym);
    QCoro::Task<QString> addGymResponse(QString token, QString userId, GymInput gym);
    QCoro::Task<QString> deleteGymResponse(QString token, QString userId, QString gymId);
    QCoro::Task<QString> addBlankEventResponse(QString token, QString userId, QString gymId);
    QCoro::Task<QString> duplicateLastEventResponse(QString token, QString userId, QString gymId);
    // True when changed; on a refusal shows "Password change failed!\n" and
    // the backend's message through showRefusal, then answers false.
    QCoro::Task<bool> updatePassword(ShowRefusal showRefusal, QString userId, QString token,
                                     QString oldPassword, QString newPassword);
};
