#include "home_screen.h"

#include "home_page.h"

#include "cubits/dashboard/dashboard_home/dashboard_home_page_cubit.h"
#include "cubits/home/home_page_cubit.h"
#include "cubits/home/running_events.h"
#include "event_card.h"
#include "gym_dropdown.h"
#include "gym_editor_dialog.h"
#include "pages/common_widgets/app_assets.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/app_logo.h"
#include "pages/common_widgets/change_password_dialog.h"
#include "pages/common_widgets/focus_memory.h"
#include "pages/common_widgets/icon_text_button.h"
#include "pages/common_widgets/overloaded.h"
#include "pages/common_widgets/page_scaffold.h"
#include "pages/common_widgets/pick_list_dialog.h"
#include "pages/common_widgets/response_dialog.h"
#include "pages/common_widgets/scroll_bar_style.h"
#include "pages/common_widgets/widget_helpers.h"
#include "pages/dashboard/dashboard_main.h"
#include "pages/scoreboard/scoreboard_launch.h"
#include "user_menu.h"

#include <QCoroTask>
#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

const QString versionText = QStringLiteral("version " TOPOUT_VERSION);
const QString welcomeTitle = QStringLiteral("Welcome to the Topout admin app!");
const QString welcomeBody = QStringLiteral(
    "Add your first gym by clicking on the New button above. A popup screen will be displayed, where you can "
    "provide gym\u2019s data. Although is not mandatory, it is advised to fill all the data, to help people find "
    "your gym.\n\nAfter the gym was created, this message will disappear and you can add the events here.");
const QString emptyListText = QStringLiteral("This list is empty.\n Start adding events now!");

constexpr qreal kLogoWidth = 144.6;

// A full-width line in the divider colour.
QWidget* divider(QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setObjectName(QStringLiteral("homeDivider"));
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, AppColors::lightGrey);
    line->setPalette(palette);
    return line;
}

// Reads the gym as the backend has it now, then opens the editor on it.
QCoro::Task<> openGymEditorForUpdate(QPointer<QWidget> page, std::shared_ptr<HomePageCubit> cubit, QString gymId) {
    const std::optional<Gym> gym = co_await cubit->getGymData(gymId);
    if (!page || !gym) // the page is gone, or the read failed and the error view shows
        co_return;
    GymEditorInputs inputs{std::make_shared<TextController>(gym->name), std::make_shared<TextController>(gym->adress),
                           std::make_shared<TextController>(gym->city), std::make_shared<TextController>(gym->country),
                           std::make_shared<TextController>(coordinatesText(gym->latitude, gym->longitude))};
    showGymDialog(page, cubit, DialogType::update, gymId, std::move(inputs));
}

// Starts the scoreboard for one of the chosen gym's events of today and the
// next days (scoreboardEvents), published or not, so that the projector can
// be set up before the event; the user picks one when there are several.
// Says so, until dismissed, when there is none; says so when the scoreboard
// could not be started.
QCoro::Task<> openRunningScoreboard(QPointer<QWidget> page, std::shared_ptr<HomePageCubit> cubit) {
    const auto* loaded = std::get_if<HomePageLoadedState>(&cubit->state());
    if (!page || !loaded)
        co_return;
    const QDateTime now = QDateTime::currentDateTime();
    const QList<GymEvent> offered = scoreboardEvents(loaded->events, now);
    if (offered.isEmpty()) {
        const QString none =
            QStringLiteral("No event of this gym runs today or in the next %1 days.").arg(scoreboardDaysAhead);
        co_await lastingResponseDialog(page, none, 150);
        co_return;
    }
    GymEvent chosen = offered.first();
    if (offered.size() > 1) {
        QStringList names;
        for (const GymEvent& event : offered)
            names << scoreboardEventText(event, now);
        const std::optional<int> picked =
            co_await pickFromList(page, QStringLiteral("Which event should the scoreboard show?"), names);
        if (!page || !picked)
            co_return;
        chosen = offered[*picked];
    }
    User user;
    try {
        user = cubit->authCubit()->getUser();
    } catch (const std::exception&) { // nobody is signed in any more
        co_return;
    }
    if (!startScoreboard(user, chosen))
        co_await responseDialog(page, QStringLiteral("The scoreboard could not be started."), 150);
}

} // namespace

HomeScreen::HomeScreen(std::shared_ptr<HomePageCubit> cubit, const HomePageLoadedState& state, QWidget* page,
                       QWidget* parent)
    : QWidget(parent), cubit_(std::move(cubit)), page_(page),
      selectedGym_(state.selectedGymController), editorInputs_{state.nameController, state.addressController,
                                                               state.cityController, state.countryController,
                                                               state.locationController} {
    setObjectName(QStringLiteral("homeScreen"));
    paintBlack(this);
    const QColor lightGrey = AppColors::lightGrey;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* upper = new QVBoxLayout;
    upper->setContentsMargins(kIndent, 0, 0, 0);
    upper->setSpacing(0);
    column->addLayout(upper);

    // Logo and user button; the version; the heading; the gyms' row.
    upper->addSpacing(12);
    upper->addWidget(buildTopRow(state), 0, Qt::AlignLeft);
    upper->addWidget(styledLabel(versionText, roboto(11, QFont::Bold), lightGrey, QStringLiteral("versionText"), this));
    upper->addSpacing(30);
    auto* gymsHeading =
        styledLabel(QStringLiteral("Your gyms:"), roboto(20), lightGrey, QStringLiteral("gymsHeading"), this);
    upper->addWidget(gymsHeading);
    upper->addSpacing(30);
    upper->addLayout(buildGymRow(state, gymsHeading));

    // The divider across the whole screen.
    column->addSpacing(30);
    column->addWidget(divider(this));

    // The chosen gym's events, or the welcome text.
    if (!selectedGym_->text().isEmpty())
        column->addWidget(buildEventsArea(state), 1);
    else
        column->addWidget(buildWelcome(), 1);

    if (page_)
        page_->installEventFilter(this);
    layoutWindowRelative();
}

QWidget* HomeScreen::buildTopRow(const HomePageLoadedState& state) {
    // The logo and the user button, in a row 600 wide.
    auto* topRow = new QWidget(this);
    topRow->setObjectName(QStringLiteral("topRow"));
    topRow->setFixedWidth(kTopRowWidth);
    auto* topLayout = new QHBoxLayout(topRow);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(0);
    topLayout->addWidget(new AppLogo(kLogoWidth, topRow));
    topLayout->addStretch(1);
    auto* userButton = new UserButton(state.userName, topRow);
    userButton_ = userButton;
    connect(userButton, &UserButton::clicked, this, &HomeScreen::openUserMenu);
    topLayout->addWidget(userButton);
    return topRow;
}

QHBoxLayout* HomeScreen::buildGymRow(const HomePageLoadedState& state, QLabel* heading) {
    // The gyms' drop-down, "New" and "Edit".
    auto* gymRow = new QHBoxLayout;
    gymRow->setSpacing(0);
    auto* dropDown = new GymDropDown(state.gyms, selectedGym_->text(), this);
    dropDown->setAccessibleName(QStringLiteral("Your gyms"));
    heading->setBuddy(dropDown); // labels the drop-down for assistive technology
    connect(dropDown, &GymDropDown::gymChosen, this, [cubit = cubit_](const QString& gymId) {
        // Choosing publishes a new state, which replaces this screen.
        cubit->setSelectedGym(gymId);
        cubit->getSelectedGymEventsList(gymId);
    });
    gymRow->addWidget(dropDown);
    gymRow->addSpacing(30);
    auto* newButton = new IconTextButton(QStringLiteral("New"), 110, 36, AppColors::grey, AppIcon::Add, [this] {
        showGymDialog(
            page_, cubit_, DialogType::add, selectedGym_->text(),
            GymEditorInputs{editorInputs_[0], editorInputs_[1], editorInputs_[2], editorInputs_[3], editorInputs_[4]});
    });
    newButton->setObjectName(QStringLiteral("newGymButton"));
    gymRow->addWidget(newButton);
    gymRow->addSpacing(30);
    auto* editButton =
        new IconTextButton(QStringLiteral("Edit"), 110, 36, AppColors::grey, AppIcon::Edit, [this] { editGym(); });
    editButton->setObjectName(QStringLiteral("editGymButton"));
    gymRow->addWidget(editButton);
    gymRow->addStretch(1);
    return gymRow;
}

QWidget* HomeScreen::buildEventsArea(const HomePageLoadedState& state) {
    auto* area = new QScrollArea(this);
    eventsArea_ = area;
    area->setObjectName(QStringLiteral("eventsArea"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setFocusPolicy(Qt::NoFocus); // Tab goes to its controls, which scroll into view
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->verticalScrollBar()->setStyleSheet(appScrollBarStyle(Qt::Vertical, HomePageWidget::kScrollBarThickness));
    paintBlack(area->viewport());

    auto* holder = new QWidget;
    paintBlack(holder);
    auto* holderLayout = new QHBoxLayout(holder);
    holderLayout->setContentsMargins(kIndent, 0, 0, 0);
    holderLayout->setSpacing(0);

    eventsColumn_ = new QWidget(holder);
    eventsColumn_->setObjectName(QStringLiteral("eventsColumn"));
    holderLayout->addWidget(eventsColumn_, 0, Qt::AlignTop);
    holderLayout->addStretch(1);

    const bool hasEvents = !state.events.isEmpty();
    const QColor listButtonColor = hasEvents ? AppColors::grey : AppColors::darkBlueGrey;
    auto* column = new QVBoxLayout(eventsColumn_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Heading.
    column->addSpacing(30);
    column->addWidget(styledLabel(QStringLiteral("Your events:"), roboto(20), AppColors::lightGrey,
                                  QStringLiteral("eventsHeading"), eventsColumn_));
    column->addSpacing(30);

    // "Add a blank event" and "Open scoreboard".
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    auto* addBlank = new IconTextButton(
        QStringLiteral("Add a blank event"), 180, 36, AppColors::grey, AppIcon::Add,
        [cubit = cubit_] { cubit->addBlankEvent(); }, eventsColumn_);
    addBlank->setObjectName(QStringLiteral("addBlankEventButton"));
    row->addWidget(addBlank);
    row->addSpacing(160);
    auto* scoreboard = new IconTextButton(
        QStringLiteral("Open scoreboard"), 180, 36, listButtonColor, AppIcon::Add,
        [this] { openRunningScoreboard(page_, cubit_); }, eventsColumn_);
    scoreboard->setObjectName(QStringLiteral("openScoreboardButton"));
    row->addWidget(scoreboard);
    row->addStretch(1);
    column->addLayout(row);

    // "Duplicate last event": inert while the list is empty.
    column->addSpacing(10);
    auto* duplicate = new IconTextButton(
        QStringLiteral("Duplicate last event"), 180, 36, listButtonColor, AppIcon::Add,
        [cubit = cubit_, hasEvents] {
            if (hasEvents)
                cubit->duplicateLastEvent();
        },
        eventsColumn_);
    duplicate->setObjectName(QStringLiteral("duplicateLastEventButton"));
    column->addWidget(duplicate, 0, Qt::AlignLeft);

    // The list.
    column->addSpacing(30);
    if (hasEvents) {
        auto* grid = new EventGrid(state.events, eventsColumn_);
        connect(grid, &EventGrid::eventClicked, this, &HomeScreen::eventOpened);
        column->addWidget(grid);
    } else {
        auto* emptyRow = new QHBoxLayout;
        emptyRow->setContentsMargins(0, 0, 150, 0);
        auto* empty = styledLabel(emptyListText, appFont(QStringLiteral("Schoolbell"), 40), Qt::white,
                                  QStringLiteral("emptyEventsText"), eventsColumn_);
        empty->setAlignment(Qt::AlignCenter);
        emptyRow->addWidget(empty);
        column->addLayout(emptyRow);
    }
    // Space below the list.
    column->addSpacing(5);

    area->setWidget(holder);
    area->viewport()->installEventFilter(this); // the column follows the area's width
    return area;
}

QWidget* HomeScreen::buildWelcome() {
    welcome_ = new QWidget(this);
    welcome_->setObjectName(QStringLiteral("welcomeText"));
    auto* column = new QVBoxLayout(welcome_);
    column->setSpacing(0);
    auto* topGap = new QWidget(welcome_);
    topGap->setObjectName(QStringLiteral("welcomeTopGap"));
    column->addWidget(topGap);
    auto* title = styledLabel(welcomeTitle, roboto(16, QFont::Bold), AppColors::lightGrey,
                              QStringLiteral("welcomeTitle"), welcome_);
    title->setWordWrap(true);
    column->addWidget(title);
    auto* middleGap = new QWidget(welcome_);
    middleGap->setObjectName(QStringLiteral("welcomeMiddleGap"));
    column->addWidget(middleGap);
    auto* body = styledLabel(welcomeBody, roboto(16), AppColors::lightGrey, QStringLiteral("welcomeBody"), welcome_);
    body->setWordWrap(true);
    column->addWidget(body);
    column->addStretch(1);
    return welcome_;
}

void HomeScreen::layoutWindowRelative() {
    // The events column is 800 wide where the screen allows it. It leaves
    // room for the events area's vertical scroll bar, whether shown or not: a
    // column wider than the area's inside would scroll sideways out of line
    // with the rows above.
    if (eventsColumn_) {
        const int room = (eventsArea_ ? eventsArea_->width() : width()) - HomePageWidget::kScrollBarThickness;
        eventsColumn_->setFixedWidth(qMax(0, qMin(kEventsWidth, room - kIndent)));
    }
    if (!welcome_ || !page_)
        return;
    // The welcome column: half the window wide, indented a tenth of it,
    // with gaps of a tenth of the window's height.
    const QSize window = page_->size();
    const int indent = qRound(window.width() * 0.1);
    const int columnWidth = qRound(window.width() * 0.5);
    welcome_->layout()->setContentsMargins(indent, 0, 0, 0);
    const int gap = qRound(window.height() * 0.1);
    for (const char* name : {"welcomeTopGap", "welcomeMiddleGap"})
        welcome_->findChild<QWidget*>(QLatin1String(name))->setFixedHeight(gap);
    for (const char* name : {"welcomeTitle", "welcomeBody"})
        welcome_->findChild<QWidget*>(QLatin1String(name))->setFixedWidth(columnWidth);
}

void HomeScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutWindowRelative();
}

bool HomeScreen::eventFilter(QObject* watched, QEvent* event) {
    const bool eventsViewport = eventsArea_ && watched == eventsArea_->viewport();
    if ((watched == page_ || eventsViewport) && event->type() == QEvent::Resize)
        layoutWindowRelative();
    return QWidget::eventFilter(watched, event);
}

void HomeScreen::openUserMenu() {
    if (!page_)
        return;
    QPointer<QWidget> page = page_;
    new UserMenu(
        page_, userButton_,
        [page, cubit = cubit_](UserMenu* menu) {
            // The dialog opens over the menu, which stays open beneath it.
            if (page)
                showPasswordChangeDialog(page, passwordChangeActions(cubit), menu);
        },
        [cubit = cubit_](UserMenu* menu) {
            QPointer<UserMenu> shown = menu;
            cubit->logout();
            if (shown)
                shown->close();
        });
}

void HomeScreen::editGym() {
    const QString gymId = selectedGym_->text();
    if (gymId.isEmpty()) // no gym to edit
        return;
    openGymEditorForUpdate(page_, cubit_, gymId);
}
