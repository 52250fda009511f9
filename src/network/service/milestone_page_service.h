#pragma once

// Named for its class, MilestonePageService (singular, as built to), beside the
// plural milestones page and holder.

#include "BO/milestone.h"
#include "BO/milestone_type.h"
#include "BO/user.h"
#include "network/service/base_service.h"

// Reply records of the milestone operations.
struct GetMilestoneTypeResponse {
    QList<MilestoneType> data;
    static GetMilestoneTypeResponse fromJson(const QJsonObject& json);
};
struct GetMilestonesResponse {
    QList<Milestone> data;
    static GetMilestonesResponse fromJson(const QJsonObject& json);
};
struct AddMilestonesResponse {
    Milestone data;
    static AddMilestonesResponse fromJson(const QJsonObject& json);
};
using SaveMilestoneResponse = SuccessTextResponse;
using DeleteMilestoneResponse = SuccessTextResponse;

class GetMilestoneTypesRequest : public NetworkRequest<GetMilestoneTypeResponse> {
public:
    explicit GetMilestoneTypesRequest(const User& user);
};
class GetMilestonesRequest : public NetworkRequest<GetMilestonesResponse> {
public:
    GetMilestonesRequest(const User& user, const QString& eventId);
};
// Carries no values: the backend gives the new milestone its own.
class AddMilestoneRequest : public NetworkRequest<AddMilestonesResponse> {
public:
    AddMilestoneRequest(const User& user, const QString& eventId);
};
class SaveMilestoneRequest : public NetworkRequest<SaveMilestoneResponse> {
public:
    SaveMilestoneRequest(const User& user, const Milestone& milestone);
};
class DeleteMilestoneRequest : public NetworkRequest<DeleteMilestoneResponse> {
public:
    DeleteMilestoneRequest(const User& user, const QString& milestoneId);
};

// An event's milestone operations and the rule kinds. A failed request
// raises the failure of its BaseService; nothing is caught here.
class MilestonePageService : public BaseService {
public:
    using BaseService::BaseService;

    // Every rule kind, in the order of the reply.
    QCoro::Task<QList<MilestoneType>> getMilestoneTypesService(const User& user);
    // The event's milestones, in the order of the reply.
    QCoro::Task<QList<Milestone>> getMilestonesService(const User& user, const QString& eventId);
    // A new milestone the backend creates for the event.
    QCoro::Task<Milestone> addMilestoneService(const User& user, const QString& eventId);
    // Sends the milestone's identifier, rule kind, name and parameter as they
    // are; the reply's "success" text.
    QCoro::Task<SuccessTextResponse> saveMilestoneService(const User& user, const Milestone& milestone);
    // The reply's "success" text and "msg".
    QCoro::Task<SuccessTextResponse> deleteMilestoneService(const User& user, const QString& milestoneId);
};
