// The home screen against the reference backend: a new account signs in,
// adds its first gym through the gym editor, adds a blank event and sees its
// card; a second gym opens the home on it; a save the backend refuses is said.
#include "await_task.h"
#include "cubits/home/home_page_cubit.h"
#include "main_app.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/icon_text_button.h"
#include "pages/common_widgets/overlay_dialog.h"
#include "pages/home/home_page.h"
#include "signed_in_server.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

class TestHomeEndToEnd : public QObject {
    Q_OBJECT

    // Fills the open gym editor and presses OK.
    static void submitGym(QWidget* root, const QString& name, const QString& coordinates) {
        QTRY_VERIFY(shown<QLineEdit>(root, "gymNameInput"));
        shown<QLineEdit>(root, "gymNameInput")->setText(name);
        auto* location = shown<QLineEdit>(root, "gymLocationInput");
        location->selectAll();
        QTest::keyClicks(location, coordinates);
        shown<IconTextButton>(root, "gymOkButton")->tap();
    }

    template <class T> static T* shown(QWidget* root, const QString& name) {
        for (T* candidate : root->findChildren<T*>(name))
            if (candidate->isVisible())
                return candidate;
        return nullptr;
    }

private slots:
    void initTestCase() { loadApplicationFonts(); }

    void firstGymAndFirstEvent() {
        SignedInServer e2e("new.admin@gym.test", "Sloper-Pinch-7");
        QVERIFY2(e2e.start(), qPrintable(e2e.failure()));
        SecureStorageService::setInstance(e2e.storage); // the home reads "selectedGym" through it

        MainApp app(e2e.session);
        app.resize(1200, 900);
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        QVERIFY2(e2e.signIn(), qPrintable(e2e.failure()));

        // A new account: the welcome text, then "New" opens the editor.
        QTRY_VERIFY_WITH_TIMEOUT(shown<QLabel>(&app, "welcomeTitle"), 10000);
        QTRY_VERIFY(shown<IconTextButton>(&app, "newGymButton"));
        shown<IconTextButton>(&app, "newGymButton")->tap();
        submitGym(&app, "Sala Șef Boulder", "46.77, 23.59"); // the name as pasted

        // The reload opens on the new gym, whose event list is empty.
        QTRY_VERIFY_WITH_TIMEOUT(shown<QLabel>(&app, "emptyEventsText"), 10000);
        QTRY_VERIFY(shown<IconTextButton>(&app, "addBlankEventButton"));
        shown<IconTextButton>(&app, "addBlankEventButton")->tap();
        QTRY_VERIFY_WITH_TIMEOUT(shown<QWidget>(&app, "eventCard"), 10000);

        auto* page = qobject_cast<HomePage*>(app.router()->currentRoot());
        QVERIFY(page);
        const HomePageLoadedState* loaded = page->cubit()->as<HomePageLoadedState>();
        QVERIFY(loaded);
        QCOMPARE(loaded->gyms.size(), 1);
        QCOMPARE(loaded->gyms[0].name, QString("Sala Șef Boulder"));
        QCOMPARE(loaded->gyms[0].latitude, 46.77);
        QCOMPARE(loaded->selectedGymController->text(), loaded->gyms[0].id);
        QCOMPARE(loaded->events.size(), 1);
        QCOMPARE(e2e.storage->values.value("selectedGym"), loaded->gyms[0].id);

        // A second gym: the home opens on it, not on the first one.
        shown<IconTextButton>(&app, "newGymButton")->tap();
        submitGym(&app, "Newcomer Wall", "45.1, 24.2");
        QTRY_VERIFY_WITH_TIMEOUT(page->cubit()->is<HomePageLoadedState>() &&
                                     page->cubit()->as<HomePageLoadedState>()->gyms.size() == 2,
                                 10000);
        loaded = page->cubit()->as<HomePageLoadedState>();
        QCOMPARE(loaded->gyms[1].name, QString("Newcomer Wall"));
        QCOMPARE(loaded->selectedGymController->text(), loaded->gyms[1].id);
        QTRY_VERIFY(shown<QLabel>(&app, "emptyEventsText"));

        // Coordinates the backend refuses: said with the backend's reason, and
        // the editor keeps them.
        shown<IconTextButton>(&app, "editGymButton")->tap();
        submitGym(&app, "Newcomer Wall", "-91, 200");
        QTRY_VERIFY_WITH_TIMEOUT(!OverlayDialog::shownIn(&app).isEmpty() &&
                                     OverlayDialog::shownIn(&app).last()->objectName() == "responseDialog",
                                 10000);
        QCOMPARE(OverlayDialog::shownIn(&app).last()->findChild<QLabel*>("responseText")->text(),
                 QString("Saving failed!\nLocation is out of range (latitude -90 to 90, longitude -180 to 180)."));
        QCOMPARE(shown<QLineEdit>(&app, "gymLocationInput")->text(), QString("-91, 200"));
        SecureStorageService::setInstance(nullptr);
    }
};

QTEST_MAIN(TestHomeEndToEnd)
#include "test_home_e2e.moc"
