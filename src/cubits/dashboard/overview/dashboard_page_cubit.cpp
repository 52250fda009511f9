#include "cubits/dashboard/overview/dashboard_page_cubit.h"

#include "BO/dates.h"
#include "activity/activity_log.h"
#include "network/backend_settings.h"

#include <QDebug>
#include <QUrl>

QString climbersEventLink(const QString& backendHost, const QString& eventId) {
    // The id comes from the backend: encoded, it stays one segment of the path.
    return QStringLiteral("https://") + backendHost + QStringLiteral("/events/") +
           QString::fromLatin1(QUrl::toPercentEncoding(eventId));
}

QString liveResultsLink(const QString& backendHost, const QString& eventId) {
    return QStringLiteral("https://") + backendHost + QStringLiteral("/live/") +
           QString::fromLatin1(QUrl::toPercentEncoding(eventId));
}

QDateTime resultsHiddenUntilFor(const EventDetails& details, QTime chosen, const QDateTime& now) {
    const QTime time(chosen.hour(), chosen.minute());
    const bool dated = details.startDate.isValid() && details.startDate.date().year() != 0 && details.endDate.isValid();
    if (dated && details.startDate.date() == details.endDate.date())
        return QDateTime(details.startDate.date(), time);
    const QDateTime today(now.date(), time);
    return today > now ? today : today.addDays(1);
}

DashboardPageCubit::DashboardPageCubit(QString eventId, std::shared_ptr<AuthenticationCubit> authCubit,
                                       std::shared_ptr<DashboardHomePageService> service,
                                       std::shared_ptr<RoutesPageService> colorsService, std::shared_ptr<Clock> clock)
    : PageCubit(DashboardPageInitialState{std::move(eventId)}, std::move(authCubit)),
      service_(service ? std::move(service) : std::make_shared<DashboardHomePageService>()),
      colorsService_(colorsService ? std::move(colorsService) : std::make_shared<RoutesPageService>()),
      clock_(clock ? std::move(clock) : systemClock()) {}

std::shared_ptr<DashboardPageCubit> DashboardPageCubit::create(QString eventId,
                                                               std::shared_ptr<AuthenticationCubit> authCubit,
                                                               std::shared_ptr<DashboardHomePageService> service,
                                                               std::shared_ptr<RoutesPageService> colorsService,
                                                               std::shared_ptr<Clock> clock) {
    return std::shared_ptr<DashboardPageCubit>(new DashboardPageCubit(
        std::move(eventId), std::move(authCubit), std::move(service), std::move(colorsService), std::move(clock)));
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
            const std::function<QCoro::Task<QList<ColorModel>>()> ask = [&] {
                return colorsService_->getMyColorsList(user);
            };
            const QList<ColorModel> none;
            colors = co_await answerOr<QList<ColorModel>>("loading the hold colours for the overview", none, ask);
        }
        QString link = climbersEventLink(backendHost(), eventId);
        QString live = liveResultsLink(backendHost(), eventId);
        emitState(
            DashboardPageLoadedState{eventId, std::move(details), std::move(colors), std::move(link), std::move(live)});
    });
}

void DashboardPageCubit::reloadPage() {
    const QString eventId = std::visit([](const auto& state) { return state.eventId; }, state());
    emitState(DashboardPageInitialState{eventId});
    fetchData();
}

QCoro::Task<ChangeResult> DashboardPageCubit::setResultsVisibility(QString visibility) {
    auto self = sharedFromThis<DashboardPageCubit>();
    if (visibility != QLatin1String("shown") && visibility != QLatin1String("hidden"))
        co_return ChangeResult{ChangeOutcome::failed, QStringLiteral("Unknown results visibility: ") + visibility};
    const QDateTime none;
    co_return co_await saveResultsVisibility(std::move(visibility), none);
}

QCoro::Task<ChangeResult> DashboardPageCubit::setResultsHiddenUntil(QTime chosen) {
    auto self = sharedFromThis<DashboardPageCubit>();
    const auto* loaded = as<DashboardPageLoadedState>();
    if (!loaded || !chosen.isValid())
        co_return ChangeResult{ChangeOutcome::failed, QString()};
    const QDateTime until = resultsHiddenUntilFor(loaded->eventDetails, chosen, clock_->now());
    const QString visibility = QStringLiteral("hidden_until");
    co_return co_await saveResultsVisibility(visibility, until);
}

QCoro::Task<ChangeResult> DashboardPageCubit::saveResultsVisibility(QString visibility, QDateTime hiddenUntil) {
    auto self = sharedFromThis<DashboardPageCubit>();
    const auto* loaded = as<DashboardPageLoadedState>();
    if (!loaded)
        co_return ChangeResult{ChangeOutcome::failed, QString()};
    const QString eventId = loaded->eventId;
    const bool until = visibility == QLatin1String("hidden_until");
    const QString untilText = until ? writeDate(hiddenUntil) : QString();
    const QString detail =
        until ? QStringLiteral("hidden until ") + writeDate(hiddenUntil, QStringLiteral("HH:mm")) : visibility;
    const auto said = std::make_shared<QString>();
    const std::function<QCoro::Task<bool>(const User&)> ask = [&](const User& user) {
        std::function<QCoro::Task<bool>()> save = [service = service_, user, eventId, visibility, untilText, said] {
            return acceptedSuccess(service->setResultsVisibility(user, eventId, visibility, untilText), said);
        };
        ActivityRecord record = activityRecord(user, eventId, QStringLiteral("Results visibility"), {}, detail);
        std::function<QString()> why = [said] { return *said; };
        return recordedAttempt(ActivityLog::instance(), std::move(record), std::move(save), std::move(why));
    };
    const ChangeResult result = co_await changeOutcome("saving the results visibility", ask, said);
    // What the backend took is what the page shows now; a refusal or a
    // failure leaves the stored value.
    const auto* shown = as<DashboardPageLoadedState>();
    if (result.done() && shown && shown->eventId == eventId) {
        DashboardPageLoadedState next = *shown;
        next.eventDetails.resultsVisibility = visibility;
        next.eventDetails.resultsHiddenUntil = until ? readDate(untilText) : QDateTime();
        emitState(std::move(next));
    }
    co_return result;
}
