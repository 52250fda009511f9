#include "cubits/dashboard/dashboard_home/dashboard_home_page_cubit.h"

#include "activity/activity_log.h"

DashboardHomePageCubit::DashboardHomePageCubit(QString eventId, std::shared_ptr<AuthenticationCubit> authCubit,
                                               std::shared_ptr<DashboardHomePageService> service)
    : PageCubit(DashboardHomePageInitialState{eventId}, std::move(authCubit)), eventId_(std::move(eventId)),
      service_(service ? std::move(service) : std::make_shared<DashboardHomePageService>()) {}

std::shared_ptr<DashboardHomePageCubit>
DashboardHomePageCubit::create(QString eventId, std::shared_ptr<AuthenticationCubit> authCubit,
                               std::shared_ptr<DashboardHomePageService> service) {
    return std::shared_ptr<DashboardHomePageCubit>(
        new DashboardHomePageCubit(std::move(eventId), std::move(authCubit), std::move(service)));
}

void DashboardHomePageCubit::publishFailure(const std::exception& error) {
    emitState(DashboardHomePageErrorState{eventId_, errorText(error)});
}

QCoro::Task<> DashboardHomePageCubit::fetchData() {
    auto self = sharedFromThis<DashboardHomePageCubit>();
    co_await guarded("loading the event summary", [&](const User& user) -> QCoro::Task<> {
        const auto* initial = as<DashboardHomePageInitialState>();
        if (!initial)
            co_return;
        const QString eventId = initial->eventId;
        EventDetails details = co_await service_->getEventDetailData(user, eventId);
        emitState(DashboardHomePageLoadedState{true, DashboardMenuItem::dashboard, std::move(details), eventId});
    });
}

void DashboardHomePageCubit::reloadPage() {
    emitState(DashboardHomePageInitialState{eventId_});
    fetchData();
}

void DashboardHomePageCubit::changeMenuStatus(bool isMenuOpen) {
    const auto* loaded = as<DashboardHomePageLoadedState>();
    if (!loaded)
        return;
    emitState(
        DashboardHomePageLoadedState{!isMenuOpen, loaded->selectedMenuItem, loaded->eventDetails, loaded->eventId});
}

void DashboardHomePageCubit::eventSaved(const QString& name, const QDateTime& start, const QDateTime& end) {
    const auto* loaded = as<DashboardHomePageLoadedState>();
    if (!loaded)
        return;
    DashboardHomePageLoadedState next = *loaded;
    next.eventDetails.name = name;
    if (start.isValid())
        next.eventDetails.startDate = start;
    if (end.isValid())
        next.eventDetails.endDate = end;
    emitState(std::move(next));
}

void DashboardHomePageCubit::changeSelectedMenuItem(DashboardMenuItem item, EventDetails eventDetails,
                                                    QString eventId) {
    emitState(DashboardHomePageLoadedState{true, item, std::move(eventDetails), std::move(eventId)});
}

QCoro::Task<> DashboardHomePageCubit::changePublishedStatus() {
    auto self = sharedFromThis<DashboardHomePageCubit>();
    const auto* loaded = as<DashboardHomePageLoadedState>();
    if (!loaded)
        co_return;
    const QString eventId = loaded->eventId;
    const QString status =
        loaded->eventDetails.published == QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("0");
    emitState(DashboardHomePageInitialState{eventId});
    // The answer is not shown: the summary loaded next shows what the backend holds.
    const std::function<QCoro::Task<bool>(const User&)> ask = [&](const User& user) {
        std::function<QCoro::Task<bool>()> publish = [service = service_, user, eventId, status] {
            return service->getPublishEventresp(user, eventId, status);
        };
        ActivityRecord record = activityRecord(
            user, eventId, status == QLatin1String("1") ? QStringLiteral("Publish") : QStringLiteral("Unpublish"));
        return recordedAttempt(ActivityLog::instance(), std::move(record), std::move(publish));
    };
    co_await answerOrFalse("publishing the event", ask);
    co_await fetchData();
}

QCoro::Task<bool> DashboardHomePageCubit::recalculateEvent() {
    auto self = sharedFromThis<DashboardHomePageCubit>();
    const std::function<QCoro::Task<bool>(const User&)> ask = [&](const User& user) {
        std::function<QCoro::Task<bool>()> recalculate = [service = service_, user, eventId = eventId_] {
            return service->getRecalculateScoresResp(user, eventId);
        };
        ActivityRecord record = activityRecord(user, eventId_, QStringLiteral("Recalculate"));
        return recordedAttempt(ActivityLog::instance(), std::move(record), std::move(recalculate));
    };
    const bool done = co_await answerOrFalse("recalculating the event", ask);
    co_return done;
}

QCoro::Task<ChangeResult> DashboardHomePageCubit::deleteEvent(QString eventId) {
    auto self = sharedFromThis<DashboardHomePageCubit>();
    const auto said = std::make_shared<QString>();
    const std::function<QCoro::Task<bool>(const User&)> ask = [&](const User& user) {
        std::function<QCoro::Task<bool>()> remove = [service = service_, user, eventId, said] {
            return acceptedSuccess(service->getEventdelete(user, eventId), said);
        };
        ActivityRecord record = activityRecord(user, eventId, QStringLiteral("Delete event"));
        std::function<QString()> why = [said] { return *said; };
        return recordedAttempt(ActivityLog::instance(), std::move(record), std::move(remove), std::move(why));
    };
    co_return co_await changeOutcome("deleting the event", ask, said);
}

User DashboardHomePageCubit::getUserData() const {
    return authCubit_->getUser();
}
