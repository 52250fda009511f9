#include "cubits/dashboard/milestones/milestones_page_cubit.h"

#include <algorithm>

MilestonesPageCubit::MilestonesPageCubit(QString eventId, std::shared_ptr<AuthenticationCubit> authCubit,
                                         std::shared_ptr<MilestonePageService> service)
    : RowEditCubit(MilestonesPageInitialState{eventId}, std::move(authCubit)), eventId_(eventId),
      service_(service ? std::move(service) : std::make_shared<MilestonePageService>()) {}

std::shared_ptr<MilestonesPageCubit> MilestonesPageCubit::create(QString eventId,
                                                                 std::shared_ptr<AuthenticationCubit> authCubit,
                                                                 std::shared_ptr<MilestonePageService> service) {
    return std::shared_ptr<MilestonesPageCubit>(
        new MilestonesPageCubit(std::move(eventId), std::move(authCubit), std::move(service)));
}

void MilestonesPageCubit::publishFailure(const std::exception& error) {
    emitState(MilestonesPageErrorState{errorText(error), eventId_});
}

QCoro::Task<> MilestonesPageCubit::fetchData() {
    auto self = sharedFromThis<MilestonesPageCubit>();
    // Only the first load of the page loads.
    const auto* initial = as<MilestonesPageInitialState>();
    if (!initial)
        co_return;
    const MilestonesPageInitialState start = *initial;
    eventId_ = start.eventId;
    const std::function<QCoro::Task<MilestonesPageLoadedState>(const User&)> load =
        [&](const User& user) -> QCoro::Task<MilestonesPageLoadedState> {
        QList<Milestone> milestones = co_await service_->getMilestonesService(user, start.eventId);
        QList<MilestoneType> types = co_await service_->getMilestoneTypesService(user);
        co_return MilestonesPageLoadedState{EditableRows<Milestone>(std::move(milestones)), start.eventId,
                                            std::move(types)};
    };
    co_await loadTable("loading the milestones", load);
}

// The name (sic) is the one the system is built to; it stays.
void MilestonesPageCubit::relodePage(QString eventId) {
    supersedeLoads();
    emitState(MilestonesPageInitialState{std::move(eventId)});
    fetchData();
}

QCoro::Task<> MilestonesPageCubit::addNewMilestones() {
    auto self = sharedFromThis<MilestonesPageCubit>();
    const std::function<QCoro::Task<Milestone>(const User&, const MilestonesPageLoadedState&)> create =
        [this](const User& user, const MilestonesPageLoadedState& loaded) {
            eventId_ = loaded.eventId;
            return service_->addMilestoneService(user, loaded.eventId);
        };
    co_await appendCreated("adding a milestone", create);
}

// Matches the name exactly, upper and lower case included, and leaves the state alone when the row
// or name is not found.
void MilestonesPageCubit::updateMilestoneTypeIdByName(int row, const QString& name) {
    const auto* loaded = as<MilestonesPageLoadedState>();
    if (!loaded || !loaded->rows.contains(row))
        return;
    const auto type = std::find_if(loaded->milestoneTypes.begin(), loaded->milestoneTypes.end(),
                                   [&](const MilestoneType& t) { return t.name == name; });
    if (type == loaded->milestoneTypes.end())
        return;
    MilestonesPageLoadedState next = *loaded;
    // Detached before the record is written, so the change lands in new lists and not in those of
    // the state still shown.
    next.rows = loaded->rows.detached();
    Milestone changed = next.milestones()[row].copyWith(type->id);
    // Capped after the new kind is set, because the limit follows the kind: a parameter of "500"
    // moved from kind "1" to kind "2" becomes "99".
    validateMilestoneParameter(changed);
    next.milestones()[row] = std::move(changed);
    emitState(std::move(next));
}

Milestone& MilestonesPageCubit::validateMilestoneParameter(Milestone& milestone) {
    milestone.parameter = MilestoneType::cappedParameter(milestone.milestoneTypeId, milestone.parameter);
    return milestone;
}

QCoro::Task<ChangeResult> MilestonesPageCubit::saveMilestone(Milestone& milestone) {
    // Not a coroutine: the table's record is capped here, before anything
    // waits, and only a copy travels on.
    validateMilestoneParameter(milestone);
    // The copy is made as the call is entered, so the caller's reference need not outlive this
    // function.
    return sendMilestone(milestone);
}

// Taking the record by value keeps it in this coroutine's frame, where `send` can refer to it
// until the request ends.
QCoro::Task<ChangeResult> MilestonesPageCubit::sendMilestone(Milestone milestone) {
    auto self = sharedFromThis<MilestonesPageCubit>();
    const std::function<QCoro::Task<SuccessTextResponse>(const User&)> send = [&](const User& user) {
        return service_->saveMilestoneService(user, milestone);
    };
    co_return co_await attemptChange("saving a milestone", send);
}

// Also serves deleteRecord, the hook overridden for the row-editing base. The id is taken by value
// because `send` refers to it across the wait.
QCoro::Task<ChangeResult> MilestonesPageCubit::deleteMilestones(QString milestoneId) {
    auto self = sharedFromThis<MilestonesPageCubit>();
    const std::function<QCoro::Task<SuccessTextResponse>(const User&)> send = [&](const User& user) {
        return service_->deleteMilestoneService(user, milestoneId);
    };
    co_return co_await attemptChange("deleting a milestone", send);
}
