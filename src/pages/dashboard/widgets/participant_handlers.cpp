#include "participant_handlers.h"

#include "cubits/dashboard/milestones_reached/milestones_reached_page_cubit.h"
#include "cubits/dashboard/standings/standings_page_cubit.h"
#include "network/network_errors.h"
#include "pages/common_widgets/confirm_dialog.h"
#include "pages/common_widgets/popup_layer.h"
#include "pages/common_widgets/response_dialog.h"

namespace participant_handlers {

constexpr double kMessageHeight = 150;
constexpr double kMessageHeightWithReason = 220;

const QString kMoved = QStringLiteral("Participant's category changed successfully");
const QString kNotMoved = QStringLiteral("Failed changing participant's category");
const QString kAskDisqualify = QStringLiteral("Are you sure you want to disqualify this participant?");
const QString kDisqualified = QStringLiteral("Participant disqualified successfully");
const QString kNotDisqualified = QStringLiteral("Failed disqualifying participant");
const QString kAskReject = QStringLiteral("Are you sure you want to reject this route?");
const QString kAskReinstate = QStringLiteral("Are you sure you want to undo this participant's disqualification?");
const QString kReinstated = QStringLiteral("Disqualification undone");
const QString kNotReinstated = QStringLiteral("Failed undoing the disqualification");
const QString kRejected = QStringLiteral("Route rejected successfully");
const QString kNotRejected = QStringLiteral("Failed rejecting route");

template <class W> bool shown(const QPointer<W>& widget) {
    return widget && widget->isVisible();
}

// What became of an action: the text for a done one, else the text for
// one not done, with the reply's "msg" under it when the backend gave one.
QString outcomeText(const ChangeResult& result, const QString& done, const QString& notDone) {
    if (result.done())
        return done;
    if (result.outcome == ChangeOutcome::refused && !result.reason.isEmpty())
        return notDone + QStringLiteral("\n") + result.reason;
    return notDone;
}

// Room for the reply's "msg" under the text.
double messageHeight(const QString& text) {
    return text.contains(u'\n') ? kMessageHeightWithReason : kMessageHeight;
}

// Whom the page's questions name: the participant, and the route when given.
template <class Cubit>
QString aboutOf(const Cubit& cubit, const QString& participantId, const QString& routeId = QString()) {
    QString route;
    if (!routeId.isEmpty()) {
        route = cubit.routeName(routeId);
        if (route.isEmpty())
            route = QStringLiteral("#") + routeId;
    }
    return participantAbout(cubit.participantName(participantId), cubit.participantCategory(participantId), route);
}

// Shared by both pages: ask, disqualify, say, reload, close. `reload` runs
// once in every case but a declined question.
template <class Disqualify, class Reload>
QCoro::Task<> disqualifySteps(QPointer<QWidget> dialog, QString about, Disqualify disqualify, Reload reload) {
    const bool confirmed = co_await confirmDialog(dialog, kAskDisqualify, about);
    if (!confirmed)
        co_return;
    const ChangeResult result = co_await disqualify();
    if (!shown(dialog)) {
        reload();
        co_return;
    }
    const QString message = outcomeText(result, kDisqualified, kNotDisqualified);
    const double height = messageHeight(message);
    co_await responseDialog(dialog, message, height);
    reload();
    if (result.done() && dialog)
        dialog->close();
}

// Shared by both pages: ask, undo the disqualification, say, reload. The
// dialog stays open and shows the participant ranked again. A backend
// without the operation is said as such.
template <class Reinstate, class Reload>
QCoro::Task<ChangeResult> reinstateSteps(QPointer<QWidget> dialog, QString about, Reinstate reinstate, Reload reload) {
    const bool confirmed = co_await confirmDialog(dialog, kAskReinstate, about);
    if (!confirmed)
        co_return ChangeResult{ChangeOutcome::refused, QString()};
    const ChangeResult result = co_await reinstate();
    if (shown(dialog)) {
        const QString message = result.outcome == ChangeOutcome::unsupported
                                    ? result.reason
                                    : outcomeText(result, kReinstated, kNotReinstated);
        const double height = result.done() ? kMessageHeight : kMessageHeightWithReason;
        co_await responseDialog(dialog, message, height);
    }
    reload();
    co_return result;
}

// Shared by both pages: the participant's details, then the dialog.
template <class Cubit>
QCoro::Task<> openWith(QPointer<QWidget> page, std::shared_ptr<Cubit> cubit, Participant participant, QString eventName,
                       QList<Category> categories, QString eventId, ParticipantActions actions) {
    std::optional<ParticipantDetail> detail;
    QString failure;
    try {
        detail = co_await cubit->getParticipantDetails(participant.userId);
    } catch (const std::exception& error) {
        failure = errorText(error);
        qDebug().noquote() << "loading a participant's details failed:" << failure;
    }
    if (!shown(page))
        co_return;
    if (!detail) {
        co_await responseDialog(page, failure, kMessageHeight);
        co_return;
    }
    const std::shared_ptr<AuthenticationCubit> auth = cubit->authCubit();
    // Scorecard entries change the list behind the dialog: it is loaded
    // again once the dialog has closed.
    const auto entered = std::make_shared<bool>(false);
    actions.cardChanged = [entered] { *entered = true; };
    const ParticipantDialogInputs inputs{categories, eventId, eventName, participant, *detail, actions};
    co_await participantDetailDialog(page, inputs, auth);
    if (*entered && shown(page))
        cubit->reloadPage();
}

} // namespace participant_handlers

using namespace participant_handlers;

// ---------------------------------------------------------------------------
// Standings

QCoro::Task<QString> changeCategory(QPointer<PopupLayer> list, std::shared_ptr<StandingsPageCubit> cubit,
                                    QString participantId, Category category) {
    const ChangeResult result = co_await cubit->changeParticipantsCategory(category, participantId);
    if (!shown(list)) {
        cubit->reloadPage();
    } else {
        const QString message = outcomeText(result, kMoved, kNotMoved);
        const double height = messageHeight(message);
        co_await responseDialog(list, message, height);
        cubit->reloadPage();
        if (result.done() && list)
            list->close();
    }
    co_return co_await cubit->currentRanking(participantId);
}

QCoro::Task<> disqualifyParticipant(QPointer<QWidget> dialog, std::shared_ptr<StandingsPageCubit> cubit,
                                    QString participantId) {
    const auto disqualify = [&]() { return cubit->disqualifyParticipant(participantId); };
    const auto reload = [&]() { cubit->reloadPage(); };
    const QString about = aboutOf(*cubit, participantId);
    co_await disqualifySteps(dialog, about, disqualify, reload);
}

QCoro::Task<ChangeResult> reinstateParticipant(QPointer<QWidget> dialog, std::shared_ptr<StandingsPageCubit> cubit,
                                               QString participantId) {
    const auto reinstate = [&]() { return cubit->reinstateParticipant(participantId); };
    const auto reload = [&]() { cubit->reloadPage(); };
    const QString about = aboutOf(*cubit, participantId);
    co_return co_await reinstateSteps(dialog, about, reinstate, reload);
}

QCoro::Task<> rejectRoute(QPointer<QWidget> dialog, std::shared_ptr<StandingsPageCubit> cubit, QString routeId,
                          QString participantId) {
    const QString about = aboutOf(*cubit, participantId, routeId);
    const bool confirmed = co_await confirmDialog(dialog, kAskReject, about);
    if (!confirmed)
        co_return;
    const ChangeResult result = co_await cubit->rejectRoute(routeId, participantId);
    cubit->reloadPage();
    if (shown(dialog)) {
        const QString message = outcomeText(result, kRejected, kNotRejected);
        const double height = messageHeight(message);
        co_await responseDialog(dialog, message, height);
    }
}

ParticipantActions participantActions(std::shared_ptr<StandingsPageCubit> cubit, QString participantId) {
    ParticipantActions actions;
    actions.changeCategory = [cubit, participantId](QPointer<PopupLayer> list, Category category) {
        return changeCategory(list, cubit, participantId, category);
    };
    actions.moveQuestion = [cubit, participantId](Category category) {
        return cubit->fullCategoryQuestion(category, participantId);
    };
    actions.disqualify = [cubit](QPointer<QWidget> dialog, QString id) {
        return disqualifyParticipant(dialog, cubit, id);
    };
    actions.reinstate = [cubit](QPointer<QWidget> dialog, QString id) {
        return reinstateParticipant(dialog, cubit, id);
    };
    actions.reject = [cubit](QPointer<QWidget> dialog, QString routeId, QString id) {
        return rejectRoute(dialog, cubit, routeId, id);
    };
    return actions;
}

QCoro::Task<> openParticipant(QPointer<QWidget> page, std::shared_ptr<StandingsPageCubit> cubit,
                              Participant participant, QString eventName) {
    const auto* loaded = cubit->as<StandingsPageLoadedState>();
    if (!loaded)
        co_return;
    const QList<Category> categories = loaded->categories;
    const QString eventId = cubit->eventId();
    const ParticipantActions actions = participantActions(cubit, participant.userId);
    co_await openWith(page, cubit, participant, eventName, categories, eventId, actions);
}

// ---------------------------------------------------------------------------
// Milestones reached

QCoro::Task<QString> changeCategory(QPointer<PopupLayer> list, std::shared_ptr<MilestonesReachedPageCubit> cubit,
                                    QString participantId, Category category) {
    const ChangeResult result = co_await cubit->changeParticipantsCategory(category, participantId);
    if (shown(list)) {
        const QString message = outcomeText(result, kMoved, kNotMoved);
        const double height = messageHeight(message);
        co_await responseDialog(list, message, height);
        if (result.done() && list)
            list->close();
    }
    co_return co_await cubit->currentRanking(participantId);
}

QCoro::Task<> disqualifyParticipant(QPointer<QWidget> dialog, std::shared_ptr<MilestonesReachedPageCubit> cubit,
                                    QString participantId, MilestonesReachedPageState pageState) {
    const auto* loaded = std::get_if<MilestonesReachedPageLoadedState>(&pageState);
    const QString eventId = loaded ? loaded->eventId : QString();
    const bool isLoaded = loaded != nullptr;
    const auto disqualify = [&]() -> QCoro::Task<ChangeResult> {
        ChangeResult result;
        if (isLoaded)
            result = co_await cubit->disqualifyParticipant(participantId, eventId);
        co_return result;
    };
    const auto reload = [&]() { cubit->reloadPage(); };
    const QString about = aboutOf(*cubit, participantId);
    co_await disqualifySteps(dialog, about, disqualify, reload);
}

QCoro::Task<ChangeResult> reinstateParticipant(QPointer<QWidget> dialog,
                                               std::shared_ptr<MilestonesReachedPageCubit> cubit, QString participantId,
                                               MilestonesReachedPageState pageState) {
    const auto* loaded = std::get_if<MilestonesReachedPageLoadedState>(&pageState);
    const QString eventId = loaded ? loaded->eventId : QString();
    const bool isLoaded = loaded != nullptr;
    const auto reinstate = [&]() -> QCoro::Task<ChangeResult> {
        ChangeResult result;
        if (isLoaded)
            result = co_await cubit->reinstateParticipant(participantId, eventId);
        co_return result;
    };
    const auto reload = [&]() { cubit->reloadPage(); };
    const QString about = aboutOf(*cubit, participantId);
    co_return co_await reinstateSteps(dialog, about, reinstate, reload);
}

QCoro::Task<> rejectRoute(QPointer<QWidget> dialog, std::shared_ptr<MilestonesReachedPageCubit> cubit, QString routeId,
                          QString participantId) {
    const QString about = aboutOf(*cubit, participantId, routeId);
    const bool confirmed = co_await confirmDialog(dialog, kAskReject, about);
    if (!confirmed)
        co_return;
    const ChangeResult result = co_await cubit->rejectRoute(routeId, participantId);
    if (!shown(dialog))
        co_return;
    cubit->reloadPage();
    const QString message = outcomeText(result, kRejected, kNotRejected);
    const double height = messageHeight(message);
    co_await responseDialog(dialog, message, height);
}

ParticipantActions participantActions(std::shared_ptr<MilestonesReachedPageCubit> cubit, QString participantId,
                                      MilestonesReachedPageState pageState) {
    ParticipantActions actions;
    actions.changeCategory = [cubit, participantId](QPointer<PopupLayer> list, Category category) {
        return changeCategory(list, cubit, participantId, category);
    };
    actions.moveQuestion = [cubit, participantId](Category category) {
        return cubit->fullCategoryQuestion(category, participantId);
    };
    actions.disqualify = [cubit, pageState](QPointer<QWidget> dialog, QString id) {
        return disqualifyParticipant(dialog, cubit, id, pageState);
    };
    actions.reinstate = [cubit, pageState](QPointer<QWidget> dialog, QString id) {
        return reinstateParticipant(dialog, cubit, id, pageState);
    };
    actions.reject = [cubit](QPointer<QWidget> dialog, QString routeId, QString id) {
        return rejectRoute(dialog, cubit, routeId, id);
    };
    return actions;
}

QCoro::Task<> openParticipant(QPointer<QWidget> page, std::shared_ptr<MilestonesReachedPageCubit> cubit,
                              Participant participant, QString eventName) {
    const auto* loaded = cubit->as<MilestonesReachedPageLoadedState>();
    if (!loaded)
        co_return;
    const QList<Category> categories = loaded->categories;
    const QString eventId = loaded->eventId;
    const MilestonesReachedPageState pageState = *loaded;
    const ParticipantActions actions = participantActions(cubit, participant.userId, pageState);
    co_await openWith(page, cubit, participant, eventName, categories, eventId, actions);
}
