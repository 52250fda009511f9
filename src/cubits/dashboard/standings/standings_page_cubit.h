#pragma once

#include "cubits/dashboard/participant/participant_changes.h"
#include "cubits/dashboard/standings/standings_page_state.h"
#include "cubits/page_cubit.h"
#include "network/service/categories_page_service.h"
#include "network/service/participant_detail_service.h"
#include "network/service/routes_page_service.h"
#include "network/service/secure_storage_service.h"
#include "network/service/standings_page_service.h"

// What the backend asks before it takes a desk registration: whether the
// category may take one more than its seats, whether the e-mail may be
// shared with someone already registered.
enum class DeskQuestion { none, overCapacity, sharedEmail };

// A desk registration's outcome; a refusal the administrator may overrule
// says which question to ask, its "msg" saying why.
struct DeskResult : ChangeResult {
    DeskQuestion question = DeskQuestion::none;
};

// One category's standings, as the backend gives them.
struct CategoryStandings {
    Category category;
    QList<Participant> participants;
};

// The standings page's state holder: the event's categories, the chosen
// category (remembered in the store under "selectedCategory") and its
// standings, and the participant actions the page's handlers carry out.
class StandingsPageCubit : public PageCubit<StandingsPageState> {
    Q_OBJECT
public:
    using InitialState = StandingsPageInitialState;
    using LoadedState = StandingsPageLoadedState;
    using ErrorState = StandingsPageErrorState;

    static inline const QString kStoreKey = QStringLiteral("selectedCategory");
    static inline const QString kNoCategory = QStringLiteral("Add a category first!");

    static std::shared_ptr<StandingsPageCubit> create(QString eventId, std::shared_ptr<AuthenticationCubit> authCubit,
                                                      std::shared_ptr<SecureStorageService> storage);

    const QString& eventId() const { return eventId_; }

    // Loads the categories, the stored selection and its standings; acts
    // only in the initial state. A reload started since makes this load's
    // result stale: it is dropped.
    QCoro::Task<> fetchData();
    // The initial state, then a load nobody waits for.
    void reloadPage();
    // "Refresh" after a failure: reloadPage.
    void reload() { reloadPage(); }
    // In the loaded state, loads the shown category again while the list
    // stays shown: the new standings when they come, else the same list
    // marked as kept after a lost connection. A reload started meanwhile
    // makes its result stale.
    QCoro::Task<> refresh();
    // In the loaded state, the standings of each of its categories, in its
    // order, asked one after the other (the shown list stays as it is). A
    // failed request raises, as does any other state.
    QCoro::Task<QList<CategoryStandings>> allStandings();
    // Stores the choice (waiting for the write), then reloads.
    QCoro::Task<> setSelectedCategory(Category category);

    // The participant's result in this event; a failed request raises.
    QCoro::Task<ParticipantDetail> getParticipantDetails(QString participantId);
    // Done when the backend moved the participant, else refused with the
    // reply's "msg"; a failed request raises.
    QCoro::Task<ChangeResult> changeParticipantsCategory(Category category, QString participantId);
    // What to ask before the participant moves into `category` when it has
    // no seats left, by the event's counts as the backend gives them now;
    // nothing when it has room, no limit, or the counts cannot be had.
    QCoro::Task<std::optional<QString>> fullCategoryQuestion(Category category, QString participantId);
    // The participant's ranking as the backend reports it now, "N/A" when
    // it reports none or the request fails.
    QCoro::Task<QString> currentRanking(QString participantId);
    // Done; refused with the reply's "msg"; or failed with the failure's
    // text. The move, the disqualification and the rejection go into the
    // activity log.
    QCoro::Task<ChangeResult> disqualifyParticipant(QString participantId);
    QCoro::Task<ChangeResult> rejectRoute(QString routeId, QString participantId);
    // Undoes a disqualification, as ParticipantChanges::reinstate; it goes
    // into the activity log.
    QCoro::Task<ChangeResult> reinstateParticipant(QString participantId);

    // Whom a question about a participant names: the name the shown
    // standings (or, for one no longer in them, the details fetched
    // before) give, the category the participant's details last gave (else
    // the shown one), and a route's name from those details (empty when
    // none is known).
    QString participantName(const QString& participantId) const;
    QString participantCategory(const QString& participantId) const;
    QString routeName(const QString& routeId) const;

    static inline const QString kDeskNotOffered = QStringLiteral("This server does not offer desk registration");
    // Signs a walk-in up into `category` and, when done, reloads the
    // standings. Refused with the reply's "msg" (and the question that
    // overrules it, when the backend offers one); failed with the failure's
    // text; unsupported (with kDeskNotOffered) from a backend without the
    // operation. Each attempt goes into the activity log.
    QCoro::Task<DeskResult> registerParticipant(Category category, DeskRegistration registration);

protected:
    void publishFailure(const std::exception& error) override;

private:
    StandingsPageCubit(QString eventId, std::shared_ptr<AuthenticationCubit> authCubit,
                       std::shared_ptr<SecureStorageService> storage);

    QCoro::Task<Category> storedSelection(QList<Category> categories);
    // How the activity log names the participant.
    QString participantText(const QString& participantId) const;
    // The steps of a load holding `ticket`.
    QCoro::Task<> loadStandings(User user, LoadTicket ticket);

    QString eventId_;
    std::shared_ptr<SecureStorageService> storage_;
    std::shared_ptr<StandingsPageService> standings_ = std::make_shared<StandingsPageService>();
    std::shared_ptr<ParticipantDetailService> details_ = std::make_shared<ParticipantDetailService>();
    std::shared_ptr<CategoriesPageService> categories_ = std::make_shared<CategoriesPageService>();
    // The participant actions, shared with the milestones reached page.
    std::shared_ptr<ParticipantChanges> changes_;
};
