// The change-password dialog offscreen against the scripted backend: the
// checks and their messages in order, refusals and failed requests, the
// successful change that signs out, Enter and Tab.
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/change_password_dialog.h"
#include "pages/common_widgets/icon_text_button.h"
#include "pages/common_widgets/password_field.h"
#include "pages/home/home_page.h"
#include "signed_in_home.h"

#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

// Qt Test runs init() before and cleanup() after each test function and each data row, while
// initTestCase() runs once. One backend therefore serves many tests, and the tests count on the
// recorded change_password requests starting over for each of them.
class TestChangePassword : public QObject {
    Q_OBJECT
    std::unique_ptr<TestBackend> backend;
    std::unique_ptr<SignedInHome> home;
    // Owned by home->window through Qt's parent link, not by this class. init() points it at a new
    // widget each time, so it must not be used after cleanup().
    QWidget* userMenu = nullptr;

    // Looks the dialog up afresh on each call and keeps no pointer, so the tests also use it to
    // ask whether the dialog is still open: null means closed.
    OverlayDialog* dialog() { return home->dialog("changePasswordDialog"); }
    // Dereferences dialog() at once, so it may be called only while the dialog is open. The name
    // is the Qt object name of the input.
    QLineEdit* input(const char* name) { return dialog()->findChild<QLineEdit*>(name); }
    static void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

    // A failing QVERIFY leaves with a bare return, which is why this helper returns void. It ends
    // open() only, not the test that called it.
    void open() {
        showPasswordChangeDialog(home->screen, passwordChangeActions(home->home), userMenu);
        QVERIFY(dialog());
    }
    // Types key by key at each input's cursor and clears nothing first, so call it on empty
    // inputs. An empty string sends no key and leaves its input as it was.
    void fill(const QString& oldPassword, const QString& newPassword, const QString& confirmation) {
        QTest::keyClicks(input("oldPasswordInput"), oldPassword);
        QTest::keyClicks(input("newPasswordInput"), newPassword);
        QTest::keyClicks(input("confirmPasswordInput"), confirmation);
    }
    // The messages that open from now on, each closed with its button, until
    // none follows within a short while.
    QStringList messages() {
        QStringList texts;
        // A null string marks the end, so a message with empty text would still be collected. The
        // first call keeps takeMessage()'s default wait, as a reply may have to arrive first; the
        // later ones pass 300.
        for (QString text = home->takeMessage(); !text.isNull(); text = home->takeMessage(300))
            texts << text;
        return texts;
    }

private slots:
    void initTestCase() {
        QVERIFY(loadApplicationFonts());
        backend = std::make_unique<TestBackend>();
    }
    void init() {
        home = std::make_unique<SignedInHome>(*backend);
        // The open user menu the dialog sits on.
        userMenu = new QWidget(home->window.get());
        userMenu->setGeometry(540, 50, 200, 120);
        // A child added to a window that is already on screen stays hidden until shown, and the
        // later isVisible() checks on the menu need it visible from the start.
        userMenu->show();
    }
    void cleanup() { home.reset(); }

    // The rows pin down how the checks combine. With everything empty only the old password is
    // asked for, and an empty new password is reported without also comparing it with the
    // confirmation.
    void inputProblemsSendNothing_data() {
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all empty") << ""
                                   << ""
                                   << "" << QStringList{"Provide the old password!"};
        QTest::newRow("only blanks count as empty") << "  "
                                                    << " "
                                                    << "" << QStringList{"Provide the old password!"};
        QTest::newRow("new missing") << "old1"
                                     << ""
                                     << "" << QStringList{"Provide the new password!"};
        // The empty new password differs from "new2", yet no mismatch is expected: a missing new
        // password takes precedence over the comparison.
        QTest::newRow("new missing, confirmation given") << "old1"
                                                         << ""
                                                         << "new2" << QStringList{"Provide the new password!"};
        QTest::newRow("mismatch") << "old1"
                                  << "new2"
                                  << "new3" << QStringList{"The two passwords not match!"};
        // The one row with two messages: a mismatch does not end the checks, so the missing old
        // password is reported after it. The order in the list matters to the comparison.
        QTest::newRow("old missing, mismatch")
            << ""
            << "new2"
            << "new3" << QStringList{"The two passwords not match!", "Provide the old password!"};
        QTest::newRow("old missing, new matches") << ""
                                                  << "new2"
                                                  << "new2" << QStringList{"Provide the old password!"};
    }
    void inputProblemsSendNothing() {
        QFETCH(QString, oldPassword);
        QFETCH(QString, newPassword);
        QFETCH(QString, confirmation);
        QFETCH(QStringList, expected);
        open();
        fill(oldPassword, newPassword, confirmation);
        click(dialog()->findChild<IconTextButton*>("changePasswordButton"));
        QCOMPARE(messages(), expected);
        QVERIFY(dialog());
        // The text must be exactly what was typed. For the row with blanks that is still "  ", so
        // trimming may affect the check but not the input.
        QCOMPARE(input("oldPasswordInput")->text(), oldPassword);
        // Asked last, because messages() returns only after a wait that brought nothing more,
        // which gives a wrongly sent request time to show up.
        QVERIFY(backend->requests("change_password").isEmpty());
    }

    void unsuccessfulChangeKeepsTheDialog_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("refused") << 200 << QByteArray(R"({"success":"false","msg":"Wrong old password"})")
                                 << "Password change failed!\nWrong old password";
        // The JSON boolean true is not taken as success here, while successClosesAndSignsOut()
        // sends the string "true". Without a msg the text simply ends after the line break.
        QTest::newRow("refused without a message")
            << 200 << QByteArray(R"({"success":true})") << "Password change failed!\n";
        // The body is valid JSON in this row and the next, so it is the status that picks the text
        // after "Exception: ".
        QTest::newRow("server error") << 500 << QByteArray("{}") << "Password change failed!\nException: Server error";
        QTest::newRow("not authorized") << 401 << QByteArray("{}")
                                        << "Password change failed!\nException: Not authorized";
    }
    void unsuccessfulChangeKeepsTheDialog() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        TestBackend::Reply reply;
        reply.status = status;
        reply.body = body;
        backend->setReply("change_password", reply);
        open();
        fill("old1", "new2", "new2");
        click(dialog()->findChild<IconTextButton*>("changePasswordButton"));
        QCOMPARE(messages(), QStringList{expected});
        QCOMPARE(backend->requests("change_password").size(), 1);
        QVERIFY(dialog());
        QVERIFY(userMenu->isVisible());
        QCOMPARE(input("newPasswordInput")->text(), QString("new2"));
        QVERIFY(home->auth->is<LoggedInState>());
        QVERIFY(home->storage->values.contains("user"));
    }

    // A backend that no longer answers at all is reported like any failed request.
    void stoppedBackendIsReported() {
        open();
        fill("old1", "new2", "new2");
        // Stopped only after the dialog is open and filled, so that the click below is the first
        // thing to meet the missing server.
        backend.reset();
        click(dialog()->findChild<IconTextButton*>("changePasswordButton"));
        const QStringList shown = messages();
        // Put back before the first check, since a failing check returns from the test and init()
        // would then dereference a null backend.
        backend = std::make_unique<TestBackend>(); // for the tests that follow
        QCOMPARE(shown.size(), 1);
        // The prefix with its line break is 24 characters long, so a size above 24 means that some
        // reason follows. Its wording is left open.
        QVERIFY2(shown[0].startsWith("Password change failed!\n") && shown[0].size() > 24, qPrintable(shown[0]));
        QVERIFY(dialog());
        QVERIFY(home->auth->is<LoggedInState>());
    }

    void successClosesAndSignsOut() {
        backend->setJson("change_password", {{"success", "true"}, {"msg", "Password changed"}});
        open();
        // A QPointer turns null when its object is destroyed, so the wait below proves that the
        // dialog is deleted and not merely hidden.
        QPointer<OverlayDialog> shown = dialog();
        // Blanks around the new password and its confirmation do not count.
        fill(" old1", "new2 ", "new2");
        click(dialog()->findChild<IconTextButton*>("changePasswordButton"));
        QCOMPARE(home->takeMessage(), QString("Password changed successfully!\n\n You will be logged out."));
        QTRY_VERIFY(!shown);
        QVERIFY(!userMenu->isVisible());
        QTRY_VERIFY(home->auth->is<LoggedOutState>());
        QVERIFY(home->home->is<HomePageInitialState>());
        QTRY_VERIFY(!home->storage->values.contains("user"));

        const auto sent = backend->requests("change_password");
        QCOMPARE(sent.size(), 1);
        // List equality includes the order, so this fixes both the set of fields and their
        // sequence. The confirmation is compared in the dialog and never sent.
        QCOMPARE(sent[0].fieldNames(), QStringList({"user_id", "token", "old_password", "new_password"}));
        QCOMPARE(sent[0].field("user_id"), QString("17"));
        QCOMPARE(sent[0].field("token"), QString("tok-9"));
        // Typed as " old1": the blank is trimmed from the old password too before it is sent.
        QCOMPARE(sent[0].field("old_password"), QString("old1"));
        QCOMPARE(sent[0].field("new_password"), QString("new2"));
    }

    void closedDuringTheRequestStillSignsOut() {
        TestBackend::Reply reply;
        reply.body = R"({"success":"true"})";
        // Holds the reply back long enough for the dialog to be closed between the request and its
        // answer.
        reply.headDelayMs = 300;
        backend->setReply("change_password", reply);
        open();
        fill("old1", "new2", "new2");
        click(dialog()->findChild<IconTextButton*>("changePasswordButton"));
        // The request must have reached the backend before the dialog closes; otherwise the test
        // could close it with nothing under way.
        QTRY_COMPARE(backend->requests("change_password").size(), 1);
        click(dialog()->findChild<QToolButton*>("closeButton"));
        QVERIFY(!dialog());
        // No message for a dialog that is gone, and the menu stays; the
        // password has changed, so the session ends all the same.
        QTRY_VERIFY(home->auth->is<LoggedOutState>());
        QVERIFY(!home->dialog("responseDialog"));
        QVERIFY(userMenu->isVisible());
    }

    void keyboard() {
        open();
        QLineEdit* oldInput = input("oldPasswordInput");
        oldInput->setFocus();
        QTRY_VERIFY(oldInput->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(input("newPasswordInput")->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(input("confirmPasswordInput")->hasFocus());
        // The third Tab has to wrap around to the first input, which shows that the three inputs
        // are the whole Tab chain.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(oldInput->hasFocus()); // past the eye buttons, the close and the submit button

        // Enter in the confirmation input does what the button does.
        fill("old1", "new2", "new3");
        input("confirmPasswordInput")->setFocus();
        QTest::keyClick(input("confirmPasswordInput"), Qt::Key_Return);
        QCOMPARE(messages(), QStringList{"The two passwords not match!"});
        // Each Enter starts a run of its own, without waiting for the one before.
        input("confirmPasswordInput")->setFocus();
        QTest::keyClick(input("confirmPasswordInput"), Qt::Key_Enter);
        QTest::keyClick(input("confirmPasswordInput"), Qt::Key_Enter);
        // Three overlays are the dialog itself plus one message for each of the two key presses.
        // Return was tried above; Enter is the key of the number pad.
        QTRY_COMPARE(OverlayDialog::shownIn(home->window.get()).size(), 3);
        QCOMPARE(messages(), QStringList({"The two passwords not match!", "The two passwords not match!"}));
        QVERIFY(backend->requests("change_password").isEmpty());
    }

    void closeButtonAndLooks() {
        open();
        auto* box = dialog()->box();
        QCOMPARE(box->size(), QSize(342, 392));
        // Black, corners rounded 20, no border and no glow around it.
        auto* dialogBox = qobject_cast<DialogBox*>(box);
        QVERIFY(dialogBox);
        QCOMPARE(dialogBox->cornerRadius(), 20.0);
        QVERIFY(!dialogBox->graphicsEffect());
        // The middle of the right edge, x = 341 and y = 196, lies clear of the rounded corners, so
        // a border of another colour would show at this pixel.
        QCOMPARE(box->grab().toImage().pixelColor(box->width() - 1, box->height() / 2), QColor(Qt::black));
        QStringList labels;
        for (auto* field : box->findChildren<PasswordField*>()) {
            labels << field->findChild<QLabel*>("passwordLabel")->text();
            QVERIFY(field->isTextHidden());
        }
        QCOMPARE(labels, QStringList({"Old password", "New password", "Confirm new password"}));
        const auto fields = box->findChildren<PasswordField*>();
        // QRect::bottom() is the last row inside the rectangle, hence the extra 1: a bottom of 99
        // and a top of 116 leave 16 free rows.
        QCOMPARE(fields[1]->geometry().top() - fields[0]->geometry().bottom() - 1, 16);
        auto* change = box->findChild<IconTextButton*>("changePasswordButton");
        QCOMPARE(change->size(), QSize(188, 32));
        QCOMPARE(change->color(), AppColors::grey);
        QCOMPARE(change->geometry().top() - fields[2]->geometry().bottom() - 1, 45);
        auto* close = box->findChild<QToolButton*>("closeButton");
        QVERIFY(close->geometry().right() > 300 && close->geometry().top() == 15);
        fill("secret", "", "");
        snapshot(home->window.get(), "change_password");

        click(close);
        QVERIFY(!dialog());
        QVERIFY(userMenu->isVisible());
        // Reopened, it starts empty.
        open();
        // QString comparison treats null and empty alike, so this passes for an input that returns
        // "".
        QCOMPARE(input("oldPasswordInput")->text(), QString());
    }
};

QTEST_MAIN(TestChangePassword)
#include "test_change_password.moc"
