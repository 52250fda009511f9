#include "event_actions.h"

#include "cubits/dashboard/dashboard_home/dashboard_home_page_cubit.h"
#include "cubits/dashboard/judges/judges_cubit.h"
#include "overview_parts.h"
#include "pages/check_in/check_in_launch.h"
#include "pages/common_widgets/alert_dialog.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/confirm_dialog.h"
#include "pages/common_widgets/icon_text_button.h"
#include "pages/common_widgets/overlay_dialog.h"
#include "pages/common_widgets/response_dialog.h"
#include "pages/dashboard/dashboard_main.h"
#include "pages/dashboard/widgets/judges_dialog.h"

#include <QCoroTask>
#include <QDebug>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace {

const QString recalculateQuestion =
    QStringLiteral("Do you really want to recalculate the points for every participant?");
const QString recalculateDone = QStringLiteral("Event recalculated successfully");
const QString recalculateFailed = QStringLiteral("Failed recalculating event");
const QString unpublishRunningQuestion =
    QStringLiteral("This event is running now. Do you really want to unpublish it?");
const QString deleteTitle = QStringLiteral("Delete event");
const QString deleteQuestion = QStringLiteral("Are you sure you want to delete this event?");
const QString deleteDone = QStringLiteral("You deleted successfully this event");
const QString deleteRefused = QStringLiteral("You can't delete this event now.");
const QString deleteRefusedReason = QStringLiteral("This event has participants, remove them first.");

// Whether the event runs at `now`: from its start to its end, both included.
bool runsAt(const EventDetails& details, const QDateTime& now) {
    return overview::hasStartDate(details) && details.endDate.isValid() && details.startDate <= now &&
           now <= details.endDate;
}

// Has the dashboard publish or unpublish the event. Unpublishing an event
// that is running takes it away from the participants in the middle of it,
// so that is asked first.
QCoro::Task<> togglePublished(QPointer<QWidget> page, bool unpublishing, EventDetails details) {
    Dashboard* dashboard = Dashboard::of(page);
    if (!dashboard)
        co_return;
    const auto cubit = dashboard->cubit();
    if (unpublishing && runsAt(details, QDateTime::currentDateTime())) {
        const bool confirmed = co_await confirmDialog(page, unpublishRunningQuestion);
        if (!confirmed || !page)
            co_return;
    }
    co_await cubit->changePublishedStatus();
}

// Asks, has the dashboard recalculate, and says how it went.
QCoro::Task<> recalculate(QPointer<QWidget> page, QString scoringTypeName) {
    Dashboard* dashboard = Dashboard::of(page);
    if (!dashboard)
        co_return;
    const auto cubit = dashboard->cubit();
    const bool confirmed = co_await confirmDialogDoubleText(
        page, recalculateQuestion, QStringLiteral("Selected scoring type: ") + scoringTypeName, 342, 272);
    if (!confirmed || !page)
        co_return;
    const bool done = co_await cubit->recalculateEvent();
    if (!page)
        co_return;
    if (!done) {
        co_await responseDialog(page, recalculateFailed, 150);
        co_return;
    }
    co_await responseDialog(page, recalculateDone, 150);
    if (page)
        cubit->reloadPage();
}

// The delete dialog's "Yes": the dialog stays while the backend answers,
// then closes with the outcome noted in `outcome`.
QCoro::Task<> answerYes(QPointer<OverlayDialog> dialog, std::shared_ptr<DashboardHomePageCubit> cubit, QString eventId,
                        std::shared_ptr<std::optional<ChangeResult>> outcome) {
    const ChangeResult deleted = co_await cubit->deleteEvent(eventId);
    *outcome = deleted;
    if (dialog)
        dialog->accept();
}

QCoro::Task<> deleteEvent(QPointer<QWidget> page, QString eventId) {
    QPointer<Dashboard> dashboard = Dashboard::of(page);
    if (!dashboard)
        co_return;
    const auto cubit = dashboard->cubit();
    QPointer<QWidget> window = page->window();

    AlertContent question;
    question.name = QStringLiteral("deleteEvent");
    question.title = deleteTitle;
    question.texts = QStringList{deleteQuestion};
    question.actions = {AlertAction{QStringLiteral("Yes"), QStringLiteral("deleteEventYesButton")},
                        AlertAction{QStringLiteral("No"), QStringLiteral("deleteEventNoButton")}};
    question.look = AlertActionLook::bordered;
    OverlayDialog* dialog = alertDialog(page, question);
    auto outcome = std::make_shared<std::optional<ChangeResult>>();
    auto asked = std::make_shared<bool>(false);
    QPointer<OverlayDialog> guard = dialog;
    QObject::connect(alertAction(dialog, QStringLiteral("deleteEventYesButton")), &QPushButton::clicked, dialog,
                     [guard, cubit, eventId, outcome, asked] {
                         if (*asked) // one request, however often "Yes" is pressed
                             return;
                         *asked = true;
                         answerYes(guard, cubit, eventId, outcome);
                     });
    QObject::connect(alertAction(dialog, QStringLiteral("deleteEventNoButton")), &QPushButton::clicked, dialog,
                     &QDialog::reject);
    co_await showOverlayDialog(dialog);
    if (!outcome->has_value())
        co_return;

    AlertContent told;
    told.title = deleteTitle;
    told.actions = {AlertAction{QStringLiteral("Ok"), QStringLiteral("deleteEventOkButton")}};
    told.look = AlertActionLook::bordered;
    const ChangeResult result = **outcome;
    if (result.done()) {
        if (dashboard)
            dashboard->closeDashboard();
        if (!window)
            co_return;
        told.name = QStringLiteral("eventDeleted");
        told.texts = QStringList{deleteDone};
        co_await showMessageAlert(window, std::move(told));
    } else {
        if (!page)
            co_return;
        told.name = QStringLiteral("deleteRefused");
        // Why, in the backend's words when a refusal gave them.
        const bool said = result.outcome == ChangeOutcome::refused && !result.reason.isEmpty();
        told.texts = QStringList{deleteRefused, said ? result.reason : deleteRefusedReason};
        told.size = QSize(350, 260);
        co_await showMessageAlert(page, std::move(told));
    }
}
} // namespace

PublishEventButton::PublishEventButton(const EventDetails& details, QWidget* parent) : QWidget(parent) {
    const bool published = details.published == QLatin1String("1");
    auto* layout = overview::column(this);
    auto* button = new IconTextButton(
        published ? QStringLiteral("Unpublish event") : QStringLiteral("Publish event"), overview::kButtonWidth,
        overview::kButtonHeight, AppColors::grey, published ? AppIcon::Pause : AppIcon::PlayArrowOutlined,
        [this, published, details] {
            const QPointer<QWidget> page = this;
            togglePublished(page, published, details);
        },
        this);
    button->setObjectName(QStringLiteral("publishEventButton"));
    layout->addWidget(button);
}

DisplayQrCode::DisplayQrCode(const QString& eventId, const EventDetails& details, QWidget* parent) : QWidget(parent) {
    const bool required = details.requiresCheckin;
    auto* layout = overview::column(this);
    auto* button = new IconTextButton(
        QStringLiteral("Display check-in QR code"), 240, overview::kButtonHeight,
        required ? AppColors::grey : AppColors::darkBlueGrey, AppIcon::GridView,
        [this, required, eventId, details] {
            if (!required)
                return;
            Dashboard* dashboard = Dashboard::of(this);
            if (!dashboard)
                return;
            bool started = false;
            try {
                started = startCheckInWindow(eventId, dashboard->cubit()->getUserData(), details);
            } catch (const std::exception& error) {
                qDebug().noquote() << "opening the check-in window failed:" << error.what();
            }
            if (started)
                return;
            const QString message = QStringLiteral("The check-in window could not be started.");
            responseDialog(this, message, 150);
        },
        this);
    button->setObjectName(QStringLiteral("displayQrCodeButton"));
    layout->addWidget(button);
}

JudgesButton::JudgesButton(const QString& eventId, std::shared_ptr<AuthenticationCubit> authCubit, QWidget* parent)
    : QWidget(parent) {
    auto* layout = overview::column(this);
    auto* button = new IconTextButton(
        QStringLiteral("Judges"), overview::kButtonWidth, overview::kButtonHeight, AppColors::grey, AppIcon::Key,
        [this, eventId, authCubit] {
            // A holder per opening: the code it shows goes when the dialog closes.
            std::shared_ptr<JudgesCubit> judges = JudgesCubit::create(eventId, authCubit);
            QPointer<QWidget> context = this;
            showJudgesDialog(context, judges);
        },
        this);
    button->setObjectName(QStringLiteral("judgesButton"));
    layout->addWidget(button);
}

RecalculateEventButton::RecalculateEventButton(const EventDetails& details, QWidget* parent) : QWidget(parent) {
    auto* layout = overview::column(this);
    auto* button = new IconTextButton(
        QStringLiteral("Recalculate event"), overview::kButtonWidth, overview::kButtonHeight, AppColors::grey,
        AppIcon::RotateLeft, [this, name = details.scoringTypeName] { recalculate(this, name); }, this);
    button->setObjectName(QStringLiteral("recalculateEventButton"));
    layout->addWidget(button);
}

DeleteEventButton::DeleteEventButton(const QString& eventId, QWidget* parent) : QWidget(parent) {
    auto* layout = overview::column(this);
    auto* button = new IconTextButton(
        QStringLiteral("Delete event"), overview::kButtonWidth, overview::kButtonHeight, AppColors::grey,
        AppIcon::Delete, [this, eventId] { deleteEvent(this, eventId); }, this);
    button->setObjectName(QStringLiteral("deleteEventButton"));
    layout->addWidget(button);
}
