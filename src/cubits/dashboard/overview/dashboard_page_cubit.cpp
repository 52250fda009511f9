#include "cubits/dashboard/overview/dashboard_page_cubit.h"

#include "global_variables.h"

#include <QDebug>
#include <QUrl>

QString climbersEventLink(const QString& backendHost, const QString& eventId) {
    // The id comes from the backend: encoded, it stays one segment of the path.
    return QStringLiteral("https://") + backendHost + QStringLiteral("/events/") +
           QString::fromLatin1(QUrl::toPercentEncoding(eventId));
}

DashboardPageCubit::DashboardPageCubit(QString eventId, std::shared_ptr<AuthenticationCubit> authCubit,
                                       std::shared_ptr<DashboardHomePageService> service,
                                       std::shared_ptr<RoutesPageService> colorsService)
    : PageCubit(DashboardPageInitialState{std::move(eventId)}, std::move(authCubit)),
      service_(service ? std::move(service) : std::make_shared<DashboardHomePageService>()),
      colorsService_(colorsService ? std::move(colorsService) : std::make_shared<RoutesPageService>()) {}

std::shared_ptr<DashboardPageCubit> DashboardPageCubit::create(QString eventId,
                                                               std::shared_ptr<AuthenticationCubit> authCubit,
                                                               std::shared_ptr<DashboardHomePageService> service,
                                                               std::shared_ptr<RoutesPageService> colorsService) {
    return std::shared_ptr<DashboardPageCubit>(
        new DashboardPageCubit(std::move(eventId), std::move(authCubit), std::move(service), std::move(colorsService)));
}

void DashboardPageCubit::publishFailure(const std::exception& error) {
    const QString eventId = std::visit([](const auto& state) { return state.eventId; }, state());
    emitState(DashboardPageErrorState{eventId, errorText(error)});
}

QCoro::Task<> DashboardPageCubit::fetchData() {
    auto self = sharedFromThis<DashboardPageCubit>();
    co_await guarded("loading the event overview", [&](const User& user) -> QCoro::Task<> {
        const auto* initial = as<DashboardPageInitialState>();
        if (!initial)
            co_return;
        const QString eventId = initial->eventId;
        EventDetails details = co_await service_->getEventDetailData(user, eventId);
        // The colours only draw the routes' chips: without them the overview
        // still shows, every chip in the grey of an unknown colour.
        QList<ColorModel> colors;
        if (!details.routes.isEmpty()) {
            try {
                colors = co_await colorsService_->getMyColorsList(user);
            } catch (const std::exception& error) {
                qDebug().noquote() << "loading the hold colours for the overview failed:" << errorText(error);
            }
        }
        QString link = climbersEventLink(backendHost(), eventId);
        emitState(DashboardPageLoadedState{eventId, std::move(details), std::move(colors), std::move(link)});
    });
}

void DashboardPageCubit::reloadPage() {
    const QString eventId = std::visit([](const auto& state) { return state.eventId; }, state());
    emitState(DashboardPageInitialState{eventId});
    fetchData();
}
