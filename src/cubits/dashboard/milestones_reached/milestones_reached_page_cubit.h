#pragma once

#include "cubits/dashboard/milestones_reached/milestones_reached_page_state.h"
#include "cubits/dashboard/participant/participant_changes.h"
#include "cubits/page_cubit.h"
#include "network/service/categories_page_service.h"
#include "network/service/milestone_page_service.h"
#include "network/service/milestones_reached_page_service.h"
#include "network/service/participant_detail_service.h"
#include "network/service/routes_page_service.h"

// The milestones reached page's state holder: the event's milestones and
// categories, who reached the selected milestone, and the participant
// actions the page's handlers carry out. The selection is not stored: a new
// holder starts on the event's first milestone.
class MilestonesReachedPageCubit : public PageCubit<MilestonesReachedPageState> {
    Q_OBJECT
public:
    using InitialState = MilestonesReachedPageInitialState;
    using LoadedState = MilestonesReachedPageLoadedState;
    using ErrorState = MilestonesReachedPageErrorState;

    static inline const QString kNoMilestone = QStringLiteral("Add a milestone first!");
    static inline const QString kNoCategory = QStringLiteral("Add a categories first!");

    static std::shared_ptr<MilestonesReachedPageCubit> create(QString eventId, EventDetails eventDetails,
                                                              std::shared_ptr<AuthenticationCubit> authCubit);

    const QString& eventId() const { return loading_.eventId; }

    // Loads milestones, categories and the selected milestone's standings;
    // acts only in the initial state. A load overtaken by a newer selection
    // or reload is dropped.
    QCoro::Task<> fetchData();
    // In the loaded state: the initial state with `milestone`, then a load
    // nobody waits for. Nothing in another state.
    void setSelectedMilestone(Milestone milestone);
    // The loaded milestone's standings again (setSelectedMilestone with it).
    void reloadPage();
    // "Refresh" after a failure: loads the milestone it was loading again.
    void reload();
    // In the loaded state, loads the shown milestone again while the list
    // stays shown: the new list when it comes, else the same list marked as
    // kept after a lost connection. A reload or another selection started
    // meanwhile makes its result stale.
    QCoro::Task<> refresh();

    // In the loaded state the participant's result in this event; otherwise,
    // and on a failed request, it raises.
    QCoro::Task<ParticipantDetail> getParticipantDetails(QString participantId);
    // Done when the backend moved the participant, else refused with the
    // reply's "msg"; a failed request raises.
    QCoro::Task<ChangeResult> changeParticipantsCategory(Category category, QString participantId);
    // What to ask before the participant moves into a full `category`
    // (ParticipantChanges::fullCategoryQuestion).
    QCoro::Task<std::optional<QString>> fullCategoryQuestion(Category category, QString participantId);
    // In the loaded state the participant's ranking as the backend reports
    // it now; "N/A" when none, in another state or on a failed request.
    QCoro::Task<QString> currentRanking(QString participantId);
    // Done; refused with the reply's "msg"; or failed with the failure's
    // text.
    QCoro::Task<ChangeResult> disqualifyParticipant(QString participantId, QString eventId);
    QCoro::Task<ChangeResult> rejectRoute(QString routeId, QString participantId);
    // Undoes a disqualification in `eventId`, as ParticipantChanges::reinstate.
    QCoro::Task<ChangeResult> reinstateParticipant(QString participantId, QString eventId);

    // Whom a question about a participant names: the name the shown list
    // (or, for one no longer in it, the details fetched before) gives, the category and a route's name as the
    // participant's details last gave them (empty when not known).
    QString participantName(const QString& participantId) const;
    QString participantCategory(const QString& participantId) const;
    QString routeName(const QString& routeId) const;

protected:
    void publishFailure(const std::exception& error) override;

private:
    MilestonesReachedPageCubit(QString eventId, EventDetails eventDetails,
                               std::shared_ptr<AuthenticationCubit> authCubit);

    void restart(MilestonesReachedPageInitialState start);
    // How the activity log names the participant.
    QString participantText(const QString& participantId) const;

    // The steps of a load of `start` holding `ticket`.
    QCoro::Task<> loadReached(User user, MilestonesReachedPageInitialState start, LoadTicket ticket);

    // What the error state of a failed load carries.
    MilestonesReachedPageInitialState loading_;
    std::shared_ptr<MilestonePageService> milestones_ = std::make_shared<MilestonePageService>();
    std::shared_ptr<MilestonesReachedPageService> reached_ = std::make_shared<MilestonesReachedPageService>();
    std::shared_ptr<CategoriesPageService> categories_ = std::make_shared<CategoriesPageService>();
    // The participant actions, shared with the standings page.
    std::shared_ptr<ParticipantChanges> changes_;
};
