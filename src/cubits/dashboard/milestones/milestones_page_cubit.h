#pragma once

#include "cubits/dashboard/milestones/milestones_page_state.h"
#include "cubits/row_edit.h"
#include "network/service/milestone_page_service.h"

// The milestones page's state holder: loads the event's milestones and the
// rule kinds, and carries out the table's row switching, "New", rule
// choice, saves and deletes.
class MilestonesPageCubit
    : public RowEditCubit<MilestonesPageState, MilestonesPageInitialState, MilestonesPageLoadingState,
                          MilestonesPageLoadedState, MilestonesPageErrorState> {
    Q_OBJECT
public:
    static std::shared_ptr<MilestonesPageCubit> create(QString eventId, std::shared_ptr<AuthenticationCubit> authCubit,
                                                       std::shared_ptr<MilestonePageService> service = {});

    // Loads the milestones, then the rule kinds; acts only in the initial
    // state, once however often it is called there.
    QCoro::Task<> fetchData();
    // The initial state for the event, then a load nobody waits for.
    void relodePage(QString eventId);
    // Appends the milestone the backend creates, in edit; only when loaded.
    QCoro::Task<> addNewMilestones();
    // Gives row `row` the first rule kind named `name`, as a new record with
    // its parameter capped for that kind, in new lists, so the table redraws
    // at once (no loading state between). Only when loaded; an unknown name
    // or row changes nothing.
    void updateMilestoneTypeIdByName(int row, const QString& name);
    // Caps the parameter in place for the rule kind
    // (MilestoneType::cappedParameter). Returns `milestone`.
    static Milestone& validateMilestoneParameter(Milestone& milestone);
    // Caps the parameter of the table's own record (which then shows the
    // cap), then sends its four values. Publishes nothing.
    QCoro::Task<ChangeResult> saveMilestone(Milestone& milestone);
    // Publishes nothing; the screen reloads after a delete that was done.
    QCoro::Task<ChangeResult> deleteMilestones(QString milestoneId);

    // The table's operations.
    void reload() override { relodePage(eventId_); }
    QCoro::Task<ChangeResult> saveRecord(Milestone& milestone) override { return saveMilestone(milestone); }
    QCoro::Task<ChangeResult> deleteRecord(QString id) override { return deleteMilestones(std::move(id)); }

protected:
    void publishFailure(const std::exception& error) override;

private:
    MilestonesPageCubit(QString eventId, std::shared_ptr<AuthenticationCubit> authCubit,
                        std::shared_ptr<MilestonePageService> service);

    QCoro::Task<ChangeResult> sendMilestone(Milestone milestone);

    // What an error state reloads.
    QString eventId_;
    std::shared_ptr<MilestonePageService> service_;
};
