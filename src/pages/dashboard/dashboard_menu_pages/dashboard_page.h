#pragma once

#include "BO/event_details.h"
#include "BO/route.h"
#include "cubits/change_result.h"
#include "cubits/dashboard/overview/dashboard_page_state.h"
#include "pages/common_widgets/color_swatch.h"
#include "pages/common_widgets/date_time_pickers.h"
#include "pages/common_widgets/page_frame.h"
#include "pages/dashboard/dashboard_menu_pages/check_in_page_qr_code.h"

#include <QColor>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include <memory>

class AuthenticationCubit;
class DashboardPageCubit;
class PageScaffold;
class PopupDropDown;
class IconTextButton;

// The event's name (white "Roboto" 24, one line, elided, window width less
// 300 wide) and, at the right, the status badge: "Published" in gold for a
// published value of "1", "Draft " in light grey for anything else.
class NameWithStatus : public QWidget {
    Q_OBJECT
public:
    explicit NameWithStatus(const EventDetails& details, QWidget* parent = nullptr);
};

// "Unpublish event" (pause) for a published event, else "Publish event"
// (play arrow); toggles the status through the dashboard. Unpublishing an
// event that is running (now between its start and end) asks first.
class PublishEventButton : public QWidget {
    Q_OBJECT
public:
    explicit PublishEventButton(const EventDetails& details, QWidget* parent = nullptr);
};

// "Starts:" and "Ends:" above the event's start and end as dd.MM.yyyy HH:mm;
// both read "-" for an event without a start date.
class DateRow : public QWidget {
    Q_OBJECT
public:
    explicit DateRow(const EventDetails& details, QWidget* parent = nullptr);
};

// "Check in required": "YES" or "NO".
class CheckInRequired : public QWidget {
    Q_OBJECT
public:
    explicit CheckInRequired(const EventDetails& details, QWidget* parent = nullptr);
};

// "Display check-in QR code": opens one more check-in window when the event
// requires check-in, and says so when the window could not be started;
// otherwise drawn dark and does nothing.
class DisplayQrCode : public QWidget {
    Q_OBJECT
public:
    DisplayQrCode(const QString& eventId, const EventDetails& details, QWidget* parent = nullptr);
};

// "Results:" beside the publish control, the organisers' choice of what the
// climbers, the live results and the scoreboard show: the caption over a
// drop-down of "shown", "hidden until" and "hidden" (it labels it), and with
// "hidden until" its time beside it ("14:00", or "dd.MM.yyyy HH:mm" when it
// is not today), pressed to pick another. Choosing "hidden until" asks the
// time first (the page's time picker). A choice is saved at once; while
// the backend answers, further choices wait. A refused or failed save is
// said ("Saving failed!" and why) and the control shows the stored value
// again, as after a cancelled pick.
class ResultsVisibilityControl : public QWidget {
    Q_OBJECT
public:
    enum Entry { shownEntry = 0, hiddenUntilEntry = 1, hiddenEntry = 2 };
    static constexpr int kDropDownWidth = 150;
    static constexpr int kTimeWidth = 100;
    static constexpr int kLongTimeWidth = 190;

    ResultsVisibilityControl(std::shared_ptr<DashboardPageCubit> cubit, QWidget* parent = nullptr);

    // Shows the value the state holds.
    void showStored();

private:
    QCoro::Task<> choose(int index);
    QCoro::Task<> pickTime();
    QCoro::Task<> finish(ChangeResult result);

    std::shared_ptr<DashboardPageCubit> cubit_;
    PopupDropDown* dropDown_ = nullptr;
    IconTextButton* time_ = nullptr;
    bool busy_ = false;
};

// "Judges": opens the judges dialog of the event (judges_dialog.h).
class JudgesButton : public QWidget {
    Q_OBJECT
public:
    JudgesButton(const QString& eventId, std::shared_ptr<AuthenticationCubit> authCubit, QWidget* parent = nullptr);
};

// "Scoring type": the scoring type's display name, 400 wide.
class ScoringTypeInfo : public QWidget {
    Q_OBJECT
public:
    explicit ScoringTypeInfo(const EventDetails& details, QWidget* parent = nullptr);
};

// "Recalculate event": asks first, then has the dashboard recalculate the
// scores and says how it went; after a success the dashboard reloads.
class RecalculateEventButton : public QWidget {
    Q_OBJECT
public:
    explicit RecalculateEventButton(const EventDetails& details, QWidget* parent = nullptr);
};

// "Categories": one line per category, "name (count)" at the left (a long
// name cut, the count kept whole) and "count climber(s)" at the right; "-"
// without categories.
class Categories : public QWidget {
    Q_OBJECT
public:
    explicit Categories(const EventDetails& details, QWidget* parent = nullptr);
};

// A route colour chip: the routes table's swatch, 35 x 23 (corners rounded
// 5, a white border, filled with the colour), named "Colour: <name>".
class RouteColorChip : public ColorSwatch {
    Q_OBJECT
public:
    RouteColorChip(const QColor& color, const QString& colorName, QWidget* parent = nullptr);
    QColor color() const { return fill(); }
};

// "Routes": a colour chip and the route count per colour; "-" without routes.
// A chip has the colour the routes page draws a route of that colour in
// (getColorFromName over the hold colours).
class Routes : public QWidget {
    Q_OBJECT
public:
    Routes(const EventDetails& details, const QList<ColorModel>& colors, QWidget* parent = nullptr);
};

// "Delete event": asks in the delete dialog, then has the dashboard delete
// the event. Deleted: the dashboard closes and the home screen says so.
// Refused: the dashboard stays and says why it may have been refused.
class DeleteEventButton : public QWidget {
    Q_OBJECT
public:
    explicit DeleteEventButton(const QString& eventId, QWidget* parent = nullptr);
};

// "What's next?" and the four steps of setting up a new event.
class WelcomeContent : public QWidget {
    Q_OBJECT
public:
    explicit WelcomeContent(QWidget* parent = nullptr);
};

// The guide for an event just created: an inert "Publish event", "Delete
// event", "New event created!" and the welcome steps.
class NewEventContent : public QWidget {
    Q_OBJECT
public:
    NewEventContent(const QString& eventId, QWidget* parent = nullptr);
};

// The event at a glance with its actions, among them the climbers' link
// and the live results, each as a link with its QR code (link_with_qr_code.h).
class EventContent : public QWidget {
    Q_OBJECT
public:
    EventContent(const DashboardPageLoadedState& state, std::shared_ptr<DashboardPageCubit> cubit,
                 QWidget* parent = nullptr);
};

// A vertically scrolling column: the new-event guide when the event's name
// contains "NewEvent", else the event at a glance.
class DashboardContentScreen : public QScrollArea {
    Q_OBJECT
public:
    DashboardContentScreen(const DashboardPageLoadedState& state, std::shared_ptr<DashboardPageCubit> cubit,
                           QWidget* parent = nullptr);
};

// The event's overview (see PageFrame): the loading view, the error view
// with "Refresh", or the DashboardContentScreen in an area that scrolls
// sideways, never narrower than 600.
class DashboardContentWidget : public PageFrame {
    Q_OBJECT
public:
    DashboardContentWidget(std::shared_ptr<DashboardPageCubit> cubit, QWidget* parent = nullptr);

private:
    void redraw();

    std::shared_ptr<DashboardPageCubit> cubit_;
};

// The overview page of the event dashboard, on black. Holds its state
// holder and starts fetchData when built; its actions go to the dashboard it
// is shown in.
class DashboardContent : public QWidget {
    Q_OBJECT
public:
    explicit DashboardContent(std::shared_ptr<DashboardPageCubit> cubit, QWidget* parent = nullptr);

    const std::shared_ptr<DashboardPageCubit>& cubit() const { return cubit_; }

    // The overview around `widget`, or null.
    static DashboardContent* of(const QWidget* widget);
    // The picker of the results' "hidden until" time (tests give another).
    void setTimePicker(TimePicker picker) { timePicker_ = std::move(picker); }
    const TimePicker& timePicker() const { return timePicker_; }

private:
    std::shared_ptr<DashboardPageCubit> cubit_;
    TimePicker timePicker_ = showTimePickerFunction;
};
