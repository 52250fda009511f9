#pragma once

#include "cubits/dashboard/general/general_page_state.h"
#include "cubits/page_cubit.h"
#include "network/service/general_page_service.h"

#include <functional>

class SecureStorageService;

// The event settings page's state holder: the full event, the scoring types,
// saving, and the badge picture (gallery, upload, clearing).
class GeneralPageCubit : public PageCubit<GeneralPageState> {
    Q_OBJECT
public:
    static inline const QString serverNotResponding = QStringLiteral("We are sorry,\n our server is not responding");
    static inline const QString uploadFailed = QStringLiteral("An error occurred during upload.");
    static inline const QString noFileSelected = QStringLiteral("No file was selected.");

    static std::shared_ptr<GeneralPageCubit> create(QString eventId, std::shared_ptr<AuthenticationCubit> authCubit,
                                                    std::shared_ptr<SecureStorageService> storage,
                                                    std::shared_ptr<GeneralPageService> service = {});

    // Loads the page; acts only in the initial state, once however often it
    // is called there. `eventId` names the event in an error state.
    QCoro::Task<> fetchData(QString eventId);
    // The same for the event of the initial state.
    QCoro::Task<> fetchData() {
        const auto* initial = as<GeneralPageInitialState>();
        return fetchData(initial ? initial->eventId : failedEventId_);
    }
    void reloadPage(QString eventId);
    // Sends the form; a refusal comes with the reply's "msg". The page stays
    // as it is in every case.
    QCoro::Task<ChangeResult> saveEventDetails();
    // Whether the form holds something the backend does not have yet: it
    // differs from what was loaded or last saved.
    bool hasUnsavedEdits() const;
    void updateSelectedScoringType(ScoringTypePtr scoringType);
    void updateRequiresCheckIn(QString value);

    // The names of the badges on the backend.
    QCoro::Task<QStringList> fetchBadges();
    void setBadge(QString name);
    void clearImage();
    // Asks `chooseFile` for a picture (a path, or "" when the user cancels),
    // uploads it and makes it the badge. The text to show the user (on a
    // refusal the reply's "msg", on a failure its text; the form stays as
    // it was); nothing outside the loaded state. `chooseFile` is called before the first wait
    // and not kept (taken by reference: GCC 12 destroys a std::function
    // argument made in a coroutine call twice).
    QCoro::Task<std::optional<QString>> pickFiles(const std::function<QString()>& chooseFile);

protected:
    void publishFailure(const std::exception& error) override;

private:
    GeneralPageCubit(QString eventId, std::shared_ptr<AuthenticationCubit> authCubit,
                     std::shared_ptr<SecureStorageService> storage, std::shared_ptr<GeneralPageService> service);

    // The loading state, then `next`: for changes the comparison leaves out.
    void republish(GeneralPageLoadedState next);

    QString failedEventId_; // the event id an error state names
    // The values the backend holds as far as this page knows: as loaded, or
    // as last saved.
    std::optional<GeneralPageValues> savedValues_;
    std::shared_ptr<SecureStorageService> storage_;
    std::shared_ptr<GeneralPageService> service_;
};
