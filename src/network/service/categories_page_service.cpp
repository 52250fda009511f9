/*
 * Lists, adds, saves and deletes an event's categories and moves participants between them. Each
 * service method builds a request record, whose constructor puts the user's token and id ahead of
 * the operation's own fields, and hands it to execute, which sends it and runs the record's parser
 * on a 200 reply. Listing and adding unwrap the "data" field; the other operations return the
 * whole reply, so the caller has to check its "success" text.
 */
#include "network/service/categories_page_service.h"

#include "BO/json_read.h"

GetCategoriesResponse GetCategoriesResponse::fromJson(const QJsonObject& json) {
    return {readObjectList<Category>(requireArray(json, QStringLiteral("data")), QStringLiteral("data"),
                                     &Category::fromJson)};
}

AddCategoryResponse AddCategoryResponse::fromJson(const QJsonObject& json) {
    return {Category::fromJson(requireObject(json, QStringLiteral("data")))};
}

GetCategoriesListRequest::GetCategoriesListRequest(const User& user, const QString& eventId)
    : NetworkRequest(QStringLiteral("get_categories"), signedInForm(user, {{QStringLiteral("event_id"), eventId}}),
                     &GetCategoriesResponse::fromJson) {}

// Only the event is sent; the new category's identifier and texts all come from the reply's
// "data".
AddCategoryRequest::AddCategoryRequest(const User& user, const QString& eventId)
    : NetworkRequest(QStringLiteral("add_category"), signedInForm(user, {{QStringLiteral("event_id"), eventId}}),
                     &AddCategoryResponse::fromJson) {}

// Token and user_id come first from signedInForm, which makes the first "id" below the third
// field. Both "id" entries must carry the same value, because a later value replaces the earlier
// one under the same name.
CategorySaveRequest::CategorySaveRequest(const User& user, const QString& categoryId, const CategoryInput& input,
                                         const QString& eventId)
    : NetworkRequest(QStringLiteral("save_category"),
                     signedInForm(user, {{QStringLiteral("id"), categoryId},
                                         {QStringLiteral("name"), input.name},
                                         {QStringLiteral("description"), input.description},
                                         {QStringLiteral("fee"), input.fee},
                                         {QStringLiteral("id"), categoryId},
                                         {QStringLiteral("seats"), input.seats},
                                         {QStringLiteral("event_id"), eventId}}),
                     &SaveCategoryResponse::fromJson) {}

// The category goes under "id" here and in the save request, but under "category_id" when a
// participant is moved.
CategoryDeleteRequest::CategoryDeleteRequest(const User& user, const QString& categoryId)
    : NetworkRequest(QStringLiteral("delete_category"), signedInForm(user, {{QStringLiteral("id"), categoryId}}),
                     &DeleteCategoryResponse::fromJson) {}

// This is a plain function, not a coroutine: the request copies the user's and event's texts
// before the task is returned. Execute takes the record by value as its NetworkRequest base, so a
// field added to a derived request class would be cut off; everything to be sent belongs in path
// and body.
QCoro::Task<QList<Category>> CategoriesPageService::getMyCategoriesList(const User& user, const QString& eventId) {
    return replyField(execute(GetCategoriesListRequest(user, eventId)), &GetCategoriesResponse::data);
}

QCoro::Task<Category> CategoriesPageService::getAddCategory(const User& user, const QString& eventId) {
    return replyField(execute(AddCategoryRequest(user, eventId)), &AddCategoryResponse::data);
}

QCoro::Task<SuccessTextResponse> CategoriesPageService::getSaveCategory(const User& user, const QString& categoryId,
                                                                        const CategoryInput& input,
                                                                        const QString& eventId) {
    return execute(CategorySaveRequest(user, categoryId, input, eventId));
}

// A refusal is not an exception: a 200 reply with "success" other than "true" comes back as a
// normal result, with the reason in message. Only a failed request or an unreadable reply throws.
QCoro::Task<SuccessTextResponse> CategoriesPageService::getCategorydelete(const User& user, const QString& categoryId) {
    return execute(CategoryDeleteRequest(user, categoryId));
}

UpdateParticipantCategoryRequest::UpdateParticipantCategoryRequest(const User& user, const QString& categoryId,
                                                                   const QString& participantUserId,
                                                                   const QString& eventId)
    : NetworkRequest(QStringLiteral("update_participant_category"),
                     signedInForm(user, {{QStringLiteral("category_id"), categoryId},
                                         {QStringLiteral("participant_user_id"), participantUserId},
                                         {QStringLiteral("event_id"), eventId}}),
                     &UpdateParticipantCategoryResponse::fromJson) {}

QCoro::Task<SuccessTextResponse>
CategoriesPageService::getUpdateParticipantCategoryResult(const User& user, const QString& categoryId,
                                                          const QString& participantUserId, const QString& eventId) {
    return execute(UpdateParticipantCategoryRequest(user, categoryId, participantUserId, eventId));
}
