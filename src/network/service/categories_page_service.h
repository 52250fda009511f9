#pragma once

#include "BO/category.h"
#include "BO/user.h"
#include "network/service/base_service.h"

// Reply records of the category operations.
struct GetCategoriesResponse {
    QList<Category> data;
    static GetCategoriesResponse fromJson(const QJsonObject& json);
};
struct AddCategoryResponse {
    Category data;
    static AddCategoryResponse fromJson(const QJsonObject& json);
};
using SaveCategoryResponse = SuccessTextResponse;
using DeleteCategoryResponse = SuccessTextResponse;

class GetCategoriesListRequest : public NetworkRequest<GetCategoriesResponse> {
public:
    GetCategoriesListRequest(const User& user, const QString& eventId);
};
class AddCategoryRequest : public NetworkRequest<AddCategoryResponse> {
public:
    AddCategoryRequest(const User& user, const QString& eventId);
};
// The category's texts as typed into its row.
struct CategoryInput {
    QString name;
    QString description;
    QString fee;
    QString seats;
};
// The form names "id" twice, third and seventh, both with the category's
// identifier; the form keeps one value per name at its first position.
class CategorySaveRequest : public NetworkRequest<SaveCategoryResponse> {
public:
    CategorySaveRequest(const User& user, const QString& categoryId, const CategoryInput& input,
                        const QString& eventId);
};
using UpdateParticipantCategoryResponse = SuccessTextResponse;
class UpdateParticipantCategoryRequest : public NetworkRequest<UpdateParticipantCategoryResponse> {
public:
    UpdateParticipantCategoryRequest(const User& user, const QString& categoryId, const QString& participantUserId,
                                     const QString& eventId);
};
class CategoryDeleteRequest : public NetworkRequest<DeleteCategoryResponse> {
public:
    CategoryDeleteRequest(const User& user, const QString& categoryId);
};

// An event's category operations. A failed request raises the failure of
// its BaseService; nothing is caught here.
class CategoriesPageService : public BaseService {
public:
    using BaseService::BaseService;

    // The event's categories, in the order of the reply.
    QCoro::Task<QList<Category>> getMyCategoriesList(const User& user, const QString& eventId);
    // A new category the backend creates for the event.
    QCoro::Task<Category> getAddCategory(const User& user, const QString& eventId);
    // The reply's "success" text and "msg".
    QCoro::Task<SuccessTextResponse> getSaveCategory(const User& user, const QString& categoryId,
                                                     const CategoryInput& input, const QString& eventId);
    // getCategorydelete, like the other get... names here, is the name we build to; keep its spelling.
    QCoro::Task<SuccessTextResponse> getCategorydelete(const User& user, const QString& categoryId);
    // Moves a participant to another category: the reply's "success" text
    // and "msg". It lives here, not with the participants, because the
    // operation is named and built as one of the category service's.
    QCoro::Task<SuccessTextResponse> getUpdateParticipantCategoryResult(const User& user, const QString& categoryId,
                                                                        const QString& participantUserId,
                                                                        const QString& eventId);
};
