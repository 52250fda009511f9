// The event dashboard against the reference backend with its demo data: an
// event card opens the dashboard, publishing a draft shows "Published", a
// deleted draft takes the user back to the reloaded home, and an event with
// participants cannot be deleted.
#include "await_task.h"
#include "cubits/dashboard/dashboard_home/dashboard_home_page_cubit.h"
#include "cubits/home/home_page_cubit.h"
#include "main_app.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/icon_text_button.h"
#include "pages/common_widgets/overlay_dialog.h"
#include "pages/dashboard/dashboard_main.h"
#include "pages/home/event_card.h"
#include "pages/home/home_page.h"
#include "signed_in_server.h"

#include <QLabel>
#include <QtTest>

class TestDashboardEndToEnd : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedInServer> e2e;
    std::unique_ptr<MainApp> app;

    // Takes the first visible match. Widgets of that name that are hidden, or sit on a hidden
    // page, are skipped; with none visible the result is null, which lets the waiting checks poll
    // it.
    template <class T> T* shown(const QString& name) const {
        for (T* candidate : app->findChildren<T*>(name))
            if (candidate->isVisible())
                return candidate;
        return nullptr;
    }
    // Null while the router's current root is something other than the home, as before the
    // sign-in.
    HomePage* home() const { return qobject_cast<HomePage*>(app->router()->currentRoot()); }

    // Goes by the name shown on the card, which must match exactly. Null without a home or a
    // visible card, so openEvent can poll it while the events load.
    EventCard* card(const QString& eventName) const {
        if (!home())
            return nullptr;
        for (EventCard* candidate : home()->findChildren<EventCard*>())
            if (candidate->isVisible() && candidate->nameLabel()->text() == eventName)
                return candidate;
        return nullptr;
    }

    // Opens the dashboard of the event card named `eventName`.
    void openEvent(const QString& eventName) {
        QTRY_VERIFY_WITH_TIMEOUT(card(eventName), 10000);
        // The local variable hides the method of the same name, hence the "this->".
        EventCard* card = this->card(eventName);
        QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
        // A visible status label is taken as the sign that the dashboard has loaded.
        QTRY_VERIFY_WITH_TIMEOUT(shown<QLabel>("statusText"), 10000);
    }

    // Joins all label texts of the last dialog in the list with "|", so callers search it with
    // contains() instead of comparing the whole. Empty when no dialog is shown.
    QString dialogText() const {
        const auto dialogs = OverlayDialog::shownIn(app.get());
        if (dialogs.isEmpty())
            return {};
        QStringList texts;
        for (QLabel* label : dialogs.last()->findChildren<QLabel*>())
            texts << label->text();
        return texts.join(u'|');
    }

private slots:
    void init() {
        loadApplicationFonts();
        e2e = std::make_unique<SignedInServer>();
        QVERIFY2(e2e->start(), qPrintable(e2e->failure()));
        SecureStorageService::setInstance(e2e->storage);
        app = std::make_unique<MainApp>(e2e->session);
        app->resize(1280, 900);
        app->show();
        QVERIFY(QTest::qWaitForWindowExposed(app.get()));
        QVERIFY2(e2e->signIn(), qPrintable(e2e->failure()));
    }
    void cleanup() {
        app.reset();
        SecureStorageService::setInstance(nullptr);
        e2e.reset();
    }

    void publishADraft() {
        openEvent("Summer Lead Open");
        QCOMPARE(shown<QLabel>("statusText")->text(), QString("Draft "));
        QTest::qWait(200);
        QCOMPARE(app->size(), QSize(1280, 900)); // the window keeps its size
        shown<IconTextButton>("publishEventButton")->tap();
        QTRY_COMPARE_WITH_TIMEOUT(shown<QLabel>("statusText") ? shown<QLabel>("statusText")->text() : QString(),
                                  QString("Published"), 10000);
        QCOMPARE(shown<IconTextButton>("publishEventButton")->text(), QString("Unpublish event"));
        // The backend holds it so: a fresh load says the same.
        auto fresh = DashboardHomePageCubit::create(home()->dashboard()->cubit()->eventId(), e2e->session);
        awaitTask(fresh->fetchData());
        QCOMPARE(fresh->as<DashboardHomePageLoadedState>()->eventDetails.published, QString("1"));
    }

    void deleteRefusedThenDone() {
        // An event with participants stays, and the dashboard with it.
        openEvent("Spring Bouldering Cup");
        shown<IconTextButton>("deleteEventButton")->tap();
        // The delete button only asks; nothing is deleted until "Yes" is clicked, and that button
        // has to appear first.
        QTRY_VERIFY(shown<QWidget>("deleteEventYesButton"));
        QTest::mouseClick(shown<QWidget>("deleteEventYesButton"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(dialogText().contains("You can't delete this event now."), 10000);
        QVERIFY(home()->dashboard());

        // A draft goes, and the home comes back without it.
        home()->dashboard()->closeDashboard();
        // Waits for the first dashboard to go, since the next event is opened from the home's
        // cards.
        QTRY_VERIFY(!home()->dashboard());
        openEvent("Summer Lead Open");
        shown<IconTextButton>("deleteEventButton")->tap();
        QTRY_VERIFY(shown<QWidget>("deleteEventYesButton"));
        QTest::mouseClick(shown<QWidget>("deleteEventYesButton"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(dialogText().contains("You deleted successfully this event"), 10000);
        // Checked without waiting: by the time the success dialog shows, the dashboard must
        // already be closed.
        QVERIFY(!home()->dashboard());
        // The list is read only once the home is loaded again; in another state there would be no
        // events to go through.
        QTRY_VERIFY_WITH_TIMEOUT(home()->cubit()->is<HomePageLoadedState>(), 10000);
        for (const GymEvent& event : home()->cubit()->as<HomePageLoadedState>()->events)
            QVERIFY(event.name != "Summer Lead Open");
    }
};

// The test shows and clicks real widgets, so it needs the full QApplication that this macro
// creates.
QTEST_MAIN(TestDashboardEndToEnd)
#include "test_dashboard_e2e.moc"
