/*
 * Loads the summary of one event and publishes it as the loaded state. The event id travels from
 * state to state and is not kept in the holder, so both the failure and the reload read it from
 * the current state. A load runs only from the initial state, which makes that state the way to
 * ask for a new one.
 */
#include "cubits/dashboard/content/dashboard_page_cubit.h"

DashboardPageCubit::DashboardPageCubit(QString eventId, std::shared_ptr<AuthenticationCubit> authCubit,
                                       std::shared_ptr<DashboardHomePageService> service)
    : PageCubit(DashboardPageInitialState{std::move(eventId)}, std::move(authCubit)),
      service_(service ? std::move(service) : std::make_shared<DashboardHomePageService>()) {}

std::shared_ptr<DashboardPageCubit> DashboardPageCubit::create(QString eventId,
                                                               std::shared_ptr<AuthenticationCubit> authCubit,
                                                               std::shared_ptr<DashboardHomePageService> service) {
    return std::shared_ptr<DashboardPageCubit>(
        new DashboardPageCubit(std::move(eventId), std::move(authCubit), std::move(service)));
}

void DashboardPageCubit::publishFailure(const std::exception& error) {
    // Works for every state because each alternative has an eventId. The copy is taken before
    // emitState replaces the state it came from.
    const QString eventId = std::visit([](const auto& state) { return state.eventId; }, state());
    emitState(DashboardPageErrorState{eventId, errorText(error)});
}

QCoro::Task<> DashboardPageCubit::fetchData() {
    auto self = sharedFromThis<DashboardPageCubit>();
    co_await guarded("loading the event overview", [&](const User& user) -> QCoro::Task<> {
        const auto* initial = as<DashboardPageInitialState>();
        if (!initial)
            co_return;
        // Copied before the await, as `initial` would dangle if the state changed while the
        // request runs.
        const QString eventId = initial->eventId;
        EventDetails details = co_await service_->getEventDetailData(user, eventId);
        emitState(DashboardPageLoadedState{eventId, std::move(details)});
    });
}

void DashboardPageCubit::reloadPage() {
    const QString eventId = std::visit([](const auto& state) { return state.eventId; }, state());
    emitState(DashboardPageInitialState{eventId});
    fetchData();
}
