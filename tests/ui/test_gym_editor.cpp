// The gym editor offscreen against the scripted backend: its checks, the
// "Incomplete Information" alert, the coordinates filter, adding, saving and
// deleting a gym.
#include "cubits/text_controller.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/icon_text_button.h"
#include "pages/home/gym_editor_dialog.h"
#include "signed_in_home.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
// Keeps a request in flight for delayMs, so that a test can look at the editor between the sending
// and the answer. Fields not set here keep the defaults of Reply.
TestBackend::Reply delayed(const QByteArray& body, int delayMs) {
    TestBackend::Reply reply;
    reply.body = body;
    reply.headDelayMs = delayMs;
    return reply;
}
} // namespace

class TestGymEditor : public QObject {
    Q_OBJECT
    std::unique_ptr<TestBackend> backend;
    // Built on *backend, so it is declared after it: members are destroyed in reverse order, and
    // home goes before the backend it was given.
    std::unique_ptr<SignedInHome> home;
    // The text holders of the editor opened last. They are kept here so that a test can compare a
    // holder with its input, or write to the holder and watch the input follow.
    GymEditorInputs inputs;

    // Looks the dialog up at each call instead of keeping a pointer. A null result is how the
    // tests recognise a closed editor, so a pointer taken before a close must not be used after
    // it.
    OverlayDialog* editor() { return home->dialog("gymEditorDialog"); }
    OverlayDialog* alert() { return home->dialog("incompleteAlert"); }
    // Needs an open editor, as the result of editor() is dereferenced unchecked. A name that
    // matches no input gives null.
    QLineEdit* input(const char* name) { return editor()->findChild<QLineEdit*>(name); }
    IconTextButton* button(const char* name) { return editor()->findChild<IconTextButton*>(name); }
    static void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

    // Opens the editor with the inputs the home state gives for a new gym.
    void openToAdd() {
        // The home must be in its loaded state here, because the result of as() is dereferenced at
        // once. The holders come from that state, which prefills the coordinates with "0.0, 0.0".
        const auto& loaded = *home->home->as<HomePageLoadedState>();
        inputs = {loaded.nameController, loaded.addressController, loaded.cityController, loaded.countryController,
                  loaded.locationController};
        showGymDialog(home->screen, home->home, DialogType::add, "1", inputs);
        QVERIFY(editor());
    }
    void openToUpdate() {
        // Update mode gets its own filled holders instead of those of the home state. The "1"
        // passed below is the gym_id that the save and delete tests expect in the request.
        inputs = {std::make_shared<TextController>("Boulder Hall"), std::make_shared<TextController>("Str. 1"),
                  std::make_shared<TextController>("Cluj"), std::make_shared<TextController>("RO"),
                  std::make_shared<TextController>("46.77, 23.59")};
        showGymDialog(home->screen, home->home, DialogType::update, "1", inputs);
        QVERIFY(editor());
    }
    // Clears first, since typing would otherwise add to a prefilled text such as "0.0, 0.0".
    // Typing key by key sends the text through the input's own filter. An empty text types nothing
    // and leaves the input empty.
    void retype(const char* name, const QString& text) {
        input(name)->clear();
        QTest::keyClicks(input(name), text);
    }

private slots:
    void initTestCase() {
        // If this fails, QtTest skips the test functions, so no size or snapshot is judged with
        // the wrong fonts.
        QVERIFY(loadApplicationFonts());
        backend = std::make_unique<TestBackend>();
    }
    void init() {
        // Several tests expect requests() to be empty before they press anything, so no request of
        // the sign-in may remain in the record once this setup is done.
        home = std::make_unique<SignedInHome>(*backend);
        // The backend outlives the test, so the successful answers are set again each time;
        // otherwise a refusal, a status 500 or a delay set by one test would leak into the next.
        backend->setJson("add_new_gym", {{"success", "true"}, {"data", QJsonObject{{"gym_id", "3"}}}});
        backend->setJson("save_gym", {{"success", "true"}});
        backend->setJson("delete_gym", {{"success", "true"}});
    }
    // Also takes down an editor that a test left open, as looks() does.
    void cleanup() { home.reset(); }

    // The rows pin down the rule for OK: a name of at least one character, and two numbers parted
    // by one comma. A number may have a minus and decimals, and blanks are accepted around the
    // comma.
    void checksBeforeSending_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("valid");
        QTest::newRow("prefilled 0.0, 0.0") << "Boulder Hall"
                                            << "0.0, 0.0" << true;
        QTest::newRow("no blanks") << "Boulder Hall"
                                   << "46.77,23.59" << true;
        QTest::newRow("negative, blanks around the comma") << "Boulder Hall"
                                                           << "-33.9 , 18.4" << true;
        QTest::newRow("whole numbers") << "Boulder Hall"
                                       << "46,23" << true;
        // The name is not trimmed before the check, so a single blank counts as filled in.
        QTest::newRow("a name of one blank") << " "
                                             << "0.0, 0.0" << true;
        QTest::newRow("one number") << "Boulder Hall"
                                    << "46.77" << false;
        // Two commas make three numbers, which is also what decimal commas would lead to.
        QTest::newRow("three numbers") << "Boulder Hall"
                                       << "46,77,23" << false;
        QTest::newRow("empty coordinates") << "Boulder Hall"
                                           << "" << false;
        // A point must be followed by at least one digit: "46.5" would fit, "46." does not.
        QTest::newRow("point without decimals") << "Boulder Hall"
                                                << "46., 23.5" << false;
        // Blanks are accepted beside the comma but not in front of the first number. The
        // coordinates filter lets the blank through, so it is the check on OK that turns this text
        // down.
        QTest::newRow("blank before the minus") << "Boulder Hall"
                                                << " -1, 2" << false;
        QTest::newRow("empty name") << ""
                                    << "0.0, 0.0" << false;
    }
    void checksBeforeSending() {
        QFETCH(QString, name);
        QFETCH(QString, location);
        QFETCH(bool, valid);
        openToAdd();
        retype("gymNameInput", name);
        // The blanks at both ends show whether the address is trimmed on its way to the backend.
        retype("gymAddressInput", " Str. Lunga 5 ");
        // City and country stay empty: they are not checked.
        retype("gymLocationInput", location);
        click(button("gymOkButton"));

        if (valid) {
            // The editor closes when the answer has come, so this polls instead of checking once.
            QTRY_VERIFY(!editor());
            QVERIFY(!alert());
            const auto sent = backend->requests("add_new_gym");
            QCOMPARE(sent.size(), 1);
            // Compares the order of the fields as well as their names. The empty city and country
            // are still sent, as empty fields.
            QCOMPARE(sent[0].fieldNames(),
                     QStringList({"token", "user_id", "name", "address", "city", "country", "location"}));
            QCOMPARE(sent[0].field("name"), name); // as typed, not trimmed
            QCOMPARE(sent[0].field("address"), QString(" Str. Lunga 5 "));
            QCOMPARE(sent[0].field("city"), QString());
            QCOMPARE(sent[0].field("location"), location);
            return;
        }

        QTRY_VERIFY(alert());
        QCOMPARE(alert()->findChild<QLabel*>("incompleteTitle")->text(), QString("Incomplete Information"));
        QCOMPARE(alert()->findChild<QLabel*>("incompleteText")->text(),
                 QString("Please enter valid values in the fields."));
        QVERIFY(editor()); // still open beneath
        click(alert()->findChild<QPushButton*>("incompleteOkButton"));
        QTRY_VERIFY(!alert());
        QVERIFY(editor());
        QCOMPARE(input("gymNameInput")->text(), name);
        QCOMPARE(input("gymAddressInput")->text(), QString(" Str. Lunga 5 "));
        QCOMPARE(input("gymLocationInput")->text(), location);
        // The holder must agree with the input after the alert too, not just the visible text.
        QCOMPARE(inputs.location->text(), location);
        // Gives a request sent by mistake time to arrive; without the wait the check below could
        // pass too early.
        QTest::qWait(50);
        QVERIFY(backend->requests().isEmpty());
    }

    void coordinatesKeepOnlyTheirCharacters() {
        openToAdd();
        QLineEdit* location = input("gymLocationInput");
        location->clear();
        // The letters a, x and b are dropped as they are typed, while digits, point, comma and
        // blank stay, which leaves "46.77, 23".
        QTest::keyClicks(location, "4a6.7x7, 2b3");
        QCOMPARE(location->text(), QString("46.77, 23"));
        // Pasted text keeps its allowed characters, wherever the cursor is.
        location->setCursorPosition(2);
        // Of the four pasted characters just the 9 is allowed. Put in at position 2, between "46"
        // and ".77", it gives "469.77", and the cursor moves on by the one character kept, to 3.
        QApplication::clipboard()->setText("_9°N");
        location->paste();
        QCOMPARE(location->text(), QString("469.77, 23"));
        QCOMPARE(location->cursorPosition(), 3);
        QCOMPARE(inputs.location->text(), QString("469.77, 23"));
        // The other inputs take any text.
        retype("gymNameInput", "Bloc & Co. 1°");
        QCOMPARE(inputs.name->text(), QString("Bloc & Co. 1°"));
        // The input follows its text holder too.
        inputs.city->setText("Turda");
        QCOMPARE(input("gymCityInput")->text(), QString("Turda"));
    }

    // A gym being added has nothing to delete: no "Delete this gym", and
    // Tab goes from the coordinates straight to "OK".
    void addModeOffersNoDelete() {
        openToAdd();
        QVERIFY(!editor()->box()->findChild<IconTextButton*>("gymDeleteButton"));
        input("gymLocationInput")->setFocus();
        QTRY_VERIFY(input("gymLocationInput")->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("gymOkButton"));
    }

    void updateModeDeleteClosesAtOnce() {
        openToUpdate();
        // The delay makes the next check meaningful: an editor that waited for the answer would
        // still be open right after the click.
        backend->setReply("delete_gym", delayed(R"({"success":"true"})", 300));
        IconTextButton* remove = button("gymDeleteButton");
        QCOMPARE(remove->color(), AppColors::red);
        click(remove);
        QVERIFY(!editor()); // without waiting for the reply
        // Polls because the request reaches the backend through the event loop, after click() has
        // returned.
        QTRY_COMPARE(backend->requests("delete_gym").size(), 1);
        QCOMPARE(backend->requests("delete_gym")[0].field("gym_id"), QString("1"));
        QVERIFY(backend->requests("save_gym").isEmpty());
    }

    void updateSavesAndClosesWhenDone() {
        openToUpdate();
        QCOMPARE(input("gymNameInput")->text(), QString("Boulder Hall"));
        QCOMPARE(input("gymLocationInput")->text(), QString("46.77, 23.59"));
        backend->setReply("save_gym", delayed(R"({"success":"true"})", 300));
        retype("gymCityInput", "Cluj-Napoca");
        click(button("gymOkButton"));
        // Waits for the request, not for its answer, so the checks up to the second press run
        // within the 300 ms in which the save is pending.
        QTRY_COMPARE(backend->requests("save_gym").size(), 1);
        const auto sent = backend->requests("save_gym")[0];
        // Unlike an added gym, a saved one carries its gym_id, placed before the name. Fields that
        // were not edited are sent as well.
        QCOMPARE(sent.fieldNames(),
                 QStringList({"token", "user_id", "gym_id", "name", "address", "city", "country", "location"}));
        QCOMPARE(sent.field("gym_id"), QString("1"));
        QCOMPARE(sent.field("city"), QString("Cluj-Napoca"));
        QCOMPARE(sent.field("location"), QString("46.77, 23.59"));
        QVERIFY(editor());            // waits for the save
        click(button("gymOkButton")); // a second press while saving sends nothing more
        QTRY_VERIFY(!editor());
        // Counted after the editor has closed, so a second request caused by the extra press would
        // show up here.
        QCOMPARE(backend->requests("save_gym").size(), 1);
        QVERIFY(backend->requests("add_new_gym").isEmpty());
        // The home screen reloads after the save.
        QTRY_VERIFY(!backend->requests("my_gyms").isEmpty());
    }

    void failedAddStillCloses() {
        TestBackend::Reply reply;
        // A server error with no JSON answer differs from a refusal with success "false": here the
        // editor closes, there it stays open.
        reply.status = 500;
        backend->setReply("add_new_gym", reply);
        openToAdd();
        retype("gymNameInput", "Boulder Hall");
        click(button("gymOkButton"));
        QTRY_VERIFY(!editor());
        // The home screen shows its error view instead.
        QVERIFY(home->home->is<HomePageErrorState>());
    }

    // A refusal is said out loud, with the backend's reason when it gave
    // one; the editor stays open with what was typed, so the administrator
    // can correct it.
    void refusedSaveKeepsTheEditor_data() {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QJsonObject>("refusal");
        QTest::addColumn<QString>("message");
        // The two forms of a refusal. With msg, the backend's text follows the fixed first line;
        // without it, a standard sentence takes its place.
        const QJsonObject saying{{"success", "false"}, {"msg", "Latitude out of range."}};
        const QJsonObject silent{{"success", "false"}};
        QTest::newRow("add") << true << saying << "Saving failed!\nLatitude out of range.";
        QTest::newRow("update") << false << saying << "Saving failed!\nLatitude out of range.";
        QTest::newRow("add, no msg") << true << silent << "Saving failed!\nThe server refused the changes.";
        QTest::newRow("update, no msg") << false << silent << "Saving failed!\nThe server refused the changes.";
    }
    void refusedSaveKeepsTheEditor() {
        QFETCH(bool, adding);
        QFETCH(QJsonObject, refusal);
        QFETCH(QString, message);
        // Both endpoints refuse, so the adding column alone decides which of them is asked.
        backend->setJson("add_new_gym", refusal);
        backend->setJson("save_gym", refusal);
        if (adding)
            openToAdd();
        else
            openToUpdate();
        retype("gymNameInput", "Boulder Hall");
        // Well formed but out of range, as latitude ends at -90 and longitude at 180. The editor
        // checks the form and not the range, so this text reaches the backend, which can then
        // refuse it.
        retype("gymLocationInput", "-91, 200");
        click(button("gymOkButton"));
        // The checks after this do not poll, so the answer must have been handled by the time
        // takeMessage() returns.
        QCOMPARE(home->takeMessage(), message);
        QVERIFY(editor());
        QCOMPARE(input("gymLocationInput")->text(), QString("-91, 200"));
        QVERIFY(backend->requests("my_gyms").isEmpty()); // nothing reloaded over the edit
        QVERIFY(home->home->is<HomePageLoadedState>());
    }

    void refusedDeleteIsReported_data() {
        QTest::addColumn<QJsonObject>("refusal");
        QTest::addColumn<QString>("message");
        QTest::newRow("saying why") << QJsonObject{{"success", "false"},
                                                   {"msg", "The gym has events with participants."}}
                                    << "Deleting failed!\nThe gym has events with participants.";
        QTest::newRow("no msg") << QJsonObject{{"success", "false"}}
                                << "Deleting failed!\nThe server refused to delete this gym.";
    }
    void refusedDeleteIsReported() {
        QFETCH(QJsonObject, refusal);
        QFETCH(QString, message);
        openToUpdate();
        // Replaces the success set in init(), and has to come before the click that sends the
        // request.
        backend->setJson("delete_gym", refusal);
        click(button("gymDeleteButton"));
        // The editor is gone before the answer comes, so the refusal is reported through the
        // home's message instead.
        QVERIFY(!editor());
        QCOMPARE(home->takeMessage(), message);
        QVERIFY(home->home->is<HomePageLoadedState>());
        // The refused gym stays selected in the home state.
        QCOMPARE(home->home->as<HomePageLoadedState>()->selectedGymController->text(), QString("1"));
    }

    void cancelSendsNothing() {
        openToUpdate();
        // With an empty name OK would raise the alert; Cancel closes without that check.
        retype("gymNameInput", "");
        click(button("gymCancelButton"));
        QVERIFY(!editor());
        QTest::qWait(50);
        QVERIFY(backend->requests().isEmpty());
    }

    void smallWindowScrollsToEveryControl_data() {
        QTest::addColumn<QSize>("windowSize");
        QTest::newRow("short 700 x 420") << QSize(700, 420);
        QTest::newRow("narrow 380 x 700") << QSize(380, 700);
    }
    // The box keeps its size; its content scrolls, and each control that
    // takes the focus with Tab is brought fully into the window.
    void smallWindowScrollsToEveryControl() {
        QFETCH(QSize, windowSize);
        home->window->resize(windowSize);
        openToUpdate(); // every control, "Delete this gym" too
        QWidget* window = home->window.get();
        auto* box = editor()->box();
        QCOMPARE(box->size(), QSize(430, 610));
        QTRY_COMPARE(editor()->geometry(), window->rect());
        const auto inWindow = [window](QWidget* widget) {
            return window->rect().contains(QRect(widget->mapTo(window, QPoint()), widget->size()));
        };
        QVERIFY(inWindow(box->findChild<QLabel*>("gymDialogTitle")));
        QVERIFY(inWindow(box->findChildren<QLabel*>("gymFieldLabel").first()));
        snapshot(window, QString("gym_editor_%1x%2").arg(windowSize.width()).arg(windowSize.height()));

        input("gymNameInput")->setFocus();
        QTRY_VERIFY(input("gymNameInput")->hasFocus());
        const QStringList order{"gymAddressInput", "gymCityInput", "gymCountryInput", "gymLocationInput",
                                "gymDeleteButton", "gymOkButton",  "gymCancelButton", "gymNameInput"};
        for (const QString& name : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focused = QApplication::focusWidget();
            QVERIFY(focused);
            QCOMPARE(focused->objectName(), name);
            QVERIFY2(inWindow(focused), qPrintable(name));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QVERIFY(inWindow(button("gymCancelButton")));
        snapshot(window, QString("gym_editor_%1x%2_end").arg(windowSize.width()).arg(windowSize.height()));
        // The buttons work where they scrolled to.
        click(button("gymCancelButton"));
        QVERIFY(!editor());
    }

    void looks() {
        openToAdd();
        auto* box = editor()->box();
        QCOMPARE(box->size(), QSize(430, 610));
        QStringList labels;
        for (auto* label : box->findChildren<QLabel*>("gymFieldLabel"))
            labels << label->text();
        QCOMPARE(labels, QStringList({"Gym name:*", "Address", "City", "Country", "GPS Coordinates"}));
        for (auto* name : {"gymNameInput", "gymAddressInput", "gymCityInput", "gymCountryInput", "gymLocationInput"}) {
            QCOMPARE(input(name)->size(), QSize(290, 32));
            QCOMPARE(input(name)->mapTo(box, QPoint()).x(), 70);
        }
        QCOMPARE(box->findChild<QLabel*>("gymDialogTitle")->text(), QString("GYM DATA"));
        QCOMPARE(button("gymOkButton")->size(), QSize(120, 32));
        QCOMPARE(button("gymCancelButton")->size(), QSize(120, 32));
        // OK at the left and Cancel at the right of the inputs' width.
        QCOMPARE(button("gymOkButton")->mapTo(box, QPoint()).x(), 70);
        QCOMPARE(button("gymCancelButton")->mapTo(box, QPoint(120, 0)).x(), 360);
        QCOMPARE(input("gymLocationInput")->text(), QString("0.0, 0.0"));
        snapshot(home->window.get(), "gym_editor_add");

        retype("gymLocationInput", "46.77");
        click(button("gymOkButton"));
        QTRY_VERIFY(alert());
        QCOMPARE(alert()->box()->size(), QSize(350, 220));
        // "Ok" in a box of 5 % of the window's width and 4 % of its height.
        QCOMPARE(alert()->findChild<QPushButton*>("incompleteOkButton")->size(), QSize(50, 32));
        snapshot(home->window.get(), "gym_editor_alert");
        click(alert()->findChild<QPushButton*>("incompleteOkButton"));
        QTRY_VERIFY(!alert());
        click(button("gymCancelButton"));

        openToUpdate();
        QCOMPARE(button("gymDeleteButton")->size(), QSize(290, 36));
        input("gymNameInput")->setFocus(); // shows the cursor
        snapshot(home->window.get(), "gym_editor_update");
    }
};

// Creates the application object and runs the private slots as tests. The moc file is included
// below because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestGymEditor)
#include "test_gym_editor.moc"
