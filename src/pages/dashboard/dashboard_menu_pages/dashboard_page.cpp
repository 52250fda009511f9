#include "dashboard_page.h"

#include "cubits/dashboard/frame/dashboard_home_page_cubit.h"
#include "cubits/dashboard/judges/judges_cubit.h"
#include "cubits/dashboard/overview/dashboard_page_cubit.h"
#include "global_variables.h"
#include "pages/common_widgets/alert_dialog.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/confirm_dialog.h"
#include "pages/common_widgets/elided_label.h"
#include "pages/common_widgets/icon_text_button.h"
#include "pages/common_widgets/overlay_dialog.h"
#include "pages/common_widgets/overloaded.h"
#include "pages/common_widgets/page_scaffold.h"
#include "pages/common_widgets/popup_drop_down.h"
#include "pages/common_widgets/response_dialog.h"
#include "pages/common_widgets/scroll_bar_style.h"
#include "pages/common_widgets/widget_helpers.h"
#include "pages/dashboard/dashboard_main.h"
#include "pages/dashboard/dashboard_menu_pages/check_in_launch.h"
#include "pages/dashboard/widgets/judges_dialog.h"
#include "pages/dashboard/widgets/link_with_qr_code.h"

#include <QCoroTask>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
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

constexpr int kButtonWidth = 180;
constexpr int kButtonHeight = 36;

// Captions are grey "Roboto" 12 bold; values light grey "Roboto" 20.
QLabel* caption(const QString& text, const QString& objectName, QWidget* parent) {
    return styledLabel(text, roboto(12, QFont::Bold), AppColors::grey, objectName, parent);
}
QLabel* value(const QString& text, const QString& objectName, QWidget* parent) {
    return styledLabel(text, roboto(20), AppColors::lightGrey, objectName, parent);
}
ElidedLabel* elidedValue(const QString& text, const QString& objectName, QWidget* parent) {
    return elidedLabel(text, roboto(20), AppColors::lightGrey, objectName, parent);
}

QVBoxLayout* column(QWidget* widget, int spacing = 0) {
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// A caption with its value below it.
QWidget* captioned(const QString& captionText, QWidget* content, const QString& objectName, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(objectName);
    auto* layout = column(box, 4);
    layout->addWidget(caption(captionText, objectName + QStringLiteral("Caption"), box));
    content->setParent(box);
    layout->addWidget(content, 0, Qt::AlignLeft);
    return box;
}

bool hasStartDate(const EventDetails& details) {
    return details.startDate.isValid() && details.startDate.date().year() != 0;
}

// Whether the event runs at `now`: from its start to its end, both included.
bool runsAt(const EventDetails& details, const QDateTime& now) {
    return hasStartDate(details) && details.endDate.isValid() && details.startDate <= now && now <= details.endDate;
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
        const bool said = result.outcome == ChangeOutcome::refused && !result.failure.isEmpty();
        told.texts = QStringList{deleteRefused, said ? result.failure : deleteRefusedReason};
        told.size = QSize(350, 260);
        co_await showMessageAlert(page, std::move(told));
    }
}

} // namespace

// ---------------------------------------------------------------------------

NameWithStatus::NameWithStatus(const EventDetails& details, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("nameWithStatus"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* name = elidedLabel(details.name, roboto(24), Qt::white, QStringLiteral("overviewEventName"), this);
    row->addWidget(name, 1);
    row->addStretch(0);

    const bool published = details.published == QLatin1String("1");
    auto* badge = new QWidget(this);
    badge->setObjectName(QStringLiteral("statusBadge"));
    badge->setFixedSize(100, 28);
    badge->setAutoFillBackground(true);
    QPalette palette = badge->palette();
    palette.setColor(QPalette::Window, AppColors::darkBlueGrey);
    badge->setPalette(palette);
    auto* badgeRow = new QHBoxLayout(badge);
    badgeRow->setContentsMargins(15, 0, 0, 0);
    badgeRow->addWidget(styledLabel(published ? QStringLiteral("Published") : QStringLiteral("Draft "), roboto(14),
                                    published ? AppColors::accent : AppColors::lightGrey, QStringLiteral("statusText"),
                                    badge));
    row->addWidget(badge);
    // At most the window less 300; narrower when the badge needs the room.
    followWindowSize(name, [name](const QSize& window) { name->setMaximumWidth(qMax(0, window.width() - 300)); });
}

PublishEventButton::PublishEventButton(const EventDetails& details, QWidget* parent) : QWidget(parent) {
    const bool published = details.published == QLatin1String("1");
    auto* layout = column(this);
    auto* button = new IconTextButton(
        published ? QStringLiteral("Unpublish event") : QStringLiteral("Publish event"), kButtonWidth, kButtonHeight,
        AppColors::grey, published ? AppIcon::Pause : AppIcon::PlayArrowOutlined,
        [this, published, details] {
            const QPointer<QWidget> page = this;
            togglePublished(page, published, details);
        },
        this);
    button->setObjectName(QStringLiteral("publishEventButton"));
    layout->addWidget(button);
}

DateRow::DateRow(const EventDetails& details, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("dateRow"));
    const bool dated = hasStartDate(details);
    const QString start = dated ? writeDate(details.startDate, roDateFormat) : QStringLiteral("-");
    const QString end = dated ? writeDate(details.endDate, roDateFormat) : QStringLiteral("-");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(38);
    grid->setVerticalSpacing(4);
    auto* starts = caption(QStringLiteral("Starts:"), QStringLiteral("startsCaption"), this);
    auto* ends = caption(QStringLiteral("Ends:"), QStringLiteral("endsCaption"), this);
    starts->setFixedWidth(160);
    ends->setFixedWidth(160);
    grid->addWidget(starts, 0, 0);
    grid->addWidget(ends, 0, 1);
    grid->addWidget(value(start, QStringLiteral("startValue"), this), 1, 0);
    grid->addWidget(value(end, QStringLiteral("endValue"), this), 1, 1);
    grid->setColumnStretch(2, 1);
}

CheckInRequired::CheckInRequired(const EventDetails& details, QWidget* parent) : QWidget(parent) {
    auto* layout = column(this);
    layout->addWidget(captioned(QStringLiteral("Check in required"),
                                value(details.requiresCheckin ? QStringLiteral("YES") : QStringLiteral("NO"),
                                      QStringLiteral("checkInValue"), nullptr),
                                QStringLiteral("checkInRequired"), this));
}

DisplayQrCode::DisplayQrCode(const QString& eventId, const EventDetails& details, QWidget* parent) : QWidget(parent) {
    const bool required = details.requiresCheckin;
    auto* layout = column(this);
    auto* button = new IconTextButton(
        QStringLiteral("Display check-in QR code"), 240, kButtonHeight,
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

namespace {

// The setting's entries, in the order of ResultsVisibilityControl::Entry.
const QString visibilityValues[] = {QStringLiteral("shown"), QStringLiteral("hidden_until"), QStringLiteral("hidden")};

int storedEntry(const EventDetails& details) {
    for (int i = 0; i < 3; ++i)
        if (details.resultsVisibility == visibilityValues[i])
            return i;
    return ResultsVisibilityControl::shownEntry;
}

const EventDetails* storedDetails(const std::shared_ptr<DashboardPageCubit>& cubit) {
    const auto* loaded = cubit->as<DashboardPageLoadedState>();
    return loaded ? &loaded->eventDetails : nullptr;
}

} // namespace

ResultsVisibilityControl::ResultsVisibilityControl(std::shared_ptr<DashboardPageCubit> cubit, QWidget* parent)
    : QWidget(parent), cubit_(std::move(cubit)) {
    setObjectName(QStringLiteral("resultsVisibility"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // The caption names the drop-down for assistive technology too.
    auto* caption = styledLabel(QStringLiteral("Results:"), roboto(14, QFont::DemiBold), AppColors::lightGrey,
                                QStringLiteral("resultsVisibilityCaption"), this);
    row->addWidget(caption);
    dropDown_ =
        new PopupDropDown({AppColors::lightGrey, Qt::white, 1.5, AppColors::panel, AppColors::lightGrey, 10}, this);
    caption->setBuddy(dropDown_);
    dropDown_->setObjectName(QStringLiteral("resultsVisibilityDropDown"));
    dropDown_->setAccessibleName(QStringLiteral("Results"));
    dropDown_->setFixedSize(kDropDownWidth, kButtonHeight);
    dropDown_->setFont(roboto(14, QFont::DemiBold));
    dropDown_->addItems({QStringLiteral("shown"), QStringLiteral("hidden until"), QStringLiteral("hidden")});
    connect(dropDown_, &QComboBox::activated, this, [this](int index) { choose(index); });
    row->addWidget(dropDown_);

    time_ = new IconTextButton(
        QString(), kTimeWidth, kButtonHeight, AppColors::grey, AppIcon::Edit, [this] { pickTime(); }, this);
    time_->setObjectName(QStringLiteral("resultsHiddenUntilButton"));
    row->addWidget(time_);
    row->addStretch(1);
    showStored();
}

void ResultsVisibilityControl::showStored() {
    const EventDetails* details = storedDetails(cubit_);
    if (!details)
        return;
    dropDown_->setCurrentIndex(storedEntry(*details));
    const bool until = storedEntry(*details) == hiddenUntilEntry;
    time_->setVisible(until);
    if (!until)
        return;
    const QDateTime at = details->resultsHiddenUntil;
    const bool today = at.isValid() && at.date() == QDate::currentDate();
    const QString text = !at.isValid() ? QStringLiteral("--:--")
                         : today       ? at.toString(QStringLiteral("HH:mm"))
                                       : at.toString(QString::fromLatin1(roDateFormat));
    time_->setFixedWidth(today || !at.isValid() ? kTimeWidth : kLongTimeWidth);
    time_->setText(text);
    // Its visible time, and what pressing it does.
    time_->setAccessibleName(QStringLiteral("Hidden until ") + text + QStringLiteral(", change the time"));
}

QCoro::Task<> ResultsVisibilityControl::choose(int index) {
    QPointer<ResultsVisibilityControl> self = this;
    const EventDetails* details = storedDetails(cubit_);
    if (busy_ || !details || index < 0 || index > hiddenEntry) {
        showStored();
        co_return;
    }
    if (index == storedEntry(*details))
        co_return;
    if (index == hiddenUntilEntry) {
        co_await pickTime();
        co_return;
    }
    busy_ = true;
    const auto cubit = cubit_;
    const QString visibility = visibilityValues[index];
    const ChangeResult result = co_await cubit->setResultsVisibility(visibility);
    if (!self)
        co_return;
    co_await finish(result);
}

QCoro::Task<> ResultsVisibilityControl::pickTime() {
    QPointer<ResultsVisibilityControl> self = this;
    const DashboardContent* page = DashboardContent::of(this);
    const EventDetails* details = storedDetails(cubit_);
    if (busy_ || !page || !details) {
        showStored();
        co_return;
    }
    busy_ = true;
    // Copies: the page may close while the picker is open.
    const TimePicker picker = page->timePicker();
    const auto cubit = cubit_;
    // The stored time, else the next whole hour.
    const QTime now = QTime::currentTime();
    const QTime initial =
        details->resultsHiddenUntil.isValid() ? details->resultsHiddenUntil.time() : QTime((now.hour() + 1) % 24, 0);
    const QString title = QStringLiteral("Results hidden until");
    const std::optional<QTime> chosen = co_await picker(this, title, initial);
    if (!self)
        co_return;
    if (!chosen) {
        busy_ = false;
        showStored();
        co_return;
    }
    const QTime time = *chosen;
    const ChangeResult result = co_await cubit->setResultsHiddenUntil(time);
    if (!self)
        co_return;
    co_await finish(result);
}

QCoro::Task<> ResultsVisibilityControl::finish(ChangeResult result) {
    QPointer<ResultsVisibilityControl> self = this;
    busy_ = false;
    if (result.done())
        co_return; // the overview is drawn anew from the saved value
    // Never a value the backend did not take: the stored one, then why.
    showStored();
    co_await reportSaveOutcome(this, result);
    if (self)
        dropDown_->setFocus(Qt::OtherFocusReason);
}

JudgesButton::JudgesButton(const QString& eventId, std::shared_ptr<AuthenticationCubit> authCubit, QWidget* parent)
    : QWidget(parent) {
    auto* layout = column(this);
    auto* button = new IconTextButton(
        QStringLiteral("Judges"), kButtonWidth, kButtonHeight, AppColors::grey, AppIcon::Key,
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

ScoringTypeInfo::ScoringTypeInfo(const EventDetails& details, QWidget* parent) : QWidget(parent) {
    auto* layout = column(this);
    auto* name = elidedValue(details.scoringTypeName, QStringLiteral("scoringTypeValue"), nullptr);
    name->setFixedWidth(400);
    layout->addWidget(captioned(QStringLiteral("Scoring type"), name, QStringLiteral("scoringType"), this));
}

RecalculateEventButton::RecalculateEventButton(const EventDetails& details, QWidget* parent) : QWidget(parent) {
    auto* layout = column(this);
    auto* button = new IconTextButton(
        QStringLiteral("Recalculate event"), kButtonWidth, kButtonHeight, AppColors::grey, AppIcon::RotateLeft,
        [this, name = details.scoringTypeName] { recalculate(this, name); }, this);
    button->setObjectName(QStringLiteral("recalculateEventButton"));
    layout->addWidget(button);
}

Categories::Categories(const EventDetails& details, QWidget* parent) : QWidget(parent) {
    auto* lines = new QWidget;
    auto* linesLayout = column(lines);
    if (details.categories.isEmpty())
        linesLayout->addWidget(value(QStringLiteral("-"), QStringLiteral("categoriesEmpty"), lines));
    for (const EventCategory& category : details.categories) {
        auto* line = new QWidget(lines);
        line->setObjectName(QStringLiteral("categoryLine"));
        line->setFixedHeight(26);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(10);
        // A long name is cut, never its count.
        auto* name = elidedValue(QString(), QStringLiteral("categoryName"), line);
        name->setFullText(category.categoryName,
                          QStringLiteral(" (") + category.participantCount + QStringLiteral(")"));
        auto* count = elidedValue(category.participantCount + QStringLiteral(" climber(s)"),
                                  QStringLiteral("categoryCount"), line);
        count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(name, 1);
        row->addWidget(count, 1);
        linesLayout->addWidget(line);
        // 300 wide in a window narrower than 800, else the window less 500,
        // never wider than 400.
        followWindowSize(line, [line](const QSize& window) {
            line->setFixedWidth(window.width() < 800 ? 300 : qBound(0, window.width() - 500, 400));
        });
    }
    auto* layout = column(this);
    layout->addWidget(captioned(QStringLiteral("Categories"), lines, QStringLiteral("categories"), this));
}

RouteColorChip::RouteColorChip(const QColor& color, const QString& colorName, QWidget* parent)
    : ColorSwatch(color, colorName, parent) {
    setObjectName(QStringLiteral("routeChip"));
    setFixedSize(35, 23);
}

Routes::Routes(const EventDetails& details, const QList<ColorModel>& colors, QWidget* parent) : QWidget(parent) {
    auto* chips = new QWidget;
    auto* row = new QHBoxLayout(chips);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (details.routes.isEmpty())
        row->addWidget(value(QStringLiteral("-"), QStringLiteral("routesEmpty"), chips));
    for (const EventRoute& route : details.routes) {
        auto* chip = new RouteColorChip(getColorFromName(route.color, colors), route.color, chips);
        chip->setToolTip(route.color);
        row->addWidget(chip);
        row->addSpacing(8);
        row->addWidget(value(route.routeCount, QStringLiteral("routeCount"), chips));
        row->addSpacing(20);
    }
    auto* layout = column(this);
    layout->addWidget(captioned(QStringLiteral("Routes"), chips, QStringLiteral("routes"), this));
}

DeleteEventButton::DeleteEventButton(const QString& eventId, QWidget* parent) : QWidget(parent) {
    auto* layout = column(this);
    auto* button = new IconTextButton(
        QStringLiteral("Delete event"), kButtonWidth, kButtonHeight, AppColors::grey, AppIcon::Delete,
        [this, eventId] { deleteEvent(this, eventId); }, this);
    button->setObjectName(QStringLiteral("deleteEventButton"));
    layout->addWidget(button);
}

WelcomeContent::WelcomeContent(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("welcomeContent"));
    auto* layout = column(this, 8);
    layout->addWidget(
        styledLabel(QStringLiteral("What's next?"), roboto(24), Qt::white, QStringLiteral("whatsNextText"), this));
    layout->addSpacing(8);

    // The first step in a box 550 wide in a window narrower than 800, else
    // the window less 250, at most two lines.
    auto* first = new QWidget(this);
    auto* firstRow = new QHBoxLayout(first);
    firstRow->setContentsMargins(0, 0, 0, 0);
    firstRow->setSpacing(0);
    firstRow->addWidget(value(QStringLiteral(" \u2022 "), QStringLiteral("welcomeBullet"), first), 0, Qt::AlignTop);
    auto* firstText = value(QStringLiteral("Set event name, dates and other base data on the General page"),
                            QStringLiteral("welcomeStep1"), first);
    firstText->setWordWrap(true);
    firstText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    firstText->setMaximumHeight(2 * firstText->fontMetrics().lineSpacing());
    firstRow->addWidget(firstText, 0, Qt::AlignTop);
    firstRow->addStretch(1);
    layout->addWidget(first);
    followWindowSize(firstText, [firstText](const QSize& window) {
        firstText->setFixedWidth(window.width() < 800 ? 550 : qMax(0, window.width() - 250));
    });

    const QString steps[] = {QStringLiteral(" \u2022 Add categories on the Categories page"),
                             QStringLiteral(" \u2022 Add routes on the Routes page"),
                             QStringLiteral(" \u2022 Double check everything and publish the event on this page")};
    for (int i = 0; i < 3; ++i)
        layout->addWidget(value(steps[i], QStringLiteral("welcomeStep%1").arg(i + 2), this));
}

NewEventContent::NewEventContent(const QString& eventId, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("newEventContent"));
    auto* layout = column(this);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    // Shown but inert: a new event is set up before it can be published.
    auto* publish = new IconTextButton(QStringLiteral("Publish event"), kButtonWidth, kButtonHeight,
                                       AppColors::darkBlueGrey, AppIcon::PlayArrowOutlined, {}, this);
    publish->setObjectName(QStringLiteral("publishEventButton"));
    row->addWidget(publish);
    row->addStretch(1);
    row->addWidget(new DeleteEventButton(eventId, this));
    layout->addLayout(row);
    layout->addSpacing(30);
    layout->addWidget(
        styledLabel(QStringLiteral("New event created!"), roboto(24), Qt::white, QStringLiteral("newEventText"), this));
    layout->addSpacing(30);
    layout->addWidget(new WelcomeContent(this));
    layout->addStretch(1);
}

EventContent::EventContent(const DashboardPageLoadedState& state, std::shared_ptr<DashboardPageCubit> cubit,
                           QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("eventContent"));
    const QString& eventId = state.eventId;
    const EventDetails& details = state.eventDetails;
    auto* layout = column(this);
    layout->addWidget(new NameWithStatus(details, this));
    layout->addSpacing(16);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(16);
    actions->addWidget(new PublishEventButton(details, this));
    actions->addWidget(new ResultsVisibilityControl(cubit, this));
    actions->addStretch(1);
    layout->addLayout(actions);
    layout->addSpacing(30);

    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("content"));
    auto* contentColumn = column(content, 24);
    contentColumn->addWidget(new DateRow(details, content));
    contentColumn->addWidget(new CheckInRequired(details, content));
    contentColumn->addWidget(new DisplayQrCode(eventId, details, content), 0, Qt::AlignLeft);
    contentColumn->addWidget(new ScoringTypeInfo(details, content));
    contentColumn->addWidget(new RecalculateEventButton(details, content), 0, Qt::AlignLeft);
    contentColumn->addWidget(new Categories(details, content));
    contentColumn->addWidget(new Routes(details, state.colors, content));
    const LinkNames climbers{QStringLiteral("climbersLink"), QStringLiteral("Climbers' link")};
    contentColumn->addWidget(captioned(QStringLiteral("Climbers' link"),
                                       new LinkWithQrCode(state.climbersLink, climbers), climbers.name, content));
    // Public: for a screen in the gym or the audience's phones.
    const LinkNames live{QStringLiteral("liveResultsLink"), QStringLiteral("Live results")};
    contentColumn->addWidget(
        captioned(QStringLiteral("Live results"), new LinkWithQrCode(state.liveResultsLink, live), live.name, content));
    contentColumn->addWidget(new JudgesButton(eventId, cubit->authCubit(), content), 0, Qt::AlignLeft);
    layout->addWidget(content);

    layout->addSpacing(30);
    layout->addWidget(new DeleteEventButton(eventId, this), 0, Qt::AlignLeft);
    layout->addStretch(1);
}

DashboardContentScreen::DashboardContentScreen(const DashboardPageLoadedState& state,
                                               std::shared_ptr<DashboardPageCubit> cubit, QWidget* parent)
    : QScrollArea(parent) {
    setUpPageScrollArea(this, QStringLiteral("dashboardContentScreen"), Qt::Vertical);
    auto* holder = new QWidget;
    paintBlack(holder);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(0);
    if (state.eventDetails.name.contains(QLatin1String("NewEvent")))
        layout->addWidget(new NewEventContent(state.eventId, holder));
    else
        layout->addWidget(new EventContent(state, std::move(cubit), holder));
    setWidget(holder);
}

DashboardContentWidget::DashboardContentWidget(std::shared_ptr<DashboardPageCubit> cubit, QWidget* parent)
    : PageFrame(QStringLiteral("dashboardContentWidget"), parent), cubit_(std::move(cubit)) {
    connect(cubit_.get(), &CubitBase::stateChanged, this, &DashboardContentWidget::redraw);
    redraw();
}

void DashboardContentWidget::redraw() {
    // A saved setting draws the overview anew: the focus stays on the
    // control that made it.
    rememberFocus();
    std::visit(overloaded{
                   [&](const DashboardPageInitialState&) { showLoading(); },
                   [&](const DashboardPageErrorState& error) {
                       std::weak_ptr<DashboardPageCubit> weak = cubit_;
                       showError(error.errorMessage, [weak] {
                           if (auto holder = weak.lock())
                               holder->reloadPage();
                       });
                   },
                   [&](const DashboardPageLoadedState& loaded) {
                       auto* screen = new DashboardContentScreen(loaded, cubit_);
                       showContent(sidewaysArea(screen, QStringLiteral("overviewScrollArea"), widths().narrowWidth));
                   },
               },
               cubit_->state());
}

DashboardContent::DashboardContent(std::shared_ptr<DashboardPageCubit> cubit, QWidget* parent)
    : QWidget(parent), cubit_(std::move(cubit)) {
    setObjectName(QStringLiteral("dashboardOverview"));
    paintBlack(this);
    auto* layout = column(this);
    layout->addWidget(new DashboardContentWidget(cubit_, this));
    cubit_->fetchData();
}

DashboardContent* DashboardContent::of(const QWidget* widget) {
    for (QWidget* at = widget ? widget->parentWidget() : nullptr; at; at = at->parentWidget())
        if (auto* page = qobject_cast<DashboardContent*>(at))
            return page;
    return nullptr;
}
