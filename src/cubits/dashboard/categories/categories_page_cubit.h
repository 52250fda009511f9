#pragma once

#include "cubits/dashboard/categories/categories_page_state.h"
#include "cubits/row_edit.h"
#include "network/service/categories_page_service.h"

// The categories page's state holder: loads the event's categories and
// carries out the table's row switching, "New", saves and deletes.
class CategoriesPageCubit
    : public RowEditCubit<CategoriesPageState, CategoriesPageInitialState, CategoriesPageLoadingState,
                          CategoriesPageLoadedState, CategoriesPageErrorState> {
    Q_OBJECT
public:
    static std::shared_ptr<CategoriesPageCubit> create(QString eventId, std::shared_ptr<AuthenticationCubit> authCubit,
                                                       std::shared_ptr<CategoriesPageService> service = {});

    // Loads the categories; acts only in the initial state, once however
    // often it is called there.
    QCoro::Task<> fetchData();
    // The initial state for `eventId`, then a load nobody waits for.
    void reloadPage(QString eventId);
    // Appends the category the backend creates, in edit; only when loaded.
    QCoro::Task<> addNewCategory();
    // Sends the typed texts with the category's own identifier and event.
    // Publishes nothing.
    QCoro::Task<ChangeResult> saveCategory(Category category, CategoryInput input);
    // Publishes nothing; the screen reloads after a delete that was done.
    QCoro::Task<ChangeResult> deleteCategory(QString categoryId);

    // The table's operations: the category's own texts as typed into it.
    void reload() override { reloadPage(eventId_); }
    QCoro::Task<ChangeResult> saveRecord(Category& category) override;
    QCoro::Task<ChangeResult> deleteRecord(QString id) override { return deleteCategory(std::move(id)); }

protected:
    void publishFailure(const std::exception& error) override;

private:
    CategoriesPageCubit(QString eventId, std::shared_ptr<AuthenticationCubit> authCubit,
                        std::shared_ptr<CategoriesPageService> service);

    QString eventId_; // the event an error state reloads
    std::shared_ptr<CategoriesPageService> service_;
};
