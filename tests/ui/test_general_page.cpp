// The event settings page offscreen against the scripted backend: the form
// with the loaded values, typed text across a scoring-type change, the date
// and time pickers, saving and its two failure dialogs, the badge block, the
// gallery and the upload tile, one load per "Refresh", and leaving the page
// inside the dashboard with edits not saved.
#include "BO/dates.h"
#include "cubits/dashboard/dashboard_home/dashboard_home_page_cubit.h"
#include "cubits/dashboard/general/general_page_cubit.h"
#include "event_replies.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/icon_text_button.h"
#include "pages/common_widgets/overlay_dialog.h"
#include "pages/dashboard/dashboard_main.h"
#include "pages/dashboard/dashboard_menu_pages/general/form_drop_down.h"
#include "pages/dashboard/dashboard_menu_pages/general/save_button.h"
#include "pages/dashboard/dashboard_menu_pages/general_page.h"
#include "signed_in_home.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextCharFormat>
#include <QTimeEdit>
#include <QtTest>

#include <cmath>

namespace {

// The values differ on purpose where the tests need it: the start date carries seconds and the end
// date does not, "flash" is the str_id of the second scoring type, and "1" for check-in shows as
// "Yes". Many expectations below quote these strings, so a change here has to be carried into
// them.
QJsonObject record(const QString& badge = "cup.png") {
    return {{"name", "Spring Cup"},
            {"start_date", "2025-03-01 10:00:00"},
            {"end_date", "2025-03-02 18:00"},
            {"url", "https://crux.test"},
            {"scoring_type", "flash"},
            {"description", "Bouldering for all"},
            {"terms_and_conditions", "Climb safe"},
            {"badge", badge},
            {"requires_checkin", "1"},
            {"gym_id", "3"}};
}

// An event names its scoring type by str_id, not by id: "flash" in the record selects the entry
// shown as "Flash". The description is built from the name, so that entry's description reads
// "Flash text".
QJsonObject scoringTypes() {
    auto type = [](const char* id, const char* strId, const char* name) {
        return QJsonObject{{"id", id}, {"str_id", strId}, {"name", name}, {"description", QString(name) + " text"}};
    };
    return {{"success", "true"}, {"data", QJsonArray{type("1", "points", "Points"), type("2", "flash", "Flash")}}};
}

// QVERIFY returns from this helper alone. A null widget is recorded as a failure and not clicked,
// but the calling test runs on to its next line.
void click(QWidget* widget) {
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Pickers that answer at once, noting what they were opened on.
DatePicker answeringDate(std::optional<QDate> value, QList<QDate>* openedOn = nullptr) {
    // The body has no co_await and a QCoro task starts at once, so the answer is ready before the
    // call returns and the captures are read while the lambda still exists. The list behind
    // openedOn belongs to the test and must outlive the picking.
    return [value, openedOn](QWidget*, QDate initial) -> QCoro::Task<std::optional<QDate>> {
        if (openedOn)
            openedOn->append(initial);
        co_return value;
    };
}
// The title and the opening time are noted before the answer is given, so a cancelled picker
// (nullopt) still leaves its trace. Either pointer may be null when a test doesn't care for that
// record.
TimePicker answeringTime(std::optional<QTime> value, QStringList* titles = nullptr, QList<QTime>* openedOn = nullptr) {
    return [value, titles, openedOn](QWidget*, QString title, QTime initial) -> QCoro::Task<std::optional<QTime>> {
        if (titles)
            titles->append(title);
        if (openedOn)
            openedOn->append(initial);
        co_return value;
    };
}

// The contrast ratio of two colours (WCAG 2): 1 for the same colour, 21
// for black on white.
double contrast(const QColor& a, const QColor& b) {
    auto luminance = [](const QColor& c) {
        // Undoes the gamma of one channel, given from 0 to 1: small values are divided, larger
        // ones go through the power curve. Both 0 and 1 map to themselves, which gives black a
        // luminance of 0 and white one of 1.
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double x = luminance(a), y = luminance(b);
    // The lighter colour goes on top, so the order of the arguments doesn't matter. Black on white
    // gives (1 + 0.05) / (0 + 0.05) = 21, and the added 0.05 keeps the divisor above zero.
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

} // namespace

class TestGeneralPage : public QObject {
    Q_OBJECT
    std::unique_ptr<TestBackend> backend;
    std::unique_ptr<SignedInHome> home;
    std::shared_ptr<GeneralPageCubit> cubit;
    // Both widgets have or get a parent that may delete them first. A QPointer turns null when
    // that happens, so the tests can ask whether the page still exists and cleanup() can delete
    // without a dangling pointer.
    QPointer<GeneralPage> page;
    QPointer<Dashboard> dashboard;

    // Opens the page without a dashboard and returns once its form is visible. The event's reply
    // is scripted before the cubit exists, so the first load already finds it; replies for saving,
    // badges or uploads may be set before or after, as long as they precede the action that asks
    // for them.
    void openPage(const QJsonObject& event = record()) {
        backend->setJson("get_event_full", {{"success", "true"}, {"data", event}});
        home = std::make_unique<SignedInHome>(*backend);
        cubit = GeneralPageCubit::create("42", home->auth, home->storage);
        page = new GeneralPage(cubit, home->screen);
        page->setGeometry(home->screen->rect());
        page->show();
        waitForForm();
    }
    // The condition looks the form up again on each try, because the page may replace its widgets
    // while this waits. The null check comes first since there may be no form at all during a
    // load.
    void waitForForm() { QTRY_VERIFY(find("leftSideContent") && find("leftSideContent")->isVisible()); }
    // While the form is rebuilt, an old and a new widget can share a name, so a visible one is
    // preferred, the last if there are several. With none visible it falls back to a hidden one,
    // or null. A non-null result therefore doesn't prove visibility; tests that need it check
    // isVisible() as well.
    template <class T = QWidget> T* find(const QString& name) const {
        T* found = nullptr;
        for (T* child : page->findChildren<T*>(name))
            if (child->isVisible())
                found = child;
        return found ? found : page->findChild<T*>(name);
    }
    // Meant for use while the cubit is in its loaded state, as the result of as() is dereferenced
    // unchecked. Choices in the form lead to new state, so the tests call this again each time
    // instead of keeping the reference.
    const GeneralPageLoadedState& loaded() const { return *cubit->as<GeneralPageLoadedState>(); }
    // The drop-down's list opened, then the entry of that text clicked.
    void chooseEntry(const QString& dropDown, const QString& entry) {
        auto* box = find<FormDropDown>(dropDown);
        QVERIFY(box);
        click(box);
        QTRY_VERIFY(box->popupList());
        QListView* list = box->popupList();
        const int row = box->findText(entry);
        QVERIFY(row >= 0);
        // visualRect() is in the coordinates of the list's viewport, and the viewport is also the
        // widget that receives an item view's mouse events, so the click has to be sent there and
        // not to the list itself.
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // The page inside an event dashboard, shown from its side menu; the
    // categories entry stands for any other page.
    void openInDashboard() {
        // Two loads happen here: the dashboard asks for the summary first, and the settings page
        // asks for the full event once its entry is clicked. Both replies are in place before
        // either widget is made.
        backend->setJson("get_event_full", {{"success", "true"}, {"data", record()}});
        backend->setJson("get_event_summary", eventSummary());
        home = std::make_unique<SignedInHome>(*backend);
        dashboard = new Dashboard(DashboardHomePageCubit::create("42", home->auth), home->screen);
        // The builder runs when the entry is opened, not when it is registered. Until then cubit
        // and page are null, hence the wait for page after the click. The page is made without a
        // parent and handed over to the dashboard.
        dashboard->setPageBuilder(DashboardMenuItem::general, [this](const DashboardHomePageLoadedState& state) {
            cubit = GeneralPageCubit::create(state.eventId, home->auth, home->storage);
            page = new GeneralPage(cubit);
            return static_cast<QWidget*>(page.data());
        });
        dashboard->setPageBuilder(DashboardMenuItem::categories, [](const DashboardHomePageLoadedState&) {
            auto* other = new QWidget;
            other->setObjectName("otherPage");
            return other;
        });
        dashboard->setGeometry(home->screen->rect());
        dashboard->show();
        QTRY_VERIFY(dashboard->content()->screen());
        click(dashboard->content()->screen()->sideMenu()->entry(DashboardMenuItem::general));
        QTRY_VERIFY(page);
        waitForForm();
    }
    // The names match the rows of the leaving tests: any text other than the two tested here
    // closes the whole window. hasLeft() has to use the same names, or a test would look for the
    // wrong evidence.
    void leaveBy(const QString& way) {
        if (way == "side menu")
            click(dashboard->content()->screen()->sideMenu()->entry(DashboardMenuItem::categories));
        else if (way == "close control")
            click(dashboard->findChild<QWidget*>("dashboardCloseButton"));
        else
            home->window->close();
    }
    // Each way leaves different evidence: the side menu puts another page in place, the close
    // control makes the dashboard emit closed once, and closing the window hides it. closedCount
    // counts for the close control alone and is ignored for the other two.
    bool hasLeft(const QString& way, int closedCount) const {
        if (way == "side menu") {
            QWidget* shown = dashboard->content()->screen()->page();
            return shown && shown->objectName() == "otherPage";
        }
        if (way == "close control")
            return closedCount == 1;
        return !home->window->isVisible();
    }

private slots:
    void initTestCase() {
        QVERIFY(loadApplicationFonts());
        // Closing the test window must not end the application.
        QApplication::setQuitOnLastWindowClosed(false);
        backend = std::make_unique<TestBackend>();
    }
    // Replies stay scripted from one test to the next, so the usual ones are restored here.
    // Without this a test that made saving fail would make later saves fail too. The reply for the
    // event itself is set by whatever opens the page.
    void init() {
        backend->setJson("get_scoring_types", scoringTypes());
        backend->setJson("save_event", {{"success", "true"}});
        backend->setJson("get_gym_event_badges", {{"success", "true"}, {"data", QJsonArray{}}});
    }
    // The dashboard goes first: if it takes the page with it, the QPointer is null and the second
    // delete does nothing. The widgets go before the cubit they show and before the home whose
    // screen is their parent.
    void cleanup() {
        delete dashboard;
        delete page;
        cubit.reset();
        home.reset();
    }

    void formShowsTheLoadedValues() {
        openPage();
        QCOMPARE(backend->requests("get_event_full").last().field("event_id"), QString("42"));
        QCOMPARE(find<QLineEdit>("eventNameInput")->text(), QString("Spring Cup"));
        // Shown as dates are shown everywhere; kept as the backend sent them.
        QCOMPARE(find<QLineEdit>("startInput")->text(), QString("01.03.2025 10:00"));
        QCOMPARE(find<QLineEdit>("endInput")->text(), QString("02.03.2025 18:00"));
        QCOMPARE(loaded().dateStartText->text(), QString("2025-03-01 10:00:00"));
        QVERIFY(find<QLineEdit>("startInput")->isReadOnly());
        QCOMPARE(find<QLineEdit>("webPageInput")->text(), QString("https://crux.test"));
        QCOMPARE(find<QPlainTextEdit>("descriptionInput")->toPlainText(), QString("Bouldering for all"));
        QCOMPARE(find<QPlainTextEdit>("termsAndConditionsInput")->toPlainText(), QString("Climb safe"));
        QCOMPARE(find<QComboBox>("scoringTypeDropDown")->currentText(), QString("Flash"));
        QCOMPARE(find<QLabel>("scoringTypeName")->text(), QString("Flash:"));
        QCOMPARE(find<QLabel>("scoringTypeDescription")->text(), QString("Flash text"));
        QCOMPARE(find<QComboBox>("checkInDropDown")->currentText(), QString("Yes"));
        QCOMPARE(find("leftSideContent")->size(), QSize(260, 450));
        QCOMPARE(find("rightSideContent")->height(), 400);
        QCOMPARE(find("rightSideContent")->x() - find("leftSideContent")->geometry().right() - 1, 118);
        QCOMPARE(find("descriptionBox")->size(), QSize(260, 325));
        QCOMPARE(find<QLineEdit>("eventNameInput")->height(), 32);
        QCOMPARE(find<IconTextButton>("saveButton")->size(), QSize(120, 36));
    }

    // Scoring type none of the records matches, and the check-in value.
    void choicesByValue_data() {
        QTest::addColumn<QString>("scoringType");
        QTest::addColumn<QString>("checkIn");
        QTest::addColumn<QString>("shownCheckIn");
        QTest::newRow("unknown type, 0") << "none"
                                         << "0"
                                         << "No";
        QTest::newRow("unknown type, other") << "none"
                                             << "2"
                                             << "No";
    }
    void choicesByValue() {
        QFETCH(QString, scoringType);
        QFETCH(QString, checkIn);
        QFETCH(QString, shownCheckIn);
        QJsonObject event = record();
        event["scoring_type"] = scoringType;
        event["requires_checkin"] = checkIn;
        openPage(event);
        auto* scoring = find<QComboBox>("scoringTypeDropDown");
        // An unmatched type leaves the drop-down without a selection, so the placeholder shows
        // instead of a wrong first entry. The label keeps its colon after an empty name, and the
        // description is empty.
        QCOMPARE(scoring->currentIndex(), -1);
        QCOMPARE(scoring->placeholderText(), QString("Select Scoring Type"));
        QCOMPARE(find<QLabel>("scoringTypeName")->text(), QString(":"));
        QCOMPARE(find<QLabel>("scoringTypeDescription")->text(), QString());
        QCOMPARE(find<QComboBox>("checkInDropDown")->currentText(), shownCheckIn);
    }

    void typedTextSurvivesAScoringTypeChange() {
        openPage();
        QLineEdit* name = find<QLineEdit>("eventNameInput");
        name->setFocus();
        // The loaded name is selected so that typing replaces it; otherwise the new letters would
        // be added to "Spring Cup". The focus is also what the test later expects to find on the
        // rebuilt input.
        name->selectAll();
        QTest::keyClicks(name, "Autumn Cup");
        chooseEntry("scoringTypeDropDown", "Points");
        QTRY_COMPARE(loaded().selectedScoringType->name, QString("Points"));
        // The choice makes the page build its form again, so the old input pointer must not be
        // used from here on. Each check below finds its widget anew.
        waitForForm();
        QTRY_COMPARE(find<QComboBox>("scoringTypeDropDown")->currentText(), QString("Points"));
        QCOMPARE(find<QLineEdit>("eventNameInput")->text(), QString("Autumn Cup"));
        QCOMPARE(find<QLabel>("scoringTypeName")->text(), QString("Points:"));
        QCOMPARE(QApplication::focusWidget(), find("eventNameInput")); // the rebuilt form takes the focus back
        chooseEntry("checkInDropDown", "No");
        QTRY_COMPARE(loaded().requiresCheckIn, QString("0"));
        waitForForm();
        QTRY_COMPARE(find<QComboBox>("checkInDropDown")->currentText(), QString("No"));
        QCOMPARE(find<QLineEdit>("eventNameInput")->text(), QString("Autumn Cup"));
    }

    void pickers_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("datePicked");
        QTest::addColumn<bool>("timePicked");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("start") << "startInput" << true << true << "2025-03-05 09:05"
                               << QStringList{"Select Start Time"};
        QTest::newRow("end") << "endInput" << true << true << "2025-03-05 09:05" << QStringList{"Select End Time"};
        QTest::newRow("time cancelled") << "startInput" << true << false << "2025-03-01 10:00:00"
                                        << QStringList{"Select Start Time"};
        QTest::newRow("date cancelled") << "endInput" << false << true << "2025-03-02 18:00" << QStringList{};
    }
    void pickers() {
        QFETCH(QString, field);
        QFETCH(bool, datePicked);
        QFETCH(bool, timePicked);
        QFETCH(QString, text);
        QFETCH(QStringList, titles);
        openPage();
        QStringList asked;
        page->setDatePicker(answeringDate(datePicked ? std::optional(QDate(2025, 3, 5)) : std::nullopt));
        page->setTimePicker(answeringTime(timePicked ? std::optional(QTime(9, 5, 41)) : std::nullopt, &asked));
        click(find<QLineEdit>(field));
        QTRY_COMPARE(find<QLineEdit>(field)->text(), shownDate(text));
        QCOMPARE(asked, titles);
        const auto& holder = field == "startInput" ? loaded().dateStartText : loaded().dateEndText;
        QCOMPARE(holder->text(), text);
    }

    // The pickers open on the field's day and time; on now when the field
    // holds none.
    void pickersOpenOnTheFieldsValue_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QTime>("time"); // null: now
        QTest::newRow("start, with seconds") << "startInput"
                                             << "2025-03-01 10:00:00" << QDate(2025, 3, 1) << QTime(10, 0);
        QTest::newRow("end") << "endInput"
                             << "" << QDate(2025, 3, 2) << QTime(18, 0);
        QTest::newRow("empty start") << "startInput"
                                     << "" << QDate::currentDate() << QTime();
        QTest::newRow("start in another form") << "startInput"
                                               << "01.03.2025" << QDate::currentDate() << QTime();
    }
    void pickersOpenOnTheFieldsValue() {
        QFETCH(QString, field);
        QFETCH(QString, start);
        QFETCH(QDate, day);
        QFETCH(QTime, time);
        QJsonObject event = record();
        event["start_date"] = start;
        openPage(event);
        QList<QDate> days;
        QList<QTime> times;
        page->setDatePicker(answeringDate(QDate(2025, 3, 5), &days));
        page->setTimePicker(answeringTime(QTime(9, 5), nullptr, &times));
        // Taken before the click, so that a picker opened on the current time can be compared with
        // it. The two minutes allow for a slow run, where an exact comparison would fail.
        const QTime before = QTime::currentTime();
        click(find<QLineEdit>(field));
        // The time picker opens after the date picker has answered, so once its time is recorded
        // the day is recorded too and can be compared without another wait.
        QTRY_COMPARE(times.size(), 1);
        QCOMPARE(days, QList<QDate>{day});
        if (time.isValid()) {
            QCOMPARE(times[0], time);
        } else {
            QVERIFY(times[0].isValid());
            QVERIFY(qAbs(before.secsTo(times[0])) < 120);
        }
    }

    // The real pickers: the calendar shows the day it was given with a
    // readable weekday row; the time picker shows its time and takes the
    // keyboard, so that typing changes the time at once.
    void realPickersOpenOnTheValueGiven() {
        openPage();
        std::optional<QDate> pickedDay;
        auto datePicking = [&]() -> QCoro::Task<> {
            pickedDay = co_await showDatePickerFunction(page, QDate(2025, 3, 1));
        };
        auto runningDate = datePicking();
        QTRY_VERIFY(home->dialog("datePicker"));
        auto* calendar = home->dialog("datePicker")->findChild<QCalendarWidget*>("datePickerCalendar");
        QVERIFY(calendar);
        QCOMPARE(calendar->selectedDate(), QDate(2025, 3, 1));
        QCOMPARE(calendar->monthShown(), 3);
        const QTextCharFormat weekdays = calendar->headerTextFormat();
        QVERIFY(weekdays.background().style() != Qt::NoBrush);
        QVERIFY2(
            contrast(weekdays.foreground().color(), weekdays.background().color()) >= 4.5,
            qPrintable(
                QString("%1 on %2").arg(weekdays.foreground().color().name(), weekdays.background().color().name())));
        click(home->dialog("datePicker")->findChild<QWidget*>("pickerOkButton"));
        QTRY_COMPARE(pickedDay, std::optional<QDate>(QDate(2025, 3, 1)));

        std::optional<QTime> pickedTime;
        const QString title = "Select Start Time";
        auto timePicking = [&]() -> QCoro::Task<> {
            pickedTime = co_await showTimePickerFunction(page, title, QTime(10, 30));
        };
        auto runningTime = timePicking();
        QTRY_VERIFY(home->dialog("timePicker"));
        auto* edit = home->dialog("timePicker")->findChild<QTimeEdit*>("timePickerEdit");
        QVERIFY(edit);
        QCOMPARE(edit->time(), QTime(10, 30));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up); // the hour section, where the cursor starts
        click(home->dialog("timePicker")->findChild<QWidget*>("pickerOkButton"));
        QTRY_COMPARE(pickedTime, std::optional<QTime>(QTime(11, 30)));

        // Typed over and confirmed with Enter, as a desk does without the mouse.
        pickedTime.reset();
        auto typedTime = timePicking();
        QTRY_VERIFY(home->dialog("timePicker"));
        edit = home->dialog("timePicker")->findChild<QTimeEdit*>("timePickerEdit");
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit));
        QTest::keyClicks(QApplication::focusWidget(), "1845");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(pickedTime, std::optional<QTime>(QTime(18, 45)));
        QTRY_VERIFY(!home->dialog("timePicker"));
    }

    void saveSendsAndKeepsThePage() {
        openPage();
        find<QLineEdit>("eventNameInput")->setText("Autumn Cup");
        find<IconTextButton>("saveButton")->tap();
        // The order follows the save: the progress dialog appears, the request arrives, the dialog
        // goes. The start date was not touched and has to be sent exactly as it was loaded,
        // seconds included.
        QTRY_VERIFY(home->dialog("savingProgress"));
        QTRY_COMPARE(backend->requests("save_event").size(), 1);
        QTRY_VERIFY(!home->dialog("savingProgress"));
        QCOMPARE(backend->requests("save_event")[0].field("name"), QString("Autumn Cup"));
        QCOMPARE(backend->requests("save_event")[0].field("start_date"), QString("2025-03-01 10:00:00"));
        QVERIFY(cubit->is<GeneralPageLoadedState>());
        QCOMPARE(find<QLineEdit>("eventNameInput")->text(), QString("Autumn Cup"));
        QVERIFY(!home->dialog("responseDialog"));
    }

    // Ctrl+S saves from an input of the page; not while a list is open over
    // it, nor again while the save is in progress.
    void ctrlSSaves() {
        openPage();
        QLineEdit* name = find<QLineEdit>("eventNameInput");
        name->setText("Autumn Cup");
        auto* box = find<FormDropDown>("scoringTypeDropDown");
        click(box);
        QTRY_VERIFY(box->popupList() && box->popupList()->isVisible());
        QTest::keySequence(box->popupList(), QKeySequence::Save);
        // Nothing is expected to happen, so there is no condition to wait for. The pause gives a
        // wrongly started save time to reach the backend before the requests are counted.
        QTest::qWait(50);
        QCOMPARE(backend->requests("save_event").size(), 0);
        QTest::keyClick(box->popupList(), Qt::Key_Escape);
        QTRY_VERIFY(!box->popupList() || !box->popupList()->isVisible());

        TestBackend::Reply slow;
        slow.body = R"({"success":"true"})";
        // The late reply keeps the progress dialog open long enough to press the keys a second
        // time. The single request at the end then covers both cases: neither the press over the
        // open list nor the one during the save sent anything.
        slow.headDelayMs = 300;
        backend->setReply("save_event", slow);
        name->setFocus();
        QTest::keySequence(name, QKeySequence::Save);
        QTRY_VERIFY(home->dialog("savingProgress"));
        QTest::keySequence(home->dialog("savingProgress"), QKeySequence::Save);
        QTRY_VERIFY(!home->dialog("savingProgress"));
        QCOMPARE(backend->requests("save_event").size(), 1);
        QCOMPARE(backend->requests("save_event")[0].field("name"), QString("Autumn Cup"));
    }

    // A refusal arrives with status 200 and success "false"; having no msg, it gets the page's
    // general sentence. A status of 500 shows the exception's text instead. Both follow the same
    // first line.
    void saveMendDialogs_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << 200 << QByteArray(R"({"success":"false"})")
                                 << "Saving failed!\nThe server refused the changes.";
        QTest::newRow("failed") << 500 << QByteArray("{}") << "Saving failed!\nException: Server error";
    }
    void saveMendDialogs() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        openPage();
        find<QLineEdit>("eventNameInput")->setText("Typed");
        backend->setReply("save_event", rawReply(status, body));
        find<IconTextButton>("saveButton")->tap();
        QCOMPARE(home->takeMessage(), message);
        QVERIFY(!home->dialog("savingProgress"));
        QVERIFY(cubit->is<GeneralPageLoadedState>());
        QCOMPARE(find<QLineEdit>("eventNameInput")->text(), QString("Typed"));
    }

    void progressIgnoresEscapeAndOutsideTaps() {
        openPage();
        TestBackend::Reply slow;
        slow.body = R"({"success":"true"})";
        slow.headDelayMs = 400;
        backend->setReply("save_event", slow);
        find<IconTextButton>("saveButton")->tap();
        QTRY_VERIFY(home->dialog("savingProgress"));
        OverlayDialog* progress = home->dialog("savingProgress");
        QTest::keyClick(progress, Qt::Key_Escape);
        // The point (5, 5) is in the corner of the overlay, away from the dialog's own content.
        // The next check doesn't wait, as it has to see the dialog while the 400 ms reply is still
        // outstanding; afterwards the dialog must go by itself.
        QTest::mouseClick(progress->overlay(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(home->dialog("savingProgress"));
        QTRY_VERIFY(!home->dialog("savingProgress"));
        QCOMPARE(backend->requests("save_event").size(), 1);
    }

    void badgeBlock() {
        openPage();
        QVERIFY(find("badgeImage"));
        QCOMPARE(find("badgeFrame")->size(), QSize(160, 95));
        // The text may be missing or merely hidden while a badge is shown; either is accepted,
        // because find() also returns hidden widgets.
        QVERIFY(!find("addBadgeText") || !find("addBadgeText")->isVisible());
        click(find("clearBadgeButton"));
        QTRY_VERIFY(find("addBadgeText") && find("addBadgeText")->isVisible());
        QCOMPARE(find<QLabel>("addBadgeText")->text(), QString("Add badge"));
        QCOMPARE(loaded().imageName, QString());
        QVERIFY(!home->dialog("galleryDialog")); // the X clears, it opens nothing
    }

    void badgeBlockWithoutBadge() {
        openPage(record(""));
        QVERIFY(find("addBadgeText"));
        QCOMPARE(find("badgeFrame")->accessibleName(), QString("Add badge"));
    }

    void galleryChoosesABadge() {
        backend->setJson("get_gym_event_badges",
                         {{"success", "true"}, {"data", QJsonArray{"a.png", "b.png", "c.png"}}});
        openPage(record(""));
        click(find("badgeFrame"));
        QTRY_VERIFY(home->dialog("galleryDialog"));
        OverlayDialog* gallery = home->dialog("galleryDialog");
        QTRY_VERIFY(gallery->findChild<QWidget*>("uploadTile"));
        const QList<QWidget*> badges = gallery->findChildren<QWidget*>("galleryBadge");
        QCOMPARE(badges.size(), 3);
        QStringList names;
        for (QWidget* badge : badges)
            names << badge->accessibleName();
        QCOMPARE(names, QStringList({"a.png", "b.png", "c.png"}));
        QWidget* tile = gallery->findChild<QWidget*>("uploadTile");
        QCOMPARE(tile->width(), 2 * tile->height());
        // The tile and the badges may have different parents, so their positions are compared in
        // the gallery's coordinates. Equal heights pass, which allows the tile to share the first
        // row.
        QVERIFY(tile->mapTo(gallery, QPoint()).y() <= badges[0]->mapTo(gallery, QPoint()).y()); // the tile first
        QCOMPARE(gallery->findChild<QLabel*>("galleryTitle")->text(), QString("Gallery"));
        QVERIFY(gallery->findChild<QWidget*>("galleryCancelButton"));
        click(badges[1]);
        QTRY_VERIFY(!home->dialog("galleryDialog"));
        QTRY_COMPARE(loaded().imageName, QString("b.png"));
        // Choosing a badge has two results: the name in the loaded state, and the same name under
        // "badge" in the storage. The second may come a little later, so it is waited for as well.
        QTRY_COMPARE(home->storage->values.value("badge"), QString("b.png"));
    }

    // An empty list of badges is treated as a failed load: both rows expect the same text, no
    // upload tile and a button that closes the dialog.
    void galleryFailureHasAClose_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty list") << 200 << QByteArray(R"({"success":"true","data":[]})");
        QTest::newRow("server error") << 500 << QByteArray("{}");
    }
    void galleryFailureHasAClose() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        backend->setReply("get_gym_event_badges", rawReply(status, body));
        openPage();
        click(find("badgeFrame"));
        QTRY_VERIFY(home->dialog("galleryDialog"));
        OverlayDialog* gallery = home->dialog("galleryDialog");
        QTRY_VERIFY(gallery->findChild<QLabel*>("galleryFailed"));
        QCOMPARE(gallery->findChild<QLabel*>("galleryFailed")->text(), QString("Failed to load data"));
        QVERIFY(!gallery->findChild<QWidget*>("uploadTile"));
        click(gallery->findChild<QWidget*>("galleryCloseButton"));
        QTRY_VERIFY(!home->dialog("galleryDialog"));
    }

    void galleryLoadingHasAClose() {
        TestBackend::Reply slow;
        slow.body = R"({"success":"true","data":["a.png"]})";
        // The reply is held back for a second so that the gallery can be looked at and closed
        // while it is still loading; the dialog has to go without waiting for the answer.
        slow.headDelayMs = 1000;
        backend->setReply("get_gym_event_badges", slow);
        openPage();
        click(find("badgeFrame"));
        QTRY_VERIFY(home->dialog("galleryDialog"));
        OverlayDialog* gallery = home->dialog("galleryDialog");
        QVERIFY(gallery->findChild<QWidget*>("galleryLoading")->isVisible());
        QVERIFY(gallery->findChild<QWidget*>("galleryCloseButton")->isVisible());
        click(gallery->findChild<QWidget*>("galleryCloseButton"));
        QTRY_VERIFY(!home->dialog("galleryDialog"));
    }

    // The upload says how it went; the form and what was typed into it stay
    // whatever became of the picture.
    void uploadTile_data() {
        // The last column is the badge expected afterwards: the first name in the reply's data
        // after a done upload, and the record's cup.png in the other four rows. An empty reply
        // stands for a server error, which uploadTile() turns into status 500.
        QTest::addColumn<bool>("choose");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("badge");
        const QByteArray uploaded = R"({"success":true,"msg":"Uploaded","data":["new.png"]})";
        QTest::newRow("cancelled") << false << uploaded << "No file was selected."
                                   << "cup.png";
        QTest::newRow("uploaded") << true << uploaded << "Uploaded"
                                  << "new.png";
        QTest::newRow("refused")
            << true
            << QByteArray(R"({"success":false,"msg":"The file is not a PNG, JPEG, GIF or BMP picture.","data":[]})")
            << "The file is not a PNG, JPEG, GIF or BMP picture."
            << "cup.png";
        QTest::newRow("refused without a word")
            << true << QByteArray(R"({"success":false,"data":[]})") << "An error occurred during upload."
            << "cup.png";
        QTest::newRow("server error") << true << QByteArray() << "Exception: Server error"
                                      << "cup.png";
    }
    void uploadTile() {
        QFETCH(bool, choose);
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        QFETCH(QString, badge);
        QTemporaryDir dir;
        const QString path = dir.filePath("badge.png");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The content is not a real picture. The scripted reply decides whether the upload
        // succeeds, so the page has to send the file as it is. Closing it writes the bytes out
        // before the page reads them.
        file.write("\x89PNG fake");
        file.close();
        backend->setJson("get_gym_event_badges", {{"success", "true"}, {"data", QJsonArray{"a.png"}}});
        backend->setReply("upload_event_image", reply.isEmpty() ? rawReply(500, "{}") : rawReply(200, reply));
        openPage();
        find<QLineEdit>("eventNameInput")->setText("Typed name");
        int asked = 0;
        page->setFileChooser([&asked, choose, path](QWidget*) {
            ++asked;
            // An empty path is how a chooser says that nothing was picked. The count shows that it
            // was opened once in that case too, while no upload request may be sent.
            return choose ? path : QString();
        });
        click(find("badgeFrame"));
        QTRY_VERIFY(home->dialog("galleryDialog"));
        QTRY_VERIFY(home->dialog("galleryDialog")->findChild<QWidget*>("uploadTile"));
        click(home->dialog("galleryDialog")->findChild<QWidget*>("uploadTile"));
        QCOMPARE(home->takeMessage(), message);
        QCOMPARE(asked, 1);
        QTRY_VERIFY(!home->dialog("galleryDialog"));
        QTRY_VERIFY(cubit->is<GeneralPageLoadedState>());
        QCOMPARE(loaded().imageName, badge);
        QCOMPARE(backend->requests("upload_event_image").size(), choose ? 1 : 0);
        waitForForm();
        QVERIFY(!find("errorView") || !find("errorView")->isVisible());
        QCOMPARE(find<QLineEdit>("eventNameInput")->text(), QString("Typed name"));
    }

    // What the page hands to the picture's file dialog: one filter labelled
    // "Images (*.bmp,*.gif,*.jpeg,*.jpg,*.png)" in Qt's own dialog and in the
    // Windows one (the text before the filter's last parenthesis, its
    // patterns joined by ';'), under which the dialog lists the image files
    // of a folder and nothing else.
    void pictureDialogFilter() {
        const QString label = "Images (*.bmp,*.gif,*.jpeg,*.jpg,*.png)";
        const QString filter = imageFileFilter();
        QVERIFY(imageFileDialogOptions().testFlag(QFileDialog::HideNameFilterDetails));
        const qsizetype open = filter.lastIndexOf(u'(');
        QCOMPARE(filter.left(open).trimmed(), label);
        QString windowsPatterns = filter.mid(open + 1, filter.indexOf(u')', open) - open - 1).trimmed();
        windowsPatterns.replace(QRegularExpression("[;\\s]+"), ";");
        QCOMPARE(windowsPatterns, QString("*.bmp;*.gif;*.jpeg;*.jpg;*.png"));

        QTemporaryDir folder;
        const QStringList images{"a.bmp", "b.gif", "c.jpeg", "d.jpg", "e.png", "H.PNG"};
        for (const QString& name : images + QStringList{"notes.txt", "e.png.txt", "f.svg", "g"}) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QFileDialog dialog;
        dialog.setOptions(imageFileDialogOptions() | QFileDialog::DontUseNativeDialog);
        dialog.setNameFilter(filter);
        auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
        QVERIFY(types);
        QCOMPARE(types->count(), 1);
        QCOMPARE(types->currentText(), label);

        auto* model = dialog.findChild<QFileSystemModel*>();
        QVERIFY(model);
        QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
        dialog.setDirectory(folder.path());
        dialog.resize(1280, 800);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTRY_VERIFY(!loaded.isEmpty());
        QStringList listed;
        const QModelIndex root = model->index(folder.path());
        QTRY_COMPARE(model->rowCount(root) > 0, true);
        for (int row = 0; row < model->rowCount(root); ++row) {
            const QModelIndex entry = model->index(row, 0, root);
            if (entry.flags() & Qt::ItemIsEnabled)
                listed << entry.data().toString();
        }
        listed.sort(Qt::CaseInsensitive);
        QCOMPARE(listed, images);
        snapshot(&dialog, "picture_file_dialog");
    }

    void errorViewRefreshReloads() {
        // openPage() can't be used here, because it scripts a good reply and waits for the form.
        // The good reply is set once the error state is reached, so that the first load really
        // fails.
        backend->setReply("get_event_full", rawReply(500, "{}"));
        home = std::make_unique<SignedInHome>(*backend);
        cubit = GeneralPageCubit::create("42", home->auth, home->storage);
        page = new GeneralPage(cubit, home->screen);
        page->setGeometry(home->screen->rect());
        page->show();
        QTRY_VERIFY(cubit->is<GeneralPageErrorState>());
        backend->setJson("get_event_full", {{"success", "true"}, {"data", record()}});
        QTRY_VERIFY(find("refreshLink") && find("refreshLink")->isVisible());
        QWidget* refresh = find("refreshLink");
        // The failed load has already asked for the event once. Clearing the record makes the
        // count at the end cover just what "Refresh" sent.
        backend->clearRequests();
        click(refresh);
        waitForForm();
        QCOMPARE(find<QLineEdit>("eventNameInput")->text(), QString("Spring Cup"));
        // One load: a second one would make the form anew and drop this.
        find<QLineEdit>("eventNameInput")->setText("Typed name");
        QTest::qWait(300);
        QCOMPARE(backend->requests("get_event_full").size(), 1);
        QCOMPARE(find<QLineEdit>("eventNameInput")->text(), QString("Typed name"));
    }

    // Leaving the page with edits not saved asks first, whichever way the
    // page is left: "Save" saves and leaves only when the save was done,
    // "Discard" leaves, "Stay" (and Escape) stays.
    void leavingWithEditsAsks_data() {
        // Each way is combined with four answers, and Escape is tried once, which makes 13 rows. A
        // refused save counts as one save although the page stays: the request was sent, and only
        // its answer kept the page open.
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("left");
        QTest::addColumn<int>("saves");
        for (const char* way : {"side menu", "close control", "window"}) {
            QTest::addRow("%s, save", way) << way << "save" << true << 1;
            QTest::addRow("%s, save refused", way) << way << "save refused" << false << 1;
            QTest::addRow("%s, discard", way) << way << "discard" << true << 0;
            QTest::addRow("%s, stay", way) << way << "stay" << false << 0;
        }
        QTest::newRow("side menu, escape") << "side menu"
                                           << "escape" << false << 0;
    }
    void leavingWithEditsAsks() {
        QFETCH(QString, way);
        QFETCH(QString, answer);
        QFETCH(bool, left);
        QFETCH(int, saves);
        openInDashboard();
        find<QLineEdit>("eventNameInput")->setText("Autumn Cup");
        if (answer == "save refused")
            backend->setJson("save_event", {{"success", "false"}, {"msg", "The event ends before it starts."}});
        // The spy has to exist before leaving starts, or a closed signal sent at once would be
        // missed and hasLeft() would wait in vain for a count of 1.
        QSignalSpy closed(dashboard.data(), &Dashboard::closed);
        leaveBy(way);
        QTRY_VERIFY(home->dialog("unsavedEditsAlert"));
        OverlayDialog* question = home->dialog("unsavedEditsAlert");
        QCOMPARE(question->findChild<QLabel*>("unsavedEditsTitle")->text(), QString("Unsaved changes"));
        QCOMPARE(question->findChild<QLabel*>("unsavedEditsText")->text(),
                 QString("The event settings have changes that are not saved yet."));
        const QHash<QString, QString> buttons{{"save", "leaveSaveButton"},
                                              {"save refused", "leaveSaveButton"},
                                              {"discard", "leaveDiscardButton"},
                                              {"stay", "leaveStayButton"}};
        if (answer == "escape")
            QTest::keyClick(question, Qt::Key_Escape);
        else
            click(question->findChild<QPushButton*>(buttons.value(answer)));
        if (answer == "save refused")
            QCOMPARE(home->takeMessage(), QString("Saving failed!\nThe event ends before it starts."));
        if (left) {
            QTRY_VERIFY(hasLeft(way, closed.count()));
        } else {
            QTRY_VERIFY(!home->dialog("unsavedEditsAlert"));
            // The question is gone, but a page that leaves wrongly might do so a moment later. The
            // pause gives it that chance before the test checks that the page, its text and the
            // dashboard are still there.
            QTest::qWait(100);
            QVERIFY(!hasLeft(way, closed.count()));
            QVERIFY(page && page->isVisible());
            QCOMPARE(find<QLineEdit>("eventNameInput")->text(), QString("Autumn Cup"));
        }
        QTRY_COMPARE(backend->requests("save_event").size(), saves);
        if (saves)
            QCOMPARE(backend->requests("save_event")[0].field("name"), QString("Autumn Cup"));
    }

    // Nothing unsaved, nothing asked: also after a done save, and after
    // typing the loaded text back.
    void leavingWithoutEditsDoesNotAsk_data() {
        // "typed back" passes through "Autumn Cup" and returns to "Spring Cup", so it is the
        // difference from the loaded values that counts, not whether the field was ever touched.
        // After a save, the saved values are the ones to compare with.
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("before");
        for (const char* way : {"side menu", "close control", "window"}) {
            QTest::addRow("%s, untouched", way) << way << "";
            QTest::addRow("%s, saved", way) << way << "saved";
            QTest::addRow("%s, typed back", way) << way << "typed back";
        }
    }
    void leavingWithoutEditsDoesNotAsk() {
        QFETCH(QString, way);
        QFETCH(QString, before);
        openInDashboard();
        if (!before.isEmpty()) {
            find<QLineEdit>("eventNameInput")->setText("Autumn Cup");
            if (before == "typed back")
                find<QLineEdit>("eventNameInput")->setText("Spring Cup");
            else
                awaitTask(SaveButton::save(page.data(), cubit));
        }
        QSignalSpy closed(dashboard.data(), &Dashboard::closed);
        leaveBy(way);
        QTRY_VERIFY(hasLeft(way, closed.count()));
        QVERIFY(!home->dialog("unsavedEditsAlert"));
    }

    // A done save hands the name and the dates as sent to the dashboard, so
    // that the pages built next (an export that says "Final" from the
    // event's end) go by them, not by the event as first loaded.
    void saveTellsTheDashboard() {
        openInDashboard();
        find<QLineEdit>("eventNameInput")->setText("Autumn Cup");
        loaded().dateEndText->setText("2025-03-01 16:30");
        backend->setJson("save_event", {{"success", "true"}});
        QVERIFY(awaitTask(SaveButton::save(page.data(), cubit)).done());
        const auto* state = dashboard->cubit()->as<DashboardHomePageLoadedState>();
        QVERIFY(state);
        QCOMPARE(state->eventDetails.name, QString("Autumn Cup"));
        QCOMPARE(state->eventDetails.startDate, QDateTime(QDate(2025, 3, 1), QTime(10, 0)));
        QCOMPARE(state->eventDetails.endDate, QDateTime(QDate(2025, 3, 1), QTime(16, 30)));
    }

    // The page follows the window's width without ever making it grow.
    void widthFollowsTheWindow_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("screenWidth");
        QTest::newRow("narrow") << 700 << 600;
        QTest::newRow("wide") << 1000 << 800;
    }
    void widthFollowsTheWindow() {
        QFETCH(int, windowWidth);
        QFETCH(int, screenWidth);
        openPage();
        home->window->resize(windowWidth, 800);
        // The new size is handed down by hand, from the window to the screen and from there to the
        // page. Each step reads the rectangle set just before, so the order matters.
        home->screen->setGeometry(home->window->rect());
        page->setGeometry(home->screen->rect());
        QTRY_COMPARE(find("generalScreen")->width(), screenWidth);
        // A content too wide for the window could push it wider in a later layout pass. The pause
        // lets such a pass happen before the window's width is compared with the one that was set.
        QTest::qWait(50);
        QCOMPARE(home->window->width(), windowWidth);
    }
};

// Creates the application and runs each test slot, once per row where it has a _data function,
// between init() and cleanup(). The moc output is included below because the Q_OBJECT class is
// defined in a source file and not in a header.
QTEST_MAIN(TestGeneralPage)
#include "test_general_page.moc"
