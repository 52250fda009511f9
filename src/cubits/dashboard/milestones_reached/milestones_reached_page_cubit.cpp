#include "cubits/dashboard/milestones_reached/milestones_reached_page_cubit.h"

#include "activity/activity_log.h"
#include "network/network_errors.h"

MilestonesReachedPageCubit::MilestonesReachedPageCubit(QString eventId, EventDetails eventDetails,
                                                       std::shared_ptr<AuthenticationCubit> authCubit)
    : PageCubit(MilestonesReachedPageInitialState{eventId, eventDetails, Milestone{}}, std::move(authCubit)),
      loading_{std::move(eventId), std::move(eventDetails), Milestone{}},
      changes_(std::make_shared<ParticipantChanges>(authCubit_)) {}

std::shared_ptr<MilestonesReachedPageCubit>
MilestonesReachedPageCubit::create(QString eventId, EventDetails eventDetails,
                                   std::shared_ptr<AuthenticationCubit> authCubit) {
    return std::shared_ptr<MilestonesReachedPageCubit>(
        new MilestonesReachedPageCubit(std::move(eventId), std::move(eventDetails), std::move(authCubit)));
}

void MilestonesReachedPageCubit::publishFailure(const std::exception& error) {
    emitState(
        MilestonesReachedPageErrorState{loading_.eventId, loading_.eventDetails, errorText(error), loading_.milestone});
}

QCoro::Task<> MilestonesReachedPageCubit::fetchData() {
    auto self = sharedFromThis<MilestonesReachedPageCubit>();
    const auto* initial = as<MilestonesReachedPageInitialState>();
    if (!initial)
        co_return;
    const MilestonesReachedPageInitialState start = *initial;
    loading_ = start;
    const std::optional<LoadTicket> ticket = startLoad();
    if (!ticket)
        co_return;
    const LoadTicket current = *ticket;
    co_await guardedLoad("loading the milestones reached", current,
                         [&](const User& user) -> QCoro::Task<> { co_await loadReached(user, start, current); });
}

QCoro::Task<> MilestonesReachedPageCubit::loadReached(User user, MilestonesReachedPageInitialState start,
                                                      LoadTicket ticket) {
    auto self = sharedFromThis<MilestonesReachedPageCubit>();
    QList<Milestone> milestones = co_await milestones_->getMilestonesService(user, start.eventId);
    if (!isCurrent(ticket))
        co_return;
    if (milestones.isEmpty()) {
        emitState(
            MilestonesReachedPageErrorState{start.eventId, start.eventDetails, kNoMilestone, start.milestone, true});
        co_return;
    }
    QList<Category> categories = co_await categories_->getMyCategoriesList(user, start.eventId);
    if (!isCurrent(ticket))
        co_return;
    if (categories.isEmpty()) {
        emitState(
            MilestonesReachedPageErrorState{start.eventId, start.eventDetails, kNoCategory, start.milestone, true});
        co_return;
    }
    const Milestone selected = start.milestone.id.isEmpty() ? milestones.first() : start.milestone;
    QList<MilestoneStanding> standings = co_await reached_->getMilestoneStandings(user, start.eventId, selected.id);
    if (!isCurrent(ticket))
        co_return;
    emitState(MilestonesReachedPageLoadedState{start.eventDetails, start.eventId, selected, std::move(milestones),
                                               std::move(standings), std::move(categories), ResultsFreshness::now()});
}

QCoro::Task<> MilestonesReachedPageCubit::refresh() {
    auto self = sharedFromThis<MilestonesReachedPageCubit>();
    const auto* loaded = as<MilestonesReachedPageLoadedState>();
    if (!loaded)
        co_return;
    const MilestonesReachedPageInitialState start{loaded->eventId, loaded->eventDetails, loaded->milestone};
    const LoadTicket ticket = supersedeLoads();
    try {
        co_await loadReached(authCubit_->getUser(), start, ticket);
    } catch (const std::exception& error) {
        // Written out: a reload by itself keeps the list, marked.
        qDebug().noquote() << "refreshing the milestones reached failed:" << errorText(error);
        const auto* shown = as<MilestonesReachedPageLoadedState>();
        if (!isCurrent(ticket) || !shown)
            co_return;
        MilestonesReachedPageLoadedState kept = *shown;
        kept.freshness.connectionLost = true;
        emitState(std::move(kept));
    }
}

void MilestonesReachedPageCubit::restart(MilestonesReachedPageInitialState start) {
    supersedeLoads();
    emitState(std::move(start));
    fetchData();
}

void MilestonesReachedPageCubit::setSelectedMilestone(Milestone milestone) {
    const auto* loaded = as<MilestonesReachedPageLoadedState>();
    if (!loaded)
        return;
    restart(MilestonesReachedPageInitialState{loaded->eventId, loaded->eventDetails, std::move(milestone)});
}

void MilestonesReachedPageCubit::reloadPage() {
    if (const auto* loaded = as<MilestonesReachedPageLoadedState>())
        setSelectedMilestone(loaded->milestone);
}

void MilestonesReachedPageCubit::reload() {
    const auto* error = as<MilestonesReachedPageErrorState>();
    if (!error)
        return;
    restart(MilestonesReachedPageInitialState{error->eventId, error->eventDetails, error->milestone});
}

QCoro::Task<ParticipantDetail> MilestonesReachedPageCubit::getParticipantDetails(QString participantId) {
    auto self = sharedFromThis<MilestonesReachedPageCubit>();
    const auto* loaded = as<MilestonesReachedPageLoadedState>();
    if (!loaded)
        throw AppError(QStringLiteral("State is not loaded"));
    const QString eventId = loaded->eventId;
    changes_->rememberName(participantId, participantName(participantId));
    co_return co_await changes_->details(eventId, participantId);
}

QCoro::Task<ChangeResult> MilestonesReachedPageCubit::changeParticipantsCategory(Category category,
                                                                                 QString participantId) {
    auto self = sharedFromThis<MilestonesReachedPageCubit>();
    const QString who = participantText(participantId);
    const QString eventId = loading_.eventId;
    co_return co_await changes_->move(eventId, category, participantId, who, QString());
}

QCoro::Task<std::optional<QString>> MilestonesReachedPageCubit::fullCategoryQuestion(Category category,
                                                                                     QString participantId) {
    auto self = sharedFromThis<MilestonesReachedPageCubit>();
    const QString name = participantName(participantId);
    const QString eventId = loading_.eventId;
    co_return co_await changes_->fullCategoryQuestion(eventId, category, name);
}

QString MilestonesReachedPageCubit::participantName(const QString& participantId) const {
    if (const auto* loaded = as<MilestonesReachedPageLoadedState>())
        for (const MilestoneStanding& standing : loaded->standings)
            if (standing.userId == participantId)
                return standing.participantName;
    return changes_->knownName(participantId);
}

QString MilestonesReachedPageCubit::participantCategory(const QString& participantId) const {
    return changes_->notes().categoryOf(participantId);
}

QString MilestonesReachedPageCubit::routeName(const QString& routeId) const {
    return changes_->notes().routeName(routeId);
}

QString MilestonesReachedPageCubit::participantText(const QString& participantId) const {
    return activityParticipant(participantName(participantId), participantId);
}

QCoro::Task<QString> MilestonesReachedPageCubit::currentRanking(QString participantId) {
    auto self = sharedFromThis<MilestonesReachedPageCubit>();
    const auto* loaded = as<MilestonesReachedPageLoadedState>();
    if (!loaded)
        co_return QStringLiteral("N/A");
    const QString eventId = loaded->eventId;
    co_return co_await changes_->ranking(eventId, participantId);
}

QCoro::Task<ChangeResult> MilestonesReachedPageCubit::disqualifyParticipant(QString participantId, QString eventId) {
    auto self = sharedFromThis<MilestonesReachedPageCubit>();
    const QString who = participantText(participantId);
    co_return co_await changes_->disqualify(eventId, participantId, who);
}

QCoro::Task<ChangeResult> MilestonesReachedPageCubit::reinstateParticipant(QString participantId, QString eventId) {
    auto self = sharedFromThis<MilestonesReachedPageCubit>();
    const QString who = participantText(participantId);
    co_return co_await changes_->reinstate(eventId, participantId, who);
}

QCoro::Task<ChangeResult> MilestonesReachedPageCubit::rejectRoute(QString routeId, QString participantId) {
    auto self = sharedFromThis<MilestonesReachedPageCubit>();
    const QString who = participantText(participantId);
    const QString eventId = loading_.eventId;
    co_return co_await changes_->reject(eventId, routeId, participantId, who);
}
