// The login screen and the router, offscreen, against the scripted backend.
#include "cubits/login/login_cubit.h"
#include "cubits/session/authentication_cubit.h"
#include "main_app.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/app_text_input.h"
#include "pages/common_widgets/loading_widget.h"
#include "pages/home/home_page.h"
#include "pages/login/login_page.h"
#include "test_backend.h"

#include <QApplication>
#include <QCoroTimer>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QtTest>

namespace {
// Ends up as the signed-in user: successLeavesTheScreenToTheRouter reads the name "Ana" back from
// the authentication cubit. Both "success" and "user_id" are strings here, not a JSON boolean and
// number.
const QByteArray successReply =
    R"({"success":"true","msg":"Login successful","data":{"auth_token":"tok-1","user_id":"3","user_name":"Ana"}})";

// Answers after a turn of the event loop, as the OS store does.
struct DeferredStorage : MemorySecureStorage {
    // Suspends for 1 ms before reading the map, so a cubit created on this storage cannot know its
    // stored user by the time create() returns. That gap is why init() waits for the logged-out
    // state. The key is taken by value because it has to outlive the suspension.
    QCoro::Task<std::optional<QString>> getValue(QString key) override {
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        co_return co_await MemorySecureStorage::getValue(key);
    }
};

// Writes a PNG of the widget when TOPOUT_SNAPSHOT_DIR names a folder.
void snapshot(QWidget* widget, const QString& name) {
    // An unset variable reads as an empty string, so normal runs write nothing. The folder has to
    // exist already, since saving an image creates no directories.
    const QString dir = qEnvironmentVariable("TOPOUT_SNAPSHOT_DIR");
    if (!dir.isEmpty())
        widget->grab().save(dir + "/" + name + ".png");
}
} // namespace

// Tests script a reply under an endpoint name, drive the widgets by keyboard and mouse, then
// compare what the screen shows, which requests the backend recorded and which state the
// authentication cubit is in. The backend serves the whole run, while storage, cubit and page are
// made anew by init() for each test and data row. Two tests build a MainApp instead, to see which
// root widget the router picks.
class TestLogin : public QObject {
    Q_OBJECT
    std::unique_ptr<TestBackend> backend;
    // Kept under its concrete type so that a test can look into its values after a login.
    std::shared_ptr<DeferredStorage> storage;
    // Shared by the login page's cubit and, in the router test, by MainApp, so a login made on one
    // screen is seen by both.
    std::shared_ptr<AuthenticationCubit> auth;
    std::unique_ptr<LoginPage> page;

    // Looked up by object name at each call, so no pointer is left over from the page of an
    // earlier test. Renaming an object in the page makes these return null.
    QLineEdit* email() { return page->findChild<QLineEdit*>("emailInput"); }
    QLineEdit* password() { return page->findChild<QLineEdit*>("passwordInput"); }
    QLabel* error() { return page->findChild<QLabel*>("loginError"); }
    QPushButton* loginButton() { return page->findChild<QPushButton*>("loginButton"); }
    QToolButton* eye() { return page->findChild<QToolButton*>("eyeButton"); }

    // Takes the body as raw bytes, so a test can also send text that is not JSON, such as the HTML
    // of the 502 row. Call it before the click that sends the request.
    void reply(int status, const QByteArray& body) {
        TestBackend::Reply r;
        r.status = status;
        r.body = body;
        backend->setReply("email_login", r);
    }

private slots:
    void initTestCase() {
        // If this fails, Qt Test runs none of the test functions. Font sizes and line heights are
        // measured later, so the fonts have to be there before the first widget.
        QVERIFY(loadApplicationFonts());
        // Declared first among the members and therefore destroyed last, after the page and the
        // cubit that talk to it.
        backend = std::make_unique<TestBackend>();
        // The signed-in root loads the home screen; give it an empty account.
        SecureStorageService::setInstance(std::make_shared<MemorySecureStorage>());
        backend->setJson("my_gyms", {{"success", "true"}, {"data", QJsonArray{}}});
        backend->setJson("gym_events", {{"success", "true"}, {"data", QJsonArray{}}});
    }

    // Runs before every test function and every data row. The order matters: the storage feeds the
    // cubit, the cubit has to settle, and the page is then built on it.
    void init() {
        // Drops what earlier rows sent, so the request counts in the tests start from zero.
        backend->clearRequests();
        storage = std::make_shared<DeferredStorage>();
        auth = AuthenticationCubit::create(std::make_shared<AuthenticationService>(), storage);
        // The storage is empty, so the cubit ends logged out, but not before the delayed read has
        // come back.
        QTRY_VERIFY(auth->is<LoggedOutState>());
        page = std::make_unique<LoginPage>(LoginCubit::create(auth));
        page->resize(1000, 800);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        page->activateWindow();
        // A widget reports hasFocus() only in the active window, so the focus checks in keyboard()
        // and cursorInAccent() depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
    }
    // Destroys the page while its cubit is still alive; the next init() replaces the cubit.
    void cleanup() { page.reset(); }

    void failuresShowInRedUnderTheFields_data() {
        QTest::addColumn<QString>("typedEmail");
        QTest::addColumn<QString>("typedPassword");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        // The body carries no message, so the expected text can only come from the status.
        QTest::newRow("401") << "ana@gym.test"
                             << "pw" << 401 << QByteArray("{}") << "Error: Exception: Not authorized";
        // The body has a "msg", yet the expected text is built from the status code: a reply other
        // than 200 does not show the server's own words.
        QTest::newRow("429 after too many failures")
            << "ana@gym.test"
            << "pw" << 429
            << QByteArray(R"({"success":"false","msg":"Too many failed sign-ins for this e-mail. Try again later."})")
            << "Error: Exception: Error occured while Communication with Server with StatusCode : 429";
        // Neither "success" nor a usable message: an empty "msg" gives way to a fixed text instead
        // of an empty label.
        QTest::newRow("no user, empty msg")
            << "ana@gym.test"
            << "pw" << 200 << QByteArray(R"({"msg":""})") << "An unknown error occurred.";
        // Typing "" presses no key. The request must go out all the same, because the server and
        // not the form judges empty fields.
        QTest::newRow("empty fields are still sent")
            << ""
            << "" << 200 << QByteArray(R"({"success":"false","msg":"Email and password are required"})")
            << "Email and password are required";
        // The surrounding spaces must survive both in the fields and in the request sent.
        QTest::newRow("untrimmed texts") << " ana@gym.test "
                                         << " pw " << 200 << QByteArray(R"({"success":"false","msg":"Wrong password"})")
                                         << "Wrong password";
    }
    void failuresShowInRedUnderTheFields() {
        QFETCH(QString, typedEmail);
        QFETCH(QString, typedPassword);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        reply(status, body);
        // Hidden at first, so the later wait for visibility really proves that this attempt showed
        // the label.
        QVERIFY(!error()->isVisible());
        QTest::keyClicks(email(), typedEmail);
        QTest::keyClicks(password(), typedPassword);
        QTest::mouseClick(loginButton(), Qt::LeftButton);

        QTRY_VERIFY(error()->isVisible());
        QCOMPARE(error()->text(), message);
        QCOMPARE(error()->palette().color(QPalette::WindowText), QColor(Qt::red));
        // geometry() is relative to the parent widget, so the box around the input is compared
        // with the label, not the input inside it.
        QVERIFY(error()->geometry().top() > password()->parentWidget()->geometry().bottom());
        QVERIFY(error()->geometry().bottom() < loginButton()->geometry().top());
        // The fields keep their contents for the next attempt.
        QCOMPARE(email()->text(), typedEmail);
        QCOMPARE(password()->text(), typedPassword);
        const auto sent = backend->requests("email_login");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].field("email"), typedEmail);
        QCOMPARE(sent[0].field("password"), typedPassword);
        QVERIFY(auth->is<LoggedOutState>());
        snapshot(page.get(), "login_error");

        // Nothing stays busy: the next press is sent and its outcome shown.
        reply(200, R"({"success":"false","msg":"Second attempt refused"})");
        // The label may still be visible from the first attempt, so the wait that follows is on
        // its text and not on its visibility.
        QTest::mouseClick(loginButton(), Qt::LeftButton);
        QTRY_COMPARE(error()->text(), QString("Second attempt refused"));
        QCOMPARE(backend->requests("email_login").size(), 2);
    }

    void longMessagesShowWhole_data() {
        QTest::addColumn<QSize>("windowSize");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("502 with a long text")
            << QSize(1000, 800) << 502
            << QByteArray("<html><body>Bad gateway: the upstream server did not answer in time, "
                          "please try again in a few minutes or contact the administrator</body></html>");
        // A short message, made to wrap by the 320 pixel window instead of by its length.
        QTest::newRow("wrong password in a narrow window")
            << QSize(320, 700) << 200 << QByteArray(R"({"success":"false","msg":"Wrong password, try again"})");
    }
    // A message of several lines gets the height of all of them, and stays
    // between the password field and the button.
    void longMessagesShowWhole() {
        QFETCH(QSize, windowSize);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        page->resize(windowSize);
        reply(status, body);
        QTest::mouseClick(loginButton(), Qt::LeftButton);
        QTRY_VERIFY(error()->isVisible());
        QTRY_VERIFY(!error()->text().isEmpty());
        // Makes sure the message really needs two lines or more at this width. If it fitted on
        // one, the height check below would prove nothing about wrapping.
        const int lineHeight = error()->fontMetrics().lineSpacing();
        QVERIFY2(error()->heightForWidth(error()->width()) >= 2 * lineHeight, qPrintable(error()->text()));
        // The layout gives the label its new height in a later turn of the event loop, hence the
        // retry.
        QTRY_VERIFY(error()->height() >= error()->heightForWidth(error()->width()));
        QVERIFY(error()->geometry().top() > password()->parentWidget()->geometry().bottom());
        QVERIFY(error()->geometry().bottom() < loginButton()->geometry().top());
        // The width keeps the two rows apart: login_long_error_1000 and login_long_error_320.
        snapshot(page.get(), QString("login_long_error_%1").arg(windowSize.width()));
    }

    // The text cursor is drawn in the accent colour.
    void cursorInAccent() {
        auto* input = qobject_cast<AppTextInput*>(email());
        QVERIFY(input);
        input->setFocus();
        QTRY_VERIFY(input->hasFocus());
        QTest::keyClicks(input, "ana");
        // grab() draws the input in its own coordinates, so the centre of cursorLine() serves
        // directly as a pixel position, given a device pixel ratio of 1.
        QCOMPARE(input->grab().toImage().pixelColor(input->cursorLine().center()), AppColors::accent);
        QCOMPARE(email()->accessibleName(), QString("Email Address"));
        QCOMPARE(password()->accessibleName(), QString("Password"));
    }

    // Return in the e-mail field moves on to the password; Return in the password field submits.
    void keyboard() {
        // No field starts with the focus.
        QVERIFY(!email()->hasFocus());
        QVERIFY(!password()->hasFocus());
        reply(200, R"({"success":"false","msg":"Wrong password"})");
        email()->setFocus();
        QTest::keyClicks(email(), "ana@gym.test");
        QTest::keyClick(email(), Qt::Key_Return);
        QTRY_VERIFY(password()->hasFocus());
        QTest::keyClicks(password(), "pw");
        QTest::keyClick(password(), Qt::Key_Return);
        QTRY_COMPARE(backend->requests("email_login").size(), 1);
        // Seeing the message means the first attempt has been answered before Return is pressed
        // again.
        QTRY_COMPARE(error()->text(), QString("Wrong password"));
        // The same inputs again make a new request.
        QTest::keyClick(password(), Qt::Key_Return);
        QTRY_COMPARE(backend->requests("email_login").size(), 2);
    }

    void eyeTogglesInBothStates() {
        QTest::keyClicks(password(), "secret");
        QCOMPARE(password()->echoMode(), QLineEdit::Password);
        QCOMPARE(password()->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, password()),
                 0x2022); // "•"
        // Without focus of its own, the button does not take the caret out of the password field
        // when clicked.
        QCOMPARE(eye()->focusPolicy(), Qt::NoFocus);
        QTest::mouseClick(eye(), Qt::LeftButton);
        QCOMPARE(password()->echoMode(), QLineEdit::Normal);
        QTest::mouseClick(eye(), Qt::LeftButton);
        QCOMPARE(password()->echoMode(), QLineEdit::Password);
        QCOMPARE(password()->text(), QString("secret"));

        // Now the same toggle with an error on screen: switching the echo mode must not clear the
        // message.
        reply(401, "{}");
        QTest::mouseClick(loginButton(), Qt::LeftButton);
        QTRY_VERIFY(error()->isVisible());
        QTest::mouseClick(eye(), Qt::LeftButton);
        QCOMPARE(password()->echoMode(), QLineEdit::Normal);
        QCOMPARE(error()->text(), QString("Error: Exception: Not authorized")); // message kept
    }

    // init() sizes the page to 1000 x 800, so 40 % of the width is 400 and 7 % of the height is
    // 56. Changing that size changes the numbers here.
    void sizesAndColours() {
        // Fields and button 40 % of the width; button 7 % of the height, accent fill.
        QCOMPARE(email()->parentWidget()->width(), 400);
        QCOMPARE(password()->parentWidget()->width(), 400);
        QCOMPARE(loginButton()->size(), QSize(400, 56));
        const auto* logo = page->findChild<QLabel*>("appLogo");
        QCOMPARE(logo->width(), 400);
        QVERIFY(logo->geometry().bottom() < email()->parentWidget()->geometry().top());
        const QImage image = page->grab().toImage();
        // 20 pixels in from the left edge and 56 / 2 = 28 down: halfway in height only, away from
        // the middle, where a centred caption could be hit instead of the fill.
        const QPoint buttonCentre = loginButton()->mapTo(page.get(), QPoint(20, loginButton()->height() / 2));
        QCOMPARE(image.pixelColor(buttonCentre), AppColors::accent);
        QCOMPARE(image.pixelColor(5, 5), QColor(Qt::black));
        // The labels show inside the empty fields.
        for (QWidget* field : {email()->parentWidget(), password()->parentWidget()}) {
            // A 100 x 30 patch inside the field, starting 44 right and 20 down from its corner,
            // mapped to page coordinates because the image shows the whole page.
            const QRect labelArea(field->mapTo(page.get(), QPoint(44, 20)), QSize(100, 30));
            bool drawn = false;
            // Stops at the first pixel with a lightness above 60 (of 255). On the dark page that
            // is enough to tell that text is drawn, without depending on glyph shapes.
            for (int x = labelArea.left(); x <= labelArea.right() && !drawn; ++x)
                for (int y = labelArea.top(); y <= labelArea.bottom() && !drawn; ++y)
                    drawn = image.pixelColor(x, y).lightness() > 60;
            QVERIFY2(drawn, qPrintable(field->objectName()));
        }
        QCOMPARE(loginButton()->font().bold(), true);
        QCOMPARE(loginButton()->font().pixelSize(), 20);
        snapshot(page.get(), "login");
    }

    void successLeavesTheScreenToTheRouter() {
        reply(200, successReply);
        // The page made by init() still exists beside this app and shares its cubit, so the
        // widgets are looked up under the router's root and not with email() and the other
        // helpers.
        MainApp app(auth);
        app.resize(1000, 800);
        app.show();
        auto* shown = qobject_cast<LoginPage*>(app.router()->currentRoot());
        QVERIFY(shown);
        QTest::keyClicks(shown->findChild<QLineEdit*>("emailInput"), "ana@gym.test");
        QTest::keyClicks(shown->findChild<QLineEdit*>("passwordInput"), "pw");
        QTest::mouseClick(shown->findChild<QPushButton*>("loginButton"), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<HomePage*>(app.router()->currentRoot()));
        QCOMPARE(auth->getUser().userName, QString("Ana"));
        // The same key that restartWithStoredUserSkipsLogin fills in advance.
        QVERIFY(storage->values.contains("user"));

        // The root is checked right after the call, without a retry: the router has to switch
        // during signOut() itself.
        auth->signOut();
        QVERIFY(qobject_cast<LoginPage*>(app.router()->currentRoot()));
        // A fresh login screen: empty fields, no message.
        QCOMPARE(app.router()->currentRoot()->findChild<QLineEdit*>("emailInput")->text(), QString());
    }

    void restartWithStoredUserSkipsLogin() {
        backend->setJson("check_user_auth_token", {{"success", "true"}});
        auto stored = std::make_shared<DeferredStorage>();
        // Has to be in place before the cubit is created, which is what sets off the read.
        stored->values.insert("user", R"({"auth_token":"t","user_id":"3","user_name":"Ana"})");
        auto restarted = AuthenticationCubit::create(std::make_shared<AuthenticationService>(), stored);
        MainApp app(restarted);
        // Holds because the event loop has not run since create(), so the delayed storage cannot
        // have answered yet.
        QVERIFY(qobject_cast<LoadingWidget*>(app.router()->currentRoot())); // the loading view first
        QTRY_VERIFY(qobject_cast<HomePage*>(app.router()->currentRoot()));
        // The stored token is put to the server once before the home page counts as reached.
        QCOMPARE(backend->requests("check_user_auth_token").size(), 1);
    }
};

// Supplies main() with a QApplication. The .moc include below is needed because the Q_OBJECT class
// is defined in a .cpp file.
QTEST_MAIN(TestLogin)
#include "test_login.moc"
