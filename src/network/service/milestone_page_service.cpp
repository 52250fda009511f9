/*
 * Reads and edits the milestones of an event and lists the milestone types. Each service method
 * turns its arguments into one request, whose base class is given the operation name, the
 * signed-in form and the reply reader. Listing and adding return the decoded "data" alone, while
 * saving and deleting return the whole reply for the caller to check.
 */
#include "network/service/milestone_page_service.h"

#include "BO/json_read.h"

GetMilestoneTypeResponse GetMilestoneTypeResponse::fromJson(const QJsonObject& json) {
    return {readObjectList<MilestoneType>(requireArray(json, QStringLiteral("data")), QStringLiteral("data"),
                                          &MilestoneType::fromJson)};
}

GetMilestonesResponse GetMilestonesResponse::fromJson(const QJsonObject& json) {
    return {readObjectList<Milestone>(requireArray(json, QStringLiteral("data")), QStringLiteral("data"),
                                      &Milestone::fromJson)};
}

// Expects a single object under "data", not an array as in the two readers above, since the reply
// describes just the added milestone.
AddMilestonesResponse AddMilestonesResponse::fromJson(const QJsonObject& json) {
    return {Milestone::fromJson(requireObject(json, QStringLiteral("data")))};
}

GetMilestoneTypesRequest::GetMilestoneTypesRequest(const User& user)
    : NetworkRequest(QStringLiteral("get_milestone_types"), signedInForm(user), &GetMilestoneTypeResponse::fromJson) {}

GetMilestonesRequest::GetMilestonesRequest(const User& user, const QString& eventId)
    : NetworkRequest(QStringLiteral("get_milestones"), signedInForm(user, {{QStringLiteral("event_id"), eventId}}),
                     &GetMilestonesResponse::fromJson) {}

// Sends the same "event_id" form as GetMilestonesRequest; the operation name and the reply reader
// are what tell the two apart.
AddMilestoneRequest::AddMilestoneRequest(const User& user, const QString& eventId)
    : NetworkRequest(QStringLiteral("add_milestone"), signedInForm(user, {{QStringLiteral("event_id"), eventId}}),
                     &AddMilestonesResponse::fromJson) {}

// No event id is sent: "milestone_id" alone says which milestone is meant, so milestone.id has to
// hold the backend's id, for example from addMilestoneService.
SaveMilestoneRequest::SaveMilestoneRequest(const User& user, const Milestone& milestone)
    : NetworkRequest(QStringLiteral("save_milestone"),
                     signedInForm(user, {{QStringLiteral("milestone_id"), milestone.id},
                                         {QStringLiteral("milestone_type_id"), milestone.milestoneTypeId},
                                         {QStringLiteral("name"), milestone.name},
                                         {QStringLiteral("parameter"), milestone.parameter}}),
                     &SaveMilestoneResponse::fromJson) {}

DeleteMilestoneRequest::DeleteMilestoneRequest(const User& user, const QString& milestoneId)
    : NetworkRequest(QStringLiteral("delete_milestone"),
                     signedInForm(user, {{QStringLiteral("milestone_id"), milestoneId}}),
                     &DeleteMilestoneResponse::fromJson) {}

// A plain function, not a coroutine: with co_await in it, the reference parameters would be kept
// as references in its frame, and reading them after a suspension would need the caller's objects
// to be still alive.
QCoro::Task<QList<MilestoneType>> MilestonePageService::getMilestoneTypesService(const User& user) {
    return replyField(execute(GetMilestoneTypesRequest(user)), &GetMilestoneTypeResponse::data);
}

QCoro::Task<QList<Milestone>> MilestonePageService::getMilestonesService(const User& user, const QString& eventId) {
    return replyField(execute(GetMilestonesRequest(user, eventId)), &GetMilestonesResponse::data);
}

QCoro::Task<Milestone> MilestonePageService::addMilestoneService(const User& user, const QString& eventId) {
    return replyField(execute(AddMilestoneRequest(user, eventId)), &AddMilestonesResponse::data);
}

QCoro::Task<SuccessTextResponse> MilestonePageService::saveMilestoneService(const User& user,
                                                                            const Milestone& milestone) {
    return execute(SaveMilestoneRequest(user, milestone));
}

QCoro::Task<SuccessTextResponse> MilestonePageService::deleteMilestoneService(const User& user,
                                                                              const QString& milestoneId) {
    return execute(DeleteMilestoneRequest(user, milestoneId));
}
