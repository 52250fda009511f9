// The home screen offscreen against the scripted backend: layout, the wide
// scroll area, the event cards and their pictures, the event buttons and the
// scoreboard of the running event, the welcome and error views, and the user
// menu.
#include "BO/dates.h"
#include "cubits/home/home_page_cubit.h"
#include "cubits/session/authentication_cubit.h"
#include "main_app.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/icon_text_button.h"
#include "pages/common_widgets/network_image.h"
#include "pages/common_widgets/overlay_dialog.h"
#include "pages/common_widgets/popup_layer.h"
#include "pages/home/event_card.h"
#include "pages/home/gym_dropdown.h"
#include "pages/home/home_page.h"
#include "pages/home/home_screen.h"
#include "pages/home/user_menu.h"
#include "pages/login/login_page.h"
#include "pages/scoreboard/scoreboard_launch.h"
#include "queued_memory_storage.h"
#include "test_backend.h"

#include <QApplication>
#include <QBuffer>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

namespace {
// The picture is one solid colour, so a test can compare a single pixel of the shown badge with
// the colour given here, however the badge was scaled or cropped.
QByteArray pngOf(const QColor& color, QSize size = {120, 80}) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // QImage::save needs a device that is open for writing. QBuffer then writes through to
    // `bytes`, which is complete once save returns.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The keys, "adress" included, are spelled as the scripted reply carries them. The default
// location has no space after the comma, while the editor shows "46.77, 23.59", so a test can tell
// the stored text from the formatted one.
QJsonObject gym(const QString& id, const QString& name, const QString& location = "46.77,23.59") {
    return {{"id", id},       {"name", name},    {"adress", "Str. Lunga 1"},
            {"city", "Cluj"}, {"country", "RO"}, {"location", location}};
}

// The fixed dates lie in March 2025, so an event built here is over on a clock set later than
// that. eventButtonsFollowTheList relies on this when it expects that no event is running.
QJsonObject eventJson(const QString& id, const QString& name, const QString& badge) {
    return {{"id", id},
            {"event_name", name},
            {"start_date", "2025-03-01 10:00"},
            {"end_date", "2025-03-02 18:00"},
            {"url", ""},
            {"scoring_type", "1"},
            {"published", "0"},
            {"badge", badge}};
}

// An event whose dates lie around the time of the test: "running" (started
// an hour ago, ends in an hour), "past" (ended an hour ago), "long ago"
// (ended two days ago), "future" (starts in an hour), "in two days", "in six
// days", "in nine days" (each for two hours) or "unreadable".
QJsonObject eventAround(const QString& id, const QString& name, const QString& when, const QString& badge) {
    const QDateTime now = QDateTime::currentDateTime();
    QJsonObject json = eventJson(id, name, badge);
    const auto dates = [&](const QDateTime& start, const QDateTime& end) {
        json["start_date"] = writeDate(start);
        json["end_date"] = writeDate(end);
    };
    const auto inDays = [&](int days) { dates(now.addDays(days), now.addDays(days).addSecs(7200)); };
    if (when == "running")
        dates(now.addSecs(-3600), now.addSecs(3600));
    else if (when == "past")
        dates(now.addDays(-2), now.addSecs(-3600));
    else if (when == "long ago")
        dates(now.addDays(-3), now.addDays(-2));
    else if (when == "future")
        dates(now.addSecs(3600), now.addDays(1));
    else if (when == "in two days")
        inDays(2);
    else if (when == "in six days")
        inDays(6);
    else if (when == "in nine days")
        inDays(9);
    else {
        json["start_date"] = "soon";
        json["end_date"] = "";
    }
    return json;
}

// Writes a PNG of the widget when TOPOUT_SNAPSHOT_DIR names a folder.
void snapshot(QWidget* widget, const QString& name) {
    // An unset variable reads as empty, which turns snapshots off. The result of save is not
    // looked at, so a folder that can't be written to doesn't fail a test.
    const QString dir = qEnvironmentVariable("TOPOUT_SNAPSHOT_DIR");
    if (!dir.isEmpty())
        widget->grab().save(dir + "/" + name + ".png");
}

// A null point, which is also what (0, 0) counts as, means the centre of the widget, so this
// helper can't aim at the exact top left corner. A failed QVERIFY returns from this helper only;
// the calling test is marked as failed but runs on.
void click(QWidget* widget, QPoint at = {}) {
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
}

// Paints the whole root and reads the pixel that lies at `at` in the widget's own coordinates, so
// whatever is drawn over the widget inside the root counts too. The widget must be the root or lie
// inside it, and the coordinates fit the image only at a device pixel ratio of 1.
QColor pixelOf(QWidget* root, QWidget* widget, QPoint at) {
    return root->grab().toImage().pixelColor(widget->mapTo(root, at));
}
} // namespace

class TestHomeScreen : public QObject {
    Q_OBJECT
    std::unique_ptr<TestBackend> backend;
    // Shared with the authentication and the home page cubit, so a test can plant values before
    // they start and read afterwards what they wrote.
    std::shared_ptr<QueuedMemoryStorage> storage;
    std::shared_ptr<AuthenticationCubit> auth;
    std::shared_ptr<HomePageCubit> cubit;
    // Built on `cubit`, which is built on `auth`. Both the order of these members and cleanup()
    // let the page go first. It stays null in a test that doesn't call showHome.
    std::unique_ptr<HomePage> page;
    // What the home screen asked to start as a scoreboard; no real process is
    // started here.
    ScoreboardOpener realOpener;
    // One entry for each call of the replaced opener, in call order, with the user and the event
    // it was handed.
    QList<std::pair<User, GymEvent>> scoreboardsOpened;
    // What the replaced opener returns. With false the call is still recorded, but the home screen
    // is told that the scoreboard did not start.
    bool scoreboardStarts = true;

    // The path matches the replies that init() scripts for blue.png and green.png. A name without
    // a reply, such as missing.png, gives a card whose picture fails.
    QString badgeUrl(const QString& name) const {
        return QString("https://%1/app/uploads/events/%2").arg(backend->host(), name);
    }

    // Has to run before showHome, because loading starts as soon as the page's objects exist. The
    // event list is the same whichever gym is asked for, so tests tell gyms apart by the gym_id of
    // the request.
    void scriptAccount(const QJsonArray& gyms, const QJsonArray& events, const QString& userName = "Ana Pop") {
        backend->setJson("check_user_auth_token", {{"success", "true"}});
        backend->setJson("my_gyms", {{"success", "true"}, {"data", gyms}});
        backend->setJson("gym_events", {{"success", "true"}, {"data", events}});
        // A stored user lets the authentication sign in without the login form. The name goes into
        // the JSON text as it is, so it must not contain a quote or a backslash.
        storage->values.insert("user",
                               QString(R"({"auth_token":"tok-9","user_id":"17","user_name":"%1"})").arg(userName));
    }

    // Signs in from the store and shows the home page at `size`, loaded.
    void showHome(QSize size = {1100, 850}) {
        auth = AuthenticationCubit::create(std::make_shared<AuthenticationService>(), storage);
        // The sign-in from the store arrives through the event loop, so the home page cubit is
        // created only once somebody is signed in. If a wait in here fails, only showHome returns
        // and the calling test goes on.
        QTRY_VERIFY(auth->is<LoggedInState>());
        cubit = HomePageCubit::create(auth, storage);
        page = std::make_unique<HomePage>(cubit);
        page->resize(size);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        QTRY_VERIFY(cubit->is<HomePageLoadedState>());
        // The loaded state and the visible screen are awaited one after the other, because callers
        // go straight on to use screen() and need the view as well as the state.
        QTRY_VERIFY(screen());
    }

    // Looked up anew on each call, because a new loaded state replaces the HomeScreen and leaves
    // older pointers to it dangling. Gives null while the scroll area is hidden, as in the loading
    // and error views. The page must exist.
    HomeScreen* screen() const {
        auto* area = page->content()->scrollArea();
        return area->isVisible() ? qobject_cast<HomeScreen*>(area->widget()) : nullptr;
    }
    // Searches the loaded screen when there is one and the whole page otherwise. An unknown name
    // gives null, so a caller either knows that the widget exists or checks the result.
    template <class T> T* find(const QString& name) const {
        QWidget* root = screen() ? static_cast<QWidget*>(screen()) : page.get();
        return root->findChild<T*>(name);
    }
    IconTextButton* button(const QString& name) const { return find<IconTextButton>(name); }
    // findChildren lists the cards in the order they were added to their parent. The list is empty
    // while no loaded screen is shown.
    QList<EventCard*> cards() const { return screen() ? screen()->findChildren<EventCard*>() : QList<EventCard*>{}; }

    // Waits until every card's picture has settled.
    void waitForBadges() {
        // A failed picture counts as settled too, otherwise a broken badge would run into the
        // timeout. With no cards all_of is true at once. Tests that count requests wait here
        // first, so that a late picture download doesn't slip in after clearRequests().
        const auto settled = [this] {
            const auto shown = cards();
            return std::all_of(shown.cbegin(), shown.cend(), [](EventCard* card) {
                const auto status = card->badge()->status();
                return status == NetworkImage::Status::loaded || status == NetworkImage::Status::failed;
            });
        };
        QTRY_VERIFY(settled());
    }

private slots:
    void initTestCase() {
        // The fonts come before any widget, since tests compare font families and text positions
        // that would differ with a substitute font.
        QVERIFY(loadApplicationFonts());
        // One backend serves the whole run and its scripted replies stay until they are replaced;
        // init() only clears the recorded requests and sets the two pictures again. That is why
        // scriptAccount sets all three of its replies each time, which also undoes a failing
        // gym_events reply left by an earlier test.
        backend = std::make_unique<TestBackend>();
        // Setting an opener hands back the one used before, which is kept for cleanupTestCase.
        realOpener = setScoreboardOpener([this](const User& user, const GymEvent& event) {
            scoreboardsOpened.append({user, event});
            return scoreboardStarts;
        });
    }
    // The replacement captures this fixture, so it has to be taken out before the fixture goes.
    void cleanupTestCase() { setScoreboardOpener(realOpener); }

    void init() {
        scoreboardsOpened.clear();
        scoreboardStarts = true;
        backend->clearRequests();
        // Pictures are cached across pages. Without this a badge could come from an earlier test,
        // and the count of one request for blue.png would find none.
        NetworkImage::clearCache();
        storage = std::make_shared<QueuedMemoryStorage>();
        // The blue picture is square and the green one 3:2, so the cards get pictures of different
        // proportions.
        backend->setReply("/app/uploads/events/blue.png",
                          {200, pngOf(QColor(40, 90, 200), {200, 200}), "image/png", 0, 0});
        backend->setReply("/app/uploads/events/green.png", {200, pngOf(QColor(30, 160, 60)), "image/png", 0, 0});
    }
    void cleanup() {
        // From the user to the used: the page was made from the cubit and the cubit from the
        // authentication. In a test that never made them the pointers are null and reset does
        // nothing.
        page.reset();
        cubit.reset();
        auth.reset();
    }

    // The rows fix the form of the text: a comma and a space between the numbers, at least one
    // decimal, no digits lost and never an exponent.
    void coordinatesText_data() {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<QString>("text");
        QTest::newRow("stored 46.77,23.59") << 46.77 << 23.59 << "46.77, 23.59";
        QTest::newRow("zeros") << 0.0 << 0.0 << "0.0, 0.0";
        QTest::newRow("whole numbers") << 46.0 << -23.0 << "46.0, -23.0";
        QTest::newRow("negative") << -33.9 << 18.4 << "-33.9, 18.4";
        // All twelve decimals have to survive; the usual six significant digits would give
        // 46.7701.
        QTest::newRow("many digits") << 46.770123456789 << 0.1 << "46.770123456789, 0.1";
        // Default number formatting would write 1e-07 and 1e-05 here, which is not how a user
        // would type a coordinate.
        QTest::newRow("tiny, no exponent") << 0.0000001 << 1e-5 << "0.0000001, 0.00001";
    }
    void coordinatesText() {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(QString, text);
        // The leading :: picks the free function. Without it the name would mean this test slot,
        // which hides it inside the class.
        QCOMPARE(::coordinatesText(latitude, longitude), text);
    }

    void loadedScreenLayoutAndCards() {
        scriptAccount({gym("1", "Boulder Hall"), gym("2", "Crag Gym")},
                      {eventJson("11", "Spring Bouldering Cup", badgeUrl("blue.png")),
                       eventJson("12", "Summer Lead Open", badgeUrl("green.png")),
                       eventJson("13", "Autumn Night Session", badgeUrl("blue.png"))});
        showHome();
        HomeScreen* home = screen();

        QCOMPARE(find<QLabel>("versionText")->text(), QString("version 1.2.5"));
        QCOMPARE(find<QLabel>("gymsHeading")->text(), QString("Your gyms:"));
        QCOMPARE(find<QLabel>("eventsHeading")->text(), QString("Your events:"));
        QCOMPARE(find<QWidget>("appLogo")->width(), 145);
        QCOMPARE(find<QWidget>("appLogo")->mapTo(home, QPoint()).x(), 138);
        // The user button ends where the 600-wide top row ends.
        QWidget* userButton = find<QWidget>("userButton");
        QCOMPARE(userButton->mapTo(home, QPoint(userButton->width(), 0)).x(), 138 + 600);

        auto* dropDown = find<GymDropDown>("gymDropDown");
        QCOMPARE(dropDown->size(), QSize(240, 36));
        QCOMPARE(dropDown->count(), 2);
        QCOMPARE(dropDown->currentText(), QString("Boulder Hall"));
        QCOMPARE(button("newGymButton")->size(), QSize(110, 36));
        QCOMPARE(button("editGymButton")->size(), QSize(110, 36));
        QCOMPARE(button("newGymButton")->color(), AppColors::grey);
        QCOMPARE(button("editGymButton")->color(), AppColors::grey);
        QCOMPARE(button("newGymButton")->mapTo(home, QPoint()).x(), dropDown->mapTo(home, QPoint()).x() + 240 + 30);
        QCOMPARE(find<QWidget>("homeDivider")->width(), home->width());

        for (const char* name : {"addBlankEventButton", "openScoreboardButton", "duplicateLastEventButton"})
            QCOMPARE(button(name)->size(), QSize(180, 36));
        QCOMPARE(button("openScoreboardButton")->mapTo(home, QPoint()).x(),
                 button("addBlankEventButton")->mapTo(home, QPoint()).x() + 180 + 160);

        // Two cards per row, 30 apart, 30:29, in the order received.
        const auto shown = cards();
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[0]->eventId(), QString("11"));
        QCOMPARE(shown[0]->mapTo(home, QPoint()).x(), 138);
        QCOMPARE(shown[0]->size(), QSize(385, 372));
        QCOMPARE(shown[1]->x(), 385 + 30);
        QCOMPARE(shown[1]->y(), shown[0]->y());
        QCOMPARE(shown[2]->x(), 0);
        QCOMPARE(shown[2]->y(), 372 + 30);
        QCOMPARE(shown[1]->nameLabel()->text(), QString("Summer Lead Open"));
        QCOMPARE(shown[1]->dateLabel()->text(), QString("01.03.2025 10:00"));
        QCOMPARE(shown[0]->nameLabel()->font().pixelSize(), 18);
        QVERIFY(shown[0]->nameLabel()->font().bold());
        QCOMPARE(shown[0]->dateLabel()->font().pixelSize(), 14);
        // Text gaps from the bottom: 22 below the date, 10 above it, 20 above the name.
        const int cardHeight = shown[0]->height();
        QCOMPARE(shown[0]->dateLabel()->geometry().bottom() + 1, cardHeight - 22);
        QCOMPARE(shown[0]->nameLabel()->geometry().bottom() + 1 + 10, shown[0]->dateLabel()->y());
        QCOMPARE(shown[0]->badge()->geometry().bottom() + 1 + 20, shown[0]->nameLabel()->y());

        waitForBadges();
        QCOMPARE(shown[0]->badge()->status(), NetworkImage::Status::loaded);
        // The picture fills the card's width below the border; the border is accent.
        const QImage image = page->grab().toImage();
        const QPoint middleOfBadge = shown[0]->mapTo(page.get(), shown[0]->badge()->geometry().center());
        QCOMPARE(image.pixelColor(middleOfBadge), QColor(40, 90, 200));
        const QPoint leftBorder = shown[0]->mapTo(page.get(), QPoint(0, cardHeight / 2 + 100));
        QCOMPARE(image.pixelColor(leftBorder).red(), AppColors::accent.red());
        // The same picture twice is fetched once.
        const auto requests = backend->requests();
        QCOMPARE(std::count_if(requests.cbegin(), requests.cend(),
                               [](const TestBackend::Request& r) { return r.path.endsWith("blue.png"); }),
                 1);
        snapshot(page.get(), "home_loaded");
    }

    // Wide enough for the screen: no sideways bar (it would be a white
    // stripe along the bottom with nothing to scroll).
    void wideWindowShowsNoSidewaysBar() {
        scriptAccount({gym("1", "Boulder Hall")}, {eventJson("11", "Cup", badgeUrl("blue.png"))});
        showHome({1280, 800});
        QTRY_VERIFY(screen());
        QVERIFY(!page->content()->scrollArea()->horizontalScrollBar()->isVisible());
    }

    void narrowWindowScrollsAndKeepsThePosition() {
        scriptAccount({gym("1", "Boulder Hall")}, {eventJson("11", "Cup", badgeUrl("blue.png"))});
        showHome({600, 700});
        QScrollArea* area = page->content()->scrollArea();
        QScrollBar* bar = area->horizontalScrollBar();
        // The window is 600 wide, but the screen doesn't get narrower than 800; the difference of
        // 200 is the whole range of the bar.
        QCOMPARE(screen()->width(), 800);
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->height(), 10);
        QCOMPARE(bar->maximum(), 800 - 600);
        // The thumb is white on a visible track.
        const QImage image = bar->grab().toImage();
        // At value 0 the thumb sits at the left end, so x = 20 hits it, and 5 pixels from the
        // right end only the track is left. Row 5 is the middle of the 10 high bar.
        QCOMPARE(image.pixelColor(20, 5), QColor(Qt::white));
        QCOMPARE(image.pixelColor(image.width() - 5, 5), AppColors::darkBlueGrey);

        bar->setValue(150);
        // The position is kept in the cubit and not in the view, which is how it outlives the
        // screens replaced below. 150 lies inside the range of 0 to 200.
        QCOMPARE(cubit->horizontalScroll(), 150);
        HomeScreen* before = screen();
        cubit->clearTextFields(); // a new loaded state rebuilds the screen
        // There is no wait here, so the new screen has to be in place when clearTextFields()
        // returns. `before` is only compared and never followed, as its widget may be gone.
        QVERIFY(screen() != before);
        QCOMPARE(bar->value(), 150);

        // Through the loading view and back: the screen shown now goes, and
        // a new one comes (which may take the freed one's address).
        QPointer<HomeScreen> rebuilt = screen();
        cubit->reloadPage();
        QTRY_VERIFY(!rebuilt && screen());
        QCOMPARE(bar->value(), 150);
        QCOMPARE(cubit->horizontalScroll(), 150);

        // Wider than 800: the screen follows the window and nothing scrolls.
        page->resize(1000, 700);
        QTRY_COMPARE(screen()->width(), 1000);
        QCOMPARE(bar->maximum(), 0);
        // With nothing to scroll the bar still keeps its place.
        QVERIFY(bar->isVisible());
    }

    // The colour belongs to the two buttons that depend on the list, "open scoreboard" and
    // "duplicate last event"; "add blank event" is grey in both rows.
    void eventButtonsFollowTheList_data() {
        QTest::addColumn<bool>("withEvents");
        QTest::addColumn<QColor>("listButtonColor");
        QTest::newRow("empty list") << false << AppColors::darkBlueGrey;
        QTest::newRow("with events") << true << AppColors::grey;
    }
    void eventButtonsFollowTheList() {
        QFETCH(bool, withEvents);
        QFETCH(QColor, listButtonColor);
        const QJsonArray events = withEvents ? QJsonArray{eventJson("11", "Cup", badgeUrl("blue.png"))} : QJsonArray{};
        scriptAccount({gym("1", "Boulder Hall")}, events);
        backend->setJson("create_new_event", {{"success", "true"}, {"data", QJsonObject{{"event_id", 31}}}});
        backend->setJson("duplicate_last_event",
                         {{"success", "true"}, {"data", QJsonObject{{"event_id", 32}, {"name", "Cup"}}}});
        showHome();

        QCOMPARE(button("addBlankEventButton")->color(), AppColors::grey);
        QCOMPARE(button("openScoreboardButton")->color(), listButtonColor);
        QCOMPARE(button("duplicateLastEventButton")->color(), listButtonColor);
        // Reads the painted colour as well as the property. The point is on the left edge at half
        // the height of 36, away from the button's text.
        QCOMPARE(pixelOf(page.get(), button("duplicateLastEventButton"), QPoint(0, 18)), listButtonColor);
        QLabel* empty = find<QLabel>("emptyEventsText");
        // The text has to be there exactly when the list is empty, so both a missing and a surplus
        // label fail.
        QCOMPARE(empty != nullptr, !withEvents);
        if (empty) {
            QCOMPARE(empty->text(), QString("This list is empty.\n Start adding events now!"));
            QCOMPARE(empty->font().family(), QString("Schoolbell"));
            QCOMPARE(empty->font().pixelSize(), 40);
            // Centred in the column less 150 at its right.
            QWidget* column = find<QWidget>("eventsColumn");
            QCOMPARE(empty->mapTo(column, QPoint(empty->width(), 0)).x(), column->width() - 150);
            QCOMPARE(empty->alignment(), Qt::AlignCenter);
            snapshot(page.get(), "home_empty_list");
        }

        // "Open scoreboard" asks the backend nothing; no event of this gym
        // runs today or in the next days.
        waitForBadges();
        // From here on a recorded request can only come from a click, since the pictures have
        // settled.
        backend->clearRequests();
        click(button("openScoreboardButton"));
        QTRY_COMPARE(OverlayDialog::shownIn(page.get()).size(), 1);
        OverlayDialog* response = OverlayDialog::shownIn(page.get()).first();
        QCOMPARE(response->objectName(), QString("responseDialog"));
        // The dialog is closed before the next click, so that it doesn't cover the buttons tested
        // after it.
        response->accept();
        QTRY_VERIFY(OverlayDialog::shownIn(page.get()).isEmpty());
        QVERIFY(backend->requests().isEmpty());
        QVERIFY(scoreboardsOpened.isEmpty());
        click(button("duplicateLastEventButton"));
        if (withEvents) {
            // The counts start from the clearRequests() above, so 1 means this click and not the
            // first load.
            QTRY_COMPARE(backend->requests("duplicate_last_event").size(), 1);
            QCOMPARE(backend->requests("duplicate_last_event")[0].field("gym_id"), QString("1"));
            // The reload ends with the events of the chosen gym.
            QTRY_COMPARE(backend->requests("gym_events").size(), 1);
            QTRY_VERIFY(screen());
        } else {
            // There is no event to wait for when nothing should happen, so a fixed pause gives a
            // wrong request time to show up. The state must also still be the loaded one.
            QTest::qWait(300);
            QVERIFY(backend->requests().isEmpty());
            QVERIFY(cubit->is<HomePageLoadedState>());
        }

        backend->clearRequests();
        click(button("addBlankEventButton"));
        QTRY_COMPARE(backend->requests("create_new_event").size(), 1);
        // Works with an empty list too, unlike duplicating: a blank event only needs the chosen
        // gym.
        QCOMPARE(backend->requests("create_new_event")[0].field("gym_id"), QString("1"));
        // Then the whole home loads again.
        QTRY_COMPARE(backend->requests("my_gyms").size(), 1);
        QTRY_VERIFY(screen());
    }

    // "Open scoreboard" starts the scoreboard of one of the chosen gym's
    // events of today and the next days, published or not: the running ones
    // first, then the coming ones, the soonest first. Each event is
    // "name:when" (see eventAround), with ids 11, 12, ... in order. With
    // several, the pick list opens with `offered` (names, in that order) and
    // `answer` is what the user does there. With none, a message says so
    // and stays until dismissed.
    void openScoreboard_data() {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("offered"); // the pick list's events, when it opens
        QTest::addColumn<QString>("answer");      // "" when no list opens
        QTest::addColumn<bool>("starts");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("opened");  // the event id handed to the opener, or ""
        QTest::addColumn<QString>("message"); // the response dialog's text, or ""
        const QString noneAhead = "No event of this gym runs today or in the next 7 days.";
        const QString failed = "The scoreboard could not be started.";
        const QStringList one{"Old Cup:long ago", "Spring Cup:running", "Far Cup:in nine days"};
        const QStringList two{"Summer Lead Open:in six days", "Spring Bouldering Cup:running", "Old Cup:long ago",
                              "Kids Cup:in two days", "Night Cup:running"};
        const QStringList twoOffered{"Spring Bouldering Cup", "Night Cup", "Kids Cup", "Summer Lead Open"};
        QTest::newRow("no events") << QStringList{} << QStringList{} << "" << true << true << "" << noneAhead;
        QTest::newRow("none in the next days")
            << QStringList{"Old Cup:long ago", "Far Cup:in nine days", "Draft:unreadable"} << QStringList{} << ""
            << true << true << "" << noneAhead;
        QTest::newRow("one running") << one << QStringList{} << "" << true << true << "12"
                                     << "";
        QTest::newRow("only one to come: the evening before")
            << QStringList{"Old Cup:long ago", "Summer Cup:in two days"} << QStringList{} << "" << true << true << "12"
            << "";
        QTest::newRow("one running, cannot start") << one << QStringList{} << "" << false << true << "12" << failed;
        QTest::newRow("one running, nobody signed in") << one << QStringList{} << "" << true << false << ""
                                                       << "";
        QTest::newRow("several, a coming one clicked") << two << twoOffered << "click third" << true << true << "14"
                                                       << "";
        QTest::newRow("several, Enter on the first: running") << two << twoOffered << "enter" << true << true << "12"
                                                              << "";
        QTest::newRow("several, Cancel") << two << twoOffered << "cancel" << true << true << ""
                                         << "";
        QTest::newRow("several, Escape") << two << twoOffered << "escape" << true << true << ""
                                         << "";
        QTest::newRow("several, second cannot start")
            << two << twoOffered << "click second" << false << true << "15" << failed;
    }
    void openScoreboard() {
        QFETCH(QStringList, events);
        QFETCH(QStringList, offered);
        QFETCH(QString, answer);
        QFETCH(bool, starts);
        QFETCH(bool, signedIn);
        QFETCH(QString, opened);
        QFETCH(QString, message);
        QJsonArray list;
        QStringList running;
        QStringList unpublished;
        for (int i = 0; i < events.size(); ++i) {
            const QStringList parts = events[i].split(':');
            QJsonObject event = eventAround(QString::number(11 + i), parts[0], parts[1], badgeUrl("blue.png"));
            // Published or not, all are offered.
            event["published"] = i % 2 == 0 ? "1" : "0";
            if (i % 2 == 1)
                unpublished << parts[0];
            list << event;
            if (parts[1] == "running")
                running << parts[0];
        }
        scriptAccount({gym("1", "Boulder Hall")}, list);
        showHome();
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        scoreboardStarts = starts;
        if (!signedIn)
            auth->signOut();
        waitForBadges();
        backend->clearRequests();

        // The button keeps its look: grey with events, dark without.
        QCOMPARE(button("openScoreboardButton")->color(), events.isEmpty() ? AppColors::darkBlueGrey : AppColors::grey);
        click(button("openScoreboardButton"));

        if (!answer.isEmpty()) {
            QTRY_COMPARE(OverlayDialog::shownIn(page.get()).size(), 1);
            OverlayDialog* picker = OverlayDialog::shownIn(page.get()).first();
            QCOMPARE(picker->objectName(), QString("pickListDialog"));
            QCOMPARE(picker->accessibleName(), QString("Which event should the scoreboard show?"));
            QCOMPARE(picker->findChild<QLabel*>("pickListTitle")->text(), picker->accessibleName());
            // Each entry names its event, says when it runs and whether it
            // is published.
            QStringList names;
            for (int i = 0; auto* entry = picker->findChild<IconTextButton*>(QString("pickListItem%1").arg(i)); ++i) {
                const QString text = entry->text();
                const QString name = text.section(" \u2013 ", 0, 0);
                names << name;
                const bool published = !unpublished.contains(name);
                QCOMPARE(text.endsWith(" \u2013 not published"), !published);
                if (running.contains(name))
                    QVERIFY2(text.contains(" \u2013 running now"), qPrintable(text));
                else
                    QVERIFY2(text.contains(QRegularExpression(" \u2013 starts \\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d")),
                             qPrintable(text));
            }
            QCOMPARE(names, offered);
            auto* first = picker->findChild<IconTextButton*>("pickListItem0");
            QTRY_VERIFY(first->hasFocus());
            QVERIFY(scoreboardsOpened.isEmpty()); // nothing starts before the pick
            if (QTest::currentDataTag() == QByteArray("several, a coming one clicked"))
                snapshot(page.get(), "home_scoreboard_pick_list");
            if (answer == "click second")
                click(picker->findChild<IconTextButton*>("pickListItem1"));
            else if (answer == "click third")
                click(picker->findChild<IconTextButton*>("pickListItem2"));
            else if (answer == "enter")
                QTest::keyClick(first, Qt::Key_Enter);
            else if (answer == "cancel")
                click(picker->findChild<IconTextButton*>("pickListCancelButton"));
            else
                QTest::keyClick(first, Qt::Key_Escape);
            QTRY_VERIFY(!OverlayDialog::shownIn(page.get()).contains(picker));
        }

        if (message.isEmpty()) {
            QTest::qWait(200);
            QVERIFY(OverlayDialog::shownIn(page.get()).isEmpty());
        } else {
            QTRY_COMPARE(OverlayDialog::shownIn(page.get()).size(), 1);
            OverlayDialog* response = OverlayDialog::shownIn(page.get()).first();
            QCOMPARE(response->objectName(), QString("responseDialog"));
            QCOMPARE(response->findChild<QLabel*>("responseText")->text(), message);
            QCOMPARE(response->box()->height(), 150);
            if (message.startsWith("No event")) {
                // It has no countdown, and is still there after the time a
                // passing message is shown.
                QCOMPARE(response->findChild<IconTextButton*>("okButton")->text(), QString("OK"));
                if (events.isEmpty()) {
                    QTest::qWait(2500);
                    QVERIFY(OverlayDialog::shownIn(page.get()).contains(response));
                }
                click(response->findChild<IconTextButton*>("okButton"));
                QTRY_VERIFY(OverlayDialog::shownIn(page.get()).isEmpty());
            }
        }

        if (opened.isEmpty()) {
            QVERIFY(scoreboardsOpened.isEmpty());
        } else {
            QCOMPARE(scoreboardsOpened.size(), 1);
            const auto& [user, event] = scoreboardsOpened.first();
            QCOMPARE(user.userId, QString("17"));
            QCOMPARE(user.authToken, QString("tok-9"));
            const auto& shown = cubit->as<HomePageLoadedState>()->events;
            const auto it = std::find_if(shown.cbegin(), shown.cend(),
                                         [&](const GymEvent& candidate) { return candidate.id == opened; });
            QVERIFY(it != shown.cend());
            QCOMPARE(event, *it); // handed whole, badge and all
        }
        QVERIFY(backend->requests().isEmpty()); // the screen asks the backend nothing
    }

    void userNameInThePill_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("elided");
        QTest::newRow("short") << "Ana Pop" << false;
        QTest::newRow("long") << "Anastasia Maria Popescu-Ionescu Vasilescu of the North Face Climbing Club" << true;
    }
    void userNameInThePill() {
        QFETCH(QString, name);
        QFETCH(bool, elided);
        scriptAccount({gym("1", "Boulder Hall")}, {}, name);
        showHome();
        auto* label = find<QLabel>("userName");
        QVERIFY(label->width() <= 300);
        QCOMPARE(label->text() == name, !elided);
        if (elided) {
            QVERIFY(label->text().endsWith(QChar(0x2026)));
            QVERIFY(name.startsWith(label->text().chopped(1)));
        }
        QCOMPARE(label->font().pixelSize(), 14);
        // The pill keeps its right end at the row's end whatever the name.
        QWidget* pill = find<QWidget>("userButton");
        QCOMPARE(pill->mapTo(screen(), QPoint(pill->width(), 0)).x(), 138 + 600);
        QCOMPARE(pixelOf(page.get(), pill, QPoint(pill->width() / 2, 3)), AppColors::darkBlueGrey);
    }

    void welcomeWithoutGyms() {
        scriptAccount({}, {});
        // Round numbers for the shares checked below: half of 1000 is 500, a tenth of it 100, and
        // a tenth of the height 80.
        showHome({1000, 800});
        QCOMPARE(storage->values.value("selectedGym"), QString());
        QVERIFY(!find<QWidget>("eventsArea"));
        QCOMPARE(find<QLabel>("welcomeTitle")->text(), QString("Welcome to the Topout admin app!"));
        QVERIFY(find<QLabel>("welcomeTitle")->font().bold());
        const QString body = find<QLabel>("welcomeBody")->text();
        QVERIFY(body.startsWith("Add your first gym by clicking on the New button above."));
        QVERIFY(body.contains(QString("provide gym") + QChar(0x2019) + "s data."));
        QVERIFY(body.endsWith("\n\nAfter the gym was created, this message will disappear and you can add the "
                              "events here."));
        // Half the window wide, indented a tenth; gaps of a tenth of the height.
        QCOMPARE(find<QLabel>("welcomeBody")->width(), 500);
        QCOMPARE(find<QLabel>("welcomeBody")->mapTo(screen(), QPoint()).x(), 100);
        QCOMPARE(find<QWidget>("welcomeTopGap")->height(), 80);
        QCOMPARE(find<QWidget>("welcomeMiddleGap")->height(), 80);
        // -1 is the index of a box without a chosen entry.
        QCOMPARE(find<GymDropDown>("gymDropDown")->currentIndex(), -1);
        snapshot(page.get(), "home_welcome");

        // "Edit" without a gym does nothing.
        backend->clearRequests();
        click(button("editGymButton"));
        QTest::qWait(300);
        QVERIFY(backend->requests().isEmpty());
        QVERIFY(OverlayDialog::shownIn(page.get()).isEmpty());

        // "New" opens the editor on the state's empty inputs.
        click(button("newGymButton"));
        QTRY_COMPARE(OverlayDialog::shownIn(page.get()).size(), 1);
        OverlayDialog* editor = OverlayDialog::shownIn(page.get()).first();
        QCOMPARE(editor->objectName(), QString("gymEditorDialog"));
        QCOMPARE(editor->findChild<QLineEdit*>("gymNameInput")->text(), QString());
        // Inputs nobody has filled hold zeros, shown in the same form as the "zeros" row of
        // coordinatesText.
        QCOMPARE(editor->findChild<QLineEdit*>("gymLocationInput")->text(), QString("0.0, 0.0"));
    }

    void editOpensTheEditorWithTheGymAsStored() {
        scriptAccount({gym("1", "Boulder Hall")}, {});
        // The backend answers with another name than the list holds. Finding "Boulder Hall 2" in
        // the editor proves that the gym was read again and not taken from the list.
        backend->setJson("get_gym", {{"success", "true"}, {"data", gym("1", "Boulder Hall 2", "46.77,23.59")}});
        showHome();
        backend->clearRequests();
        click(button("editGymButton"));
        QTRY_COMPARE(OverlayDialog::shownIn(page.get()).size(), 1);
        // Reading the first request is fine only because the dialog is already open, and it opens
        // after the gym has been fetched.
        QCOMPARE(backend->requests("get_gym")[0].field("gym_id"), QString("1"));
        OverlayDialog* editor = OverlayDialog::shownIn(page.get()).first();
        QCOMPARE(editor->findChild<QLineEdit*>("gymNameInput")->text(), QString("Boulder Hall 2"));
        QCOMPARE(editor->findChild<QLineEdit*>("gymAddressInput")->text(), QString("Str. Lunga 1"));
        QCOMPARE(editor->findChild<QLineEdit*>("gymLocationInput")->text(), QString("46.77, 23.59"));
    }

    void editWhenTheGymCannotBeReadShowsTheErrorView() {
        scriptAccount({gym("1", "Boulder Hall")}, {});
        backend->setReply("get_gym", {500, "{}", "application/json", 0, 0});
        showHome();
        click(button("editGymButton"));
        QTRY_VERIFY(cubit->is<HomePageErrorState>());
        QTRY_VERIFY(page->findChild<QLabel*>("errorMessage"));
        // The editor must not follow the error view, so the test gives it a moment to appear
        // before looking.
        QTest::qWait(100);
        QVERIFY(OverlayDialog::shownIn(page.get()).isEmpty());
        // A failed read changes the view but doesn't sign the user out.
        QVERIFY(auth->is<LoggedInState>());
    }

    void cardClickOpensTheEventEvenWithoutItsPicture() {
        // One picture that loads, one without a scripted reply and one with a plain http address.
        // The last two have to fail, and their cards must work all the same.
        scriptAccount({gym("1", "Boulder Hall")},
                      {eventJson("11", "Cup", badgeUrl("blue.png")), eventJson("12", "Broken", badgeUrl("missing.png")),
                       eventJson("13", "Plain http", "http://127.0.0.1:1/a.png")});
        showHome();
        waitForBadges();
        const auto shown = cards();
        QCOMPARE(shown[0]->badge()->status(), NetworkImage::Status::loaded);
        QCOMPARE(shown[1]->badge()->status(), NetworkImage::Status::failed);
        QCOMPARE(shown[2]->badge()->status(), NetworkImage::Status::failed);
        // A failed picture leaves the area black.
        QCOMPARE(pixelOf(page.get(), shown[1], shown[1]->badge()->geometry().center()), QColor(Qt::black));

        QSignalSpy opened(page.get(), &HomePage::eventOpened);
        // Clicks the three pictures in order and then the first card's name, so four signals are
        // expected: 11, 12, 13 and 11 again.
        for (EventCard* card : shown)
            click(card, card->badge()->geometry().center());
        click(shown[0], shown[0]->nameLabel()->geometry().center());
        QCOMPARE(opened.size(), 4);
        QCOMPARE(opened[0][0].toString(), QString("11"));
        QCOMPARE(opened[1][0].toString(), QString("12"));
        QCOMPARE(opened[2][0].toString(), QString("13"));
        QCOMPARE(opened[3][0].toString(), QString("11"));
    }

    void errorViewRefreshLoadsAgain() {
        scriptAccount({gym("1", "Boulder Hall"), gym("2", "Crag Gym")}, {});
        showHome();
        backend->clearRequests();
        // Choosing the second gym whose events cannot load shows the error view.
        backend->setReply("gym_events", {500, "{}", "application/json", 0, 0});
        auto* dropDown = find<GymDropDown>("gymDropDown");
        // The choice is played in two steps: the index is set and the activated signal is sent by
        // hand with the same index. `dropDown` isn't used after that, because the screen it
        // belongs to gives way to the error view.
        dropDown->setCurrentIndex(1);
        emit dropDown->activated(1);
        QTRY_VERIFY(cubit->is<HomePageErrorState>());
        QCOMPARE(backend->requests("gym_events")[0].field("gym_id"), QString("2"));
        // The choice is stored even though its events could not be loaded. This is what lets the
        // refresh below come back to the second gym.
        QCOMPARE(storage->values.value("selectedGym"), QString("2"));
        auto* message = page->findChild<QLabel*>("errorMessage");
        QTRY_VERIFY(message && message->isVisible());
        QCOMPARE(message->text(), QString("We are sorry,\n our server is not responding"));
        QCOMPARE(message->font().family(), QString("Schoolbell"));
        QCOMPARE(message->font().pixelSize(), 25);
        auto* refresh = page->findChild<QPushButton*>("refreshLink");
        QCOMPARE(refresh->text(), QString("Refresh"));
        QVERIFY(refresh->font().underline());
        QCOMPARE(pixelOf(page.get(), page.get(), QPoint(5, 5)), QColor(Qt::black));
        snapshot(page.get(), "home_error");

        // The reply is mended before the click, so the reload started by "Refresh" can succeed.
        backend->setJson("gym_events", {{"success", "true"}, {"data", QJsonArray{}}});
        backend->clearRequests();
        click(refresh);
        QTRY_COMPARE(backend->requests("my_gyms").size(), 1);
        QTRY_VERIFY(screen());
        // The refresh loads the gyms again and returns to the stored gym 2, not to the first of
        // the list.
        QCOMPARE(find<GymDropDown>("gymDropDown")->currentText(), QString("Crag Gym"));
    }

    void userMenuPlacementAndEntries() {
        scriptAccount({gym("1", "Boulder Hall")}, {});
        showHome();
        QWidget* pill = find<QWidget>("userButton");
        click(pill);
        auto* menu = page->findChild<UserMenu*>("userMenu");
        QVERIFY(menu && menu->isVisible());
        // The menu covers the whole page and only its panel looks like a menu. That is how it
        // receives the clicks beside the panel.
        QCOMPARE(menu->geometry(), page->rect());
        QWidget* panel = menu->panel();
        QCOMPARE(panel->size(), QSize(200, 120));
        // The panel starts 50 below the top of the user button.
        QCOMPARE(panel->mapTo(page.get(), QPoint()), QPoint(540, pill->mapTo(page.get(), QPoint()).y() + 50));
        snapshot(page.get(), "home_user_menu");

        // A click on the panel keeps it; a click beside it closes it.
        click(panel, QPoint(100, 4));
        QVERIFY(menu->isVisible());
        // Watches the menu being destroyed, not just hidden. The plain `menu` pointer must not be
        // used after that and is looked up again below.
        QPointer<UserMenu> closing = menu;
        // The panel begins at x = 540, so x = 100 is well beside it.
        click(menu, QPoint(100, 600));
        QTRY_VERIFY(!closing);

        // "Change password" opens its dialog over the menu, which stays open.
        click(pill);
        menu = page->findChild<UserMenu*>("userMenu");
        click(menu->findChild<QWidget*>("changePasswordEntry"));
        QTRY_COMPARE(OverlayDialog::shownIn(page.get()).size(), 1);
        QCOMPARE(OverlayDialog::shownIn(page.get()).first()->objectName(), QString("changePasswordDialog"));
        QVERIFY(menu->isVisible());
    }

    // Tab reaches every control of the loaded screen; the user menu opens
    // with Enter, its entries take the arrow keys, and Escape closes it.
    void keyboardReachesEveryControl() {
        scriptAccount({gym("1", "Boulder Hall")}, {eventJson("11", "Cup", badgeUrl("blue.png"))});
        showHome();
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        // The expected Tab order. With a single event the name "eventCard" occurs once, so each
        // name stands for one control.
        const QStringList controls{"userButton",
                                   "gymDropDown",
                                   "newGymButton",
                                   "editGymButton",
                                   "addBlankEventButton",
                                   "openScoreboardButton",
                                   "duplicateLastEventButton",
                                   "eventCard"};
        find<QWidget>("userButton")->setFocus(Qt::TabFocusReason);
        QStringList reached;
        // Notes each focused name once and goes on with Tab. The limit of 16 steps, twice the
        // eight controls, ends the loop if the focus goes round among fewer of them. A control not
        // in the list would also be noted and make the comparison fail.
        for (int i = 0; i < 2 * controls.size() && reached.size() < controls.size(); ++i) {
            QWidget* focused = QApplication::focusWidget();
            QVERIFY(focused);
            if (!reached.contains(focused->objectName()))
                reached << focused->objectName();
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        QCOMPARE(reached, controls);

        QWidget* pill = find<QWidget>("userButton");
        pill->setFocus(Qt::TabFocusReason);
        QTest::keyClick(pill, Qt::Key_Return);
        auto* menu = page->findChild<UserMenu*>("userMenu");
        QVERIFY(menu && menu->isVisible());
        // The menu puts the focus on its first entry as it opens, so the arrow keys work at once.
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("changePasswordEntry"));
        snapshot(page.get(), "home_user_menu_keyboard");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("logoutEntry"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // Tab stays in the menu
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("changePasswordEntry"));
        QPointer<UserMenu> closing = menu;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!closing);
        // Closing the menu gives the focus back to the button that opened it.
        QVERIFY(pill->hasFocus());

        // Space on an entry chooses it.
        QTest::keyClick(pill, Qt::Key_Space);
        // The first menu was destroyed, so the new one is looked up. Its first entry has the
        // focus, which makes the next Space choose "Change password".
        menu = page->findChild<UserMenu*>("userMenu");
        QVERIFY(menu);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTRY_COMPARE(OverlayDialog::shownIn(page.get()).size(), 1);
        QCOMPARE(OverlayDialog::shownIn(page.get()).first()->objectName(), QString("changePasswordDialog"));

        // Enter on an event card opens the event.
        OverlayDialog::shownIn(page.get()).first()->reject();
        QTRY_VERIFY(OverlayDialog::shownIn(page.get()).isEmpty());
        // The menu stayed open under the dialog, so it's closed as well before the card gets its
        // key.
        menu->close();
        QSignalSpy opened(page.get(), &HomePage::eventOpened);
        EventCard* card = cards().first();
        card->setFocus(Qt::TabFocusReason);
        QTest::keyClick(card, Qt::Key_Enter);
        QCOMPARE(opened.size(), 1);
    }

    // Two ways to choose with the keyboard: straight on the closed box, or through the open list.
    // Both must end with the same result.
    void gymChosenWithTheKeyboardKeepsTheFocus_data() {
        QTest::addColumn<bool>("throughTheList");
        QTest::newRow("Down on the closed box") << false;
        QTest::newRow("Space, Down, Enter in the list") << true;
    }
    void gymChosenWithTheKeyboardKeepsTheFocus() {
        QFETCH(bool, throughTheList);
        scriptAccount({gym("1", "Boulder Hall"), gym("2", "Crag Gym")}, {});
        showHome();
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        auto* dropDown = find<GymDropDown>("gymDropDown");
        dropDown->setFocus(Qt::TabFocusReason);
        QVERIFY(dropDown->hasFocus());
        // Choosing a gym replaces the whole screen, the drop-down included. This pointer serves
        // only to notice the change.
        HomeScreen* before = screen();
        if (throughTheList) {
            QTest::keyClick(dropDown, Qt::Key_Space);
            QListView* list = dropDown->popupList();
            QVERIFY(list);
            QVERIFY(list->hasFocus());
            QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Return);
        } else {
            QTest::keyClick(dropDown, Qt::Key_Down);
        }
        QTRY_VERIFY(screen() && screen() != before);
        QTRY_COMPARE(storage->values.value("selectedGym"), QString("2"));
        // The old box went with its screen. The focus has to be on the new one, so a keyboard user
        // can go on from where they were.
        auto* rebuilt = find<GymDropDown>("gymDropDown");
        QCOMPARE(rebuilt->currentText(), QString("Crag Gym"));
        QTRY_VERIFY(rebuilt->hasFocus());
        // No open list may be left behind, whichever way the gym was chosen.
        QTRY_VERIFY(!page->findChild<PopupLayer*>());
    }

    void gymListStaysInsideTheWindow_data() {
        QTest::addColumn<QSize>("windowSize");
        QTest::addColumn<bool>("upwards");
        QTest::newRow("room below") << QSize(700, 800) << false;
        QTest::newRow("short window: opens upwards") << QSize(700, 260) << true;
    }
    void gymListStaysInsideTheWindow() {
        QFETCH(QSize, windowSize);
        QFETCH(bool, upwards);
        const QString longName = "The Very Long Named Bouldering and Lead Climbing Centre of Northern Transylvania";
        scriptAccount({gym("1", "Boulder Hall"), gym("2", longName), gym("3", "Crag Gym")}, {});
        showHome(windowSize);
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        auto* dropDown = find<GymDropDown>("gymDropDown");
        dropDown->setFocus(Qt::TabFocusReason);
        QTest::keyClick(dropDown, Qt::Key_Space);
        QListView* list = dropDown->popupList();
        QVERIFY(list && list->isVisible());
        QWidget* panel = list->parentWidget();
        const QRect panelRect(panel->mapTo(page.get(), QPoint()), panel->size());
        const QRect boxRect(dropDown->mapTo(page.get(), QPoint()), dropDown->size());
        QVERIFY2(page->rect().contains(panelRect), qPrintable(QString("%1,%2 %3x%4")
                                                                  .arg(panelRect.x())
                                                                  .arg(panelRect.y())
                                                                  .arg(panelRect.width())
                                                                  .arg(panelRect.height())));
        // As wide as the box: it leaves "New" and "Edit" uncovered.
        QCOMPARE(panelRect.width(), 240);
        QVERIFY(panelRect.right() < button("newGymButton")->mapTo(page.get(), QPoint()).x());
        QCOMPARE(panelRect.bottom() < boxRect.top(), upwards);
        QCOMPARE(panelRect.top() > boxRect.bottom(), !upwards);
        QCOMPARE(list->model()->rowCount(), 3);
        QCOMPARE(list->textElideMode(), Qt::ElideRight);
        QVERIFY(list->visualRect(list->model()->index(1, 0)).right() <= list->viewport()->width());
        snapshot(page.get(), upwards ? "home_gym_list_up" : "home_gym_list");
        // Escape closes the list and leaves the choice as it was.
        QTest::keyClick(list, Qt::Key_Escape);
        QTRY_VERIFY(!dropDown->popupList());
        QCOMPARE(dropDown->currentText(), QString("Boulder Hall"));
        QVERIFY(dropDown->hasFocus());
    }

    // Under 800 wide the events column stays in line with the gym row: the
    // events area has nothing to scroll sideways, even with a control at its
    // right edge focused.
    void eventsAreaInLineWithTheGymRow() {
        scriptAccount({gym("1", "Boulder Hall")},
                      {eventJson("11", "A", badgeUrl("blue.png")), eventJson("12", "B", badgeUrl("blue.png")),
                       eventJson("13", "C", badgeUrl("blue.png"))});
        showHome({600, 700});
        auto* area = find<QScrollArea>("eventsArea");
        QVERIFY(area->verticalScrollBar()->isVisible());
        QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
        area->ensureWidgetVisible(cards()[1]);
        QCOMPARE(button("addBlankEventButton")->mapTo(screen(), QPoint()).x(),
                 find<GymDropDown>("gymDropDown")->mapTo(screen(), QPoint()).x());
        QCOMPARE(cards()[0]->mapTo(screen(), QPoint()).x(), 138);
    }

    void logoutReturnsToTheLoginScreen() {
        scriptAccount({gym("1", "Boulder Hall")}, {});
        // Planted so that the test can see the logout remove the chosen gym along with the user.
        storage->values.insert("selectedGym", "1");
        // The same store is set as the service's instance before MainApp is built, so code that
        // goes through the instance and code that was handed `storage` work on the same values.
        SecureStorageService::setInstance(storage);
        auth = AuthenticationCubit::create(std::make_shared<AuthenticationService>(), storage);
        // MainApp makes the home page itself, so `page` and `cubit` stay null and screen() and
        // find() can't be used in this test. As a local, the app is destroyed before cleanup()
        // lets go of `auth`.
        MainApp app(auth);
        app.resize(1000, 800);
        app.show();
        QTRY_VERIFY(qobject_cast<HomePage*>(app.router()->currentRoot()));
        auto* home = qobject_cast<HomePage*>(app.router()->currentRoot());
        QTRY_VERIFY(home->findChild<QWidget*>("userButton"));
        click(home->findChild<QWidget*>("userButton"));
        click(app.findChild<QWidget*>("logoutEntry")); // the menu is a pop-up over the window
        // The login page replaces the home page as the root, so `home` must not be used from here
        // on.
        QTRY_VERIFY(qobject_cast<LoginPage*>(app.router()->currentRoot()));
        QVERIFY(auth->is<LoggedOutState>());
        // The values are removed through the event loop, after the state has already changed to
        // logged out, hence the waits.
        QTRY_VERIFY(!storage->values.contains("user"));
        QTRY_VERIFY(!storage->values.contains("selectedGym"));
        QTRY_VERIFY(!app.findChild<UserMenu*>());
    }
};

// Creates the application and runs the slots above. The class with Q_OBJECT is defined in this
// source file, so the code moc generates for it is included after it.
QTEST_MAIN(TestHomeScreen)
#include "test_home_screen.moc"
