#include "cubits/dashboard/categories/categories_page_cubit.h"

// The base is initialised before the members, so the initial state gets its copy of eventId before
// the string is moved into eventId_. A null service is replaced by a default one.
CategoriesPageCubit::CategoriesPageCubit(QString eventId, std::shared_ptr<AuthenticationCubit> authCubit,
                                         std::shared_ptr<CategoriesPageService> service)
    : RowEditCubit(CategoriesPageInitialState{eventId}, std::move(authCubit)), eventId_(std::move(eventId)),
      service_(service ? std::move(service) : std::make_shared<CategoriesPageService>()) {}

std::shared_ptr<CategoriesPageCubit> CategoriesPageCubit::create(QString eventId,
                                                                 std::shared_ptr<AuthenticationCubit> authCubit,
                                                                 std::shared_ptr<CategoriesPageService> service) {
    return std::shared_ptr<CategoriesPageCubit>(
        new CategoriesPageCubit(std::move(eventId), std::move(authCubit), std::move(service)));
}

void CategoriesPageCubit::publishFailure(const std::exception& error) {
    emitState(CategoriesPageErrorState{errorText(error), eventId_});
}

QCoro::Task<> CategoriesPageCubit::fetchData() {
    auto self = sharedFromThis<CategoriesPageCubit>();
    // Only the first load of the page loads.
    const auto* initial = as<CategoriesPageInitialState>();
    if (!initial)
        co_return;
    const QString eventId = initial->eventId;
    eventId_ = eventId;
    const std::function<QCoro::Task<CategoriesPageLoadedState>(const User&)> load =
        [&](const User& user) -> QCoro::Task<CategoriesPageLoadedState> {
        // The event's categories.
        QList<Category> categories = co_await service_->getMyCategoriesList(user, eventId);
        // Shown in read, in the backend's order.
        co_return CategoriesPageLoadedState{eventId, EditableRows<Category>(std::move(categories))};
    };
    co_await loadTable("loading the categories", load);
}

void CategoriesPageCubit::reloadPage(QString eventId) {
    supersedeLoads();
    emitState(CategoriesPageInitialState{eventId});
    fetchData();
}

QCoro::Task<> CategoriesPageCubit::addNewCategory() {
    auto self = sharedFromThis<CategoriesPageCubit>();
    const std::function<QCoro::Task<Category>(const User&, const CategoriesPageLoadedState&)> create =
        [this](const User& user, const CategoriesPageLoadedState& loaded) {
            // Keeps the error state's event in step with the page the add was started from.
            eventId_ = loaded.eventId;
            return service_->getAddCategory(user, loaded.eventId);
        };
    co_await appendCreated("adding a category", create);
}

QCoro::Task<ChangeResult> CategoriesPageCubit::saveCategory(Category category, CategoryInput input) {
    auto self = sharedFromThis<CategoriesPageCubit>();
    // `category` and `input` are by-value parameters, so the references captured here stay valid
    // while the request runs, even if the caller's own objects are gone.
    const std::function<QCoro::Task<SuccessTextResponse>(const User&)> send = [&](const User& user) {
        return service_->getSaveCategory(user, category.id, input, category.eventId);
    };
    co_return co_await attemptChange("saving a category", send);
}

QCoro::Task<ChangeResult> CategoriesPageCubit::saveRecord(Category& category) {
    const CategoryInput typed{category.name, category.description, category.fee, category.seats};
    return saveCategory(category, typed);
}

QCoro::Task<ChangeResult> CategoriesPageCubit::deleteCategory(QString categoryId) {
    auto self = sharedFromThis<CategoriesPageCubit>();
    const std::function<QCoro::Task<SuccessTextResponse>(const User&)> send = [&](const User& user) {
        return service_->getCategorydelete(user, categoryId);
    };
    co_return co_await attemptChange("deleting a category", send);
}
