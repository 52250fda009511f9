// The participant detail dialog over a signed-in window and the scripted
// backend: the threshold format, the actions panel (fallbacks, the category
// shown, the picker), the scoreboard rows, the milestone pictures, the body
// height, the reload after each handler and a reload that fails.
#include "activity/activity_log.h"
#include "cubits/dashboard/participant/participant_changes.h"
#include "cubits/dashboard/participant/participant_detail_cubit.h"
#include "cubits/dashboard/participant/scorecard_outbox.h"
#include "network/network_errors.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/categories_dropdown.h"
#include "pages/common_widgets/color_swatch.h"
#include "pages/common_widgets/elided_label.h"
#include "pages/common_widgets/icon_text_button.h"
#include "pages/common_widgets/network_image.h"
#include "pages/common_widgets/popup_layer.h"
#include "pages/common_widgets/rounded_panel.h"
#include "pages/dashboard/widgets/milestone_tiles.h"
#include "pages/dashboard/widgets/participant_detail_dialog.h"
#include "pages/dashboard/widgets/scorecard_choice.h"
#include "signed_in_home.h"
#include "snapshot.h"

#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QJsonArray>
#include <QRadioButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Every value is a string, numbers included. The id also ends the time, so route "7" gets "10:47";
// a one-digit id keeps it looking like a time. Tests that need a route without a time must
// overwrite "timestamp" afterwards.
QJsonObject route(const QString& id, const QString& name, const QString& color, const QString& status) {
    return {{"id", id},
            {"name", name},
            {"color", color},
            {"color_name", "Colour " + id},
            {"status", status},
            {"points_scored", "100"},
            {"points_scored_verbose", "100 pts"},
            {"timestamp", "10:4" + id}};
}

// A milestone of the rule kind `typeId` (none when empty).
QJsonObject milestone(const QString& id, const QString& name, const QString& parameter, const QString& image,
                      const QString& typeId = {}) {
    QJsonObject json{{"milestone_id", id}, {"milestone_name", name}, {"parameter", parameter}, {"image", image}};
    if (!typeId.isEmpty())
        json["milestone_type_id"] = typeId;
    return json;
}

// A participant's details: `routes` and `milestones`, ranking and points
// left out when null.
QJsonObject detailJson(const QJsonValue& ranking, const QJsonValue& points, const QJsonArray& routes,
                       const QJsonArray& milestones = {}, const QString& categoryName = "Youth") {
    // A null argument leaves its key out of the object altogether instead of writing a JSON null,
    // so the "no ranking, no points" row tests missing keys.
    QJsonObject scoreboard{{"routes", routes}};
    if (!ranking.isNull())
        scoreboard["ranking"] = ranking;
    if (!points.isNull())
        scoreboard["total_points"] = points;
    return {
        {"category_id", "2"}, {"category_name", categoryName}, {"scoreboard", scoreboard}, {"milestones", milestones}};
}

// The first route stays "flashed"; only the second one's status varies, so tests that reject or
// compare statuses work on row 1, route "8".
QJsonArray twoRoutes(const QString& secondStatus = "") {
    return {route("7", "Boulder 1", "255,0,0", "flashed"), route("8", "Boulder 3", "0,0,255", secondStatus)};
}

ParticipantDetail detailOf(const QJsonObject& json) {
    return ParticipantDetail::fromJson(json);
}

// The ids come from the list's size before each append: Open is "1", Youth "2", Masters "3". Youth
// therefore matches the category_id and default name in detailJson, and "42" is the event id that
// openAndWait passes.
QList<Category> categories() {
    QList<Category> all;
    for (const char* name : {"Open", "Youth", "Masters"})
        all << Category{QString::number(all.size() + 1), "42", name, {}, {}, {}};
    return all;
}

// The picture is encoded in memory, so the test needs no image file on disk. The buffer writes
// straight into `bytes`.
QByteArray pngBytes() {
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// What the handlers were called with, and what they do.
struct Calls {
    QStringList log;
    QPointer<QWidget> dialog;
    QPointer<PopupLayer> list;
    QString ranking = "7";
    bool closeDialog = false; // as a done disqualification does
    bool failMove = false;    // as a move request without a reply does
    // The page's answer to its own question before a move (a full
    // category); unset: the page asks nothing.
    std::optional<QString> moveQuestion; // the page's own question, as for a full category
};

QCoro::Task<std::optional<QString>> recordMoveQuestion(Calls* calls, Category category) {
    calls->log << "ask " + category.name;
    co_return calls->moveQuestion;
}

// The list and category are taken by value because a coroutine keeps its parameters in its own
// frame; `calls` is a plain pointer and must outlive the task.
QCoro::Task<QString> recordMove(Calls* calls, QPointer<PopupLayer> list, Category category) {
    calls->log << "move " + category.name;
    calls->list = list;
    // The call is logged before the throw, so the failing case can still check that the handler
    // ran. The exception is kept in the task and comes out where the caller awaits it.
    if (calls->failMove)
        throw BackendError("no reply");
    co_return calls->ranking;
}

QCoro::Task<> recordDisqualify(Calls* calls, QPointer<QWidget> dialog, QString participantId) {
    calls->log << "disqualify " + participantId;
    calls->dialog = dialog;
    // The dialog is closed before the task finishes, so the code awaiting this handler resumes
    // with the dialog already closed and has to notice that before it reloads.
    if (calls->closeDialog && dialog)
        dialog->close();
    co_return;
}

// Leaves the dialog open in every case, so a reload is expected after each rejection.
QCoro::Task<> recordReject(Calls* calls, QPointer<QWidget> dialog, QString routeId, QString participantId) {
    calls->log << "reject " + routeId + " " + participantId;
    calls->dialog = dialog;
    co_return;
}

QCoro::Task<> openAndWait(QWidget* context, ParticipantActions actions, ParticipantDetail detail,
                          std::shared_ptr<AuthenticationCubit> auth, bool* closed) {
    const Participant participant{"2", "88", "Ana Pop", "ana@example.com", "", "480"};
    const QList<Category> offered = categories();
    const QString eventId = "42";
    const QString eventName = "Spring Cup";
    const ParticipantDialogInputs inputs{offered, eventId, eventName, participant, detail, actions};
    co_await participantDetailDialog(context, inputs, auth);
    *closed = true;
}

// What log_route answers when it saved `status`.
TestBackend::Reply savedReply(const QString& status, const QString& points, const QString& ranking, int delayMs = 0) {
    TestBackend::Reply reply = rawReply(200, jsonBody({{"success", "true"},
                                                       {"msg", "Route saved"},
                                                       {"data", QJsonObject{{"status", status},
                                                                            {"timestamp", "2026-12-14 21:05"},
                                                                            {"total_points", points},
                                                                            {"ranking", ranking}}}}));
    reply.headDelayMs = delayMs;
    return reply;
}

QJsonArray cardRoutes() {
    return {route("7", "Boulder 1", "255,0,0", "flashed"), route("8", "Boulder 3", "0,0,255", ""),
            route("9", "Boulder 5", "0,255,0", "completed")};
}

} // namespace

class TestParticipantDetail : public QObject {
    Q_OBJECT
    std::unique_ptr<TestBackend> backend;
    std::unique_ptr<SignedInHome> home;
    std::unique_ptr<Calls> calls;
    bool closed = false;
    bool opened = false;
    std::unique_ptr<QTemporaryDir> logDir;

    // Opens the dialog over the window with `detail` and handlers that
    // write into `calls`.
    OverlayDialog* open(const QJsonObject& detail) {
        Calls* log = calls.get();
        ParticipantActions actions;
        actions.changeCategory = [log](QPointer<PopupLayer> list, Category category) {
            return recordMove(log, list, category);
        };
        actions.moveQuestion = [log](Category category) { return recordMoveQuestion(log, category); };
        actions.disqualify = [log](QPointer<QWidget> dialog, QString id) { return recordDisqualify(log, dialog, id); };
        actions.reject = [log](QPointer<QWidget> dialog, QString routeId, QString id) {
            return recordReject(log, dialog, routeId, id);
        };
        const ParticipantDetail record = detailOf(detail);
        opened = true;
        openAndWait(home->screen, actions, record, home->auth, &closed);
        if (!QTest::qWaitFor([this] { return home->dialog("participantDetailDialog") != nullptr; }))
            return nullptr;
        return home->dialog("participantDetailDialog");
    }

    // Finds a visible widget by object name inside the open dialog, or null. Null also covers a
    // dialog that is gone and a widget that exists but is hidden, so `!find(...)` reads as "not on
    // screen".
    template <class T = QWidget> T* find(const QString& name) const {
        OverlayDialog* shown = home->dialog("participantDetailDialog");
        if (!shown)
            return nullptr;
        // Several widgets can share a name, for example while replaced rows still wait for
        // deletion; the first visible one wins.
        for (T* candidate : shown->findChildren<T*>(name))
            if (candidate->isVisible())
                return candidate;
        return nullptr;
    }
    QString text(const QString& name) const {
        auto* label = find<QLabel>(name);
        if (auto* elided = qobject_cast<ElidedLabel*>(label))
            return elided->fullText();
        return label ? label->text() : QString("<none>");
    }
    // A failed QVERIFY returns only from this helper: the test is marked failed, but its next
    // lines still run. A null point means the centre, so the exact corner (0,0) cannot be asked
    // for.
    static void click(QWidget* widget, QPoint at = {}) {
        QVERIFY(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
    }

private slots:
    void initTestCase() {
        QVERIFY(loadApplicationFonts());
        backend = std::make_unique<TestBackend>();
    }
    void init() {
        NetworkImage::clearCache();
        // Lines that wait are kept in a log of each test's own, and go
        // through an outbox of each test's own: a line of the test before,
        // slow on a busy machine, never holds up the next test's lines.
        ScorecardOutbox::resetForTesting();
        logDir = std::make_unique<QTemporaryDir>();
        ActivityLog::setInstance(std::make_shared<ActivityLog>(logDir->filePath("activity.sqlite")));
        home = std::make_unique<SignedInHome>(*backend);
        calls = std::make_unique<Calls>();
        closed = false;
        opened = false;
        backend->setJson("participant_details",
                         {{"success", "true"}, {"data", detailJson("2", "360", twoRoutes("completed"))}});
    }
    void cleanup() {
        home.reset();
        if (opened)
            QTRY_VERIFY(closed);
    }

    // A card typed in with the keyboard alone: T, F and 0 set the focused
    // route, Space takes the next of the three, Up and Down move between
    // routes. Each change is saved at once with the route and the status;
    // the points and the ranking follow the backend's reply, and the scorecard
    // says each route is saved. The dialog tells the page its list changed.
    void scorecardByKeyboard() {
        int changed = 0;
        calls->log.clear();
        OverlayDialog* dialog = nullptr;
        {
            Calls* log = calls.get();
            ParticipantActions actions;
            actions.reject = [log](QPointer<QWidget> shown, QString routeId, QString id) {
                return recordReject(log, shown, routeId, id);
            };
            actions.cardChanged = [&changed] { ++changed; };
            opened = true;
            openAndWait(home->screen, actions, detailOf(detailJson("4", "220", cardRoutes())), home->auth, &closed);
            QTRY_VERIFY((dialog = home->dialog("participantDetailDialog")));
        }
        backend->queueReply("log_route", savedReply("completed", "320", "3"));
        backend->queueReply("log_route", savedReply("", "220", "4"));
        backend->queueReply("log_route", savedReply("flashed", "260", "2"));

        auto* second = find<ScorecardChoice>("scorecardChoice1");
        QVERIFY(second);
        QVERIFY(second->button("")->isChecked());
        QVERIFY(find<ScorecardChoice>("scorecardChoice0")->button("flashed")->isChecked());
        second->takeFocus();
        QTRY_VERIFY(second->button("")->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_T);
        QTRY_COMPARE(text("cardSaving1"), QString("\u2713"));
        QVERIFY(second->button("completed")->isChecked());
        QCOMPARE(text("pointsValue"), QString("320"));
        QCOMPARE(text("rankingValue"), QString("3"));
        auto* points = find<QLabel>("pointsValue");
        QTRY_VERIFY(points->width() >= points->fontMetrics().horizontalAdvance(points->text())); // laid out anew
        // The route now has an ascent: its time shows and it can be rejected.
        QCOMPARE(text("routeTime1"), QString("14.12.2026 21:05")); // as dates read everywhere
        auto* time = find<QLabel>("routeTime1");
        QVERIFY(time->width() >= time->fontMetrics().horizontalAdvance(time->text())); // not cut
        QVERIFY(find("rejectButton1")->accessibleDescription().isEmpty());
        QCOMPARE(find("statusIcon1")->accessibleName(), QString("Completed"));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QTRY_VERIFY(find<ScorecardChoice>("scorecardChoice0")->button("flashed")->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_0);
        QTRY_COMPARE(text("cardSaving0"), QString("\u2713"));
        QVERIFY(!find("rejectButton0")->accessibleDescription().isEmpty()); // cleared: nothing to reject
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTRY_VERIFY(find<ScorecardChoice>("scorecardChoice2")->button("completed")->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTRY_COMPARE(text("cardSaving2"), QString("\u2713"));
        QVERIFY(find<ScorecardChoice>("scorecardChoice2")->button("flashed")->isChecked());
        QCOMPARE(text("pointsValue"), QString("260"));

        const auto sent = backend->requests("log_route");
        QCOMPARE(sent.size(), 3);
        // The desk's card says it is the desk's, after the other fields, so
        // that the server's change record names the desk.
        QCOMPARE(sent[0].fieldNames(),
                 QStringList({"token", "user_id", "event_id", "participant_id", "route_id", "status", "via"}));
        for (const auto& request : sent)
            QCOMPARE(request.field("via"), QString("desk"));
        const QStringList entered{sent[0].field("route_id") + "=" + sent[0].field("status"),
                                  sent[1].field("route_id") + "=" + sent[1].field("status"),
                                  sent[2].field("route_id") + "=" + sent[2].field("status")};
        QCOMPARE(entered, QStringList({"8=completed", "7=", "9=flashed"}));
        QCOMPARE(sent[0].field("participant_id"), QString("88"));
        QCOMPARE(sent[0].field("event_id"), QString("42"));
        QCOMPARE(changed, 3);
        dialog->close();
    }

    // The mouse does not take the keyboard away from the card: a click on a
    // line's name, or on one of its choices, leaves the keyboard on that
    // line, and the keys go on from there.
    void aClickKeepsTheKeyboardOnTheCard() {
        OverlayDialog* dialog = open(detailJson("4", "220", cardRoutes()));
        QVERIFY(dialog);
        backend->setReply("log_route", savedReply("completed", "320", "3"));
        auto* second = find<ScorecardChoice>("scorecardChoice1");
        click(find("routeName1"));
        QTRY_VERIFY(second->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_T);
        QTRY_COMPARE(backend->requests("log_route").size(), 1);
        QCOMPARE(backend->requests("log_route")[0].field("route_id"), QString("8"));
        QTRY_VERIFY(text("cardSaving1") != QString("\u2026"));

        auto* third = find<ScorecardChoice>("scorecardChoice2");
        click(third->button("flashed"));
        QTRY_VERIFY(third->isAncestorOf(QApplication::focusWidget()));
        QTRY_COMPARE(backend->requests("log_route").size(), 2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QTRY_VERIFY(second->isAncestorOf(QApplication::focusWidget()));
        dialog->close();
    }

    // An entry that was not saved goes back to what the backend holds and
    // says why over the card; a backend without scorecard entry says so.
    void scorecardEntryNotSaved_data() {
        QTest::addColumn<TestBackend::Reply>("reply");
        QTest::addColumn<QString>("note");
        QTest::newRow("refused") << rawReply(200, jsonBody({{"success", "false"},
                                                            {"msg", "Boulder 3 is not open to Youth."}}))
                                 << "Boulder 3 was not saved: Boulder 3 is not open to Youth.";
        QTest::newRow("refused, no reason") << rawReply(200, jsonBody({{"success", "false"}}))
                                            << "Boulder 3 was not saved: The server did not save this route.";
        QTest::newRow("not readable") << rawReply(200, R"([])")
                                      << "Boulder 3 was not saved: FormatException: reply is not a JSON object";
        QTest::newRow("server without it")
            << rawReply(404, "{}") << "Boulder 3 was not saved: This server does not offer scorecard entry";
    }
    void scorecardEntryNotSaved() {
        QFETCH(TestBackend::Reply, reply);
        QFETCH(QString, note);
        OverlayDialog* dialog = open(detailJson("4", "220", cardRoutes()));
        QVERIFY(dialog);
        backend->setReply("log_route", reply);
        auto* second = find<ScorecardChoice>("scorecardChoice1");
        click(second->button("flashed"));
        QTRY_COMPARE(text("scorecardNote"), note);
        QVERIFY(second->button("")->isChecked());
        QCOMPARE(text("cardSaving1"), QString("!"));
        QCOMPARE(QAccessible::queryAccessibleInterface(second)->text(QAccessible::Description),
                 note.replace("Boulder 3 was not saved: ", "Not saved: "));
        QCOMPARE(text("pointsValue"), QString("220"));
        dialog->close();
    }

    // A line the server cannot take now (a 5xx, no connection, no answer)
    // stays as typed, marked as waiting and named over the card; closing
    // the card asks first. It goes by itself once the server is back.
    void scorecardLineWaitsForTheServer() {
        OverlayDialog* dialog = open(detailJson("4", "220", cardRoutes()));
        QVERIFY(dialog);
        backend->setReply("log_route", rawReply(503, "{}"));
        auto* second = find<ScorecardChoice>("scorecardChoice1");
        click(second->button("flashed"));
        const QString waiting = "1 line waiting to send: Boulder 3 (flash). It goes by itself once the server answers.";
        QTRY_COMPARE(text("scorecardNote"), waiting);
        QVERIFY(second->button("flashed")->isChecked());
        QCOMPARE(text("cardSaving1"), QString("\u2191"));
        QVERIFY(QAccessible::queryAccessibleInterface(second)
                    ->text(QAccessible::Description)
                    .startsWith("Waiting to send: Exception: Error occured"));

        keepSnapshot(home->window.get(), "scorecard-waiting");
        // Closing asks; "No" keeps the card open.
        QTRY_VERIFY(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(home->dialog("confirmDialog"));
        keepSnapshot(home->window.get(), "scorecard-close-question");
        click(home->dialog("confirmDialog")->findChild<IconTextButton*>("noButton"));
        QTRY_VERIFY(!home->dialog("confirmDialog"));
        QVERIFY(home->dialog("participantDetailDialog"));
        QVERIFY(!closed);

        // Back: the line goes by itself, once.
        backend->clearRequests();
        backend->setReply("log_route", savedReply("flashed", "300", "2"));
        QTRY_COMPARE_WITH_TIMEOUT(text("cardSaving1"), QString("\u2713"), 8000);
        QCOMPARE(backend->requests("log_route").size(), 1);
        QCOMPARE(backend->requests("log_route")[0].field("status"), QString("flashed"));
        QCOMPARE(text("pointsValue"), QString("300"));
        QVERIFY(!text("scorecardNote").contains("waiting"));
        // Nothing waits: closing asks nothing.
        dialog->close();
        QTRY_VERIFY(closed);
        QVERIFY(!home->dialog("confirmDialog"));
    }

    // Changes while a route's entry is on its way wait for it; the last one
    // set is sent next, and nothing else.
    void scorecardSendsOneAtATime() {
        OverlayDialog* dialog = open(detailJson("4", "220", cardRoutes()));
        QVERIFY(dialog);
        backend->queueReply("log_route", savedReply("completed", "320", "3", 400));
        backend->queueReply("log_route", savedReply("", "220", "4"));
        auto* second = find<ScorecardChoice>("scorecardChoice1");
        click(second->button("completed"));
        QTRY_COMPARE(backend->requests("log_route").size(), 1);
        click(second->button("flashed"));
        click(second->button(""));
        QCOMPARE(text("cardSaving1"), QString("\u2026"));
        QTRY_COMPARE(text("cardSaving1"), QString("\u2713"));
        const auto sent = backend->requests("log_route");
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0].field("status"), QString("completed"));
        QCOMPARE(sent[1].field("status"), QString(""));
        QVERIFY(second->button("")->isChecked());
        // Read by a screen reader as a group of three radio buttons.
        QAccessibleInterface* group = QAccessible::queryAccessibleInterface(second);
        QCOMPARE(group->text(QAccessible::Name), QString("Boulder 3"));
        QAccessibleInterface* top = QAccessible::queryAccessibleInterface(second->button("completed"));
        QCOMPARE(top->role(), QAccessible::RadioButton);
        QCOMPARE(top->text(QAccessible::Name), QString("Boulder 3: top"));
        QVERIFY(!top->state().checked);
        QVERIFY(QAccessible::queryAccessibleInterface(second->button(""))->state().checked);
        dialog->close();
    }

    // The card opens with the keyboard on its first route line, marked as
    // the line being typed: a key sets that route at once.
    void cardOpensOnItsFirstLine() {
        home->window->resize(800, 600);
        const QJsonArray milestones{milestone("1", "Three tops", "3", "tops_disabled.png", "2"),
                                    milestone("2", "First thousand", "1000", "points_disabled.png", "1"),
                                    milestone("3", "Five flashes", "5", "flashes_disabled.png", "3")};
        for (const char* picture : {"tops.png", "points_disabled.png", "flashes_disabled.png"})
            backend->setReply(QString("/app/uploads/milestones/") + picture, {200, pngBytes(), "image/png"});
        OverlayDialog* dialog = open(detailJson("4", "220", cardRoutes(), milestones));
        QVERIFY(dialog);
        auto* first = find<ScorecardChoice>("scorecardChoice0");
        QTRY_VERIFY(first->button("flashed")->hasFocus());
        QVERIFY(find("scoreboardRow0")->property("typing").toBool());
        QVERIFY(!find("scoreboardRow1")->property("typing").toBool());
        backend->setReply("log_route", savedReply("completed", "200", "5"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_T);
        QTRY_COMPARE(text("cardSaving0"), QString("\u2713"));
        QCOMPARE(backend->requests("log_route").size(), 1);
        QCOMPARE(backend->requests("log_route")[0].field("route_id"), QString("7"));
        QCOMPARE(backend->requests("log_route")[0].field("status"), QString("completed"));
        // The next line, typed without looking: a third top.
        backend->setReply("log_route", savedReply("completed", "300", "3"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_T);
        QTRY_COMPARE(text("cardSaving1"), QString("\u2713"));
        QVERIFY(find("scoreboardRow1")->property("typing").toBool());
        QVERIFY(find<participant_detail::MilestoneTile>("milestoneTile0")->reached());
        QTRY_COMPARE(find<NetworkImage>("milestoneImage0")->status(), NetworkImage::Status::loaded);
        keepSnapshot(home->window.get(), "scorecard-keyboard");
        dialog->close();
    }

    // A long card in an 800 x 600 window, typed with the keyboard alone: the
    // keys move the focus along the card, the focused line is marked and
    // always in view. Page Down and Page Up move by a screen of lines.
    void longCardFollowsTheKeyboard_data() {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QList<int>>("rows"); // the focused row after each key; -1 a screen further
        QTest::newRow("down to the end and beyond")
            << QList<int>(15, Qt::Key_Down) << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 13, 13};
        QTest::newRow("end, up, home, up")
            << QList<int>{Qt::Key_End, Qt::Key_Up, Qt::Key_Home, Qt::Key_Up} << QList<int>{13, 12, 0, 0};
        QTest::newRow("pages down and up")
            << QList<int>{Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_End, Qt::Key_PageDown, Qt::Key_PageUp}
            << QList<int>{-1, -1, 13, 13, -1};
    }
    void longCardFollowsTheKeyboard() {
        QFETCH(QList<int>, keys);
        QFETCH(QList<int>, rows);
        home->window->resize(800, 600);
        QJsonArray routes;
        for (int i = 0; i < 14; ++i)
            routes << route(QString::number(20 + i), QString("Boulder %1").arg(i + 1), "10,200,30",
                            i % 3 == 0 ? "completed" : "");
        const QJsonArray milestones{milestone("1", "First thousand", "1000", "points_disabled.png", "1"),
                                    milestone("2", "Five tops", "5", "tops.png", "2"),
                                    milestone("3", "Three flashes", "3", "flashes_disabled.png", "3")};
        for (const char* picture : {"points_disabled.png", "tops.png", "flashes_disabled.png"})
            backend->setReply(QString("/app/uploads/milestones/") + picture, {200, pngBytes(), "image/png"});
        OverlayDialog* dialog = open(detailJson("4", "220", routes, milestones));
        QVERIFY(dialog);
        auto* area = find<QScrollArea>("participantDetailScroll");
        QVERIFY(area);
        const auto line = [this](int row) { return find(QString("scoreboardRow%1").arg(row)); };
        // From top to bottom in every area it scrolls in: its column's, the
        // panel's.
        const auto inView = [&](int row) {
            QWidget* shown = line(row);
            for (QWidget* outer = shown->parentWidget(); outer; outer = outer->parentWidget()) {
                auto* scrolling = qobject_cast<QScrollArea*>(outer);
                if (!scrolling)
                    continue;
                const int top = shown->mapTo(scrolling->viewport(), QPoint(0, 0)).y();
                if (top < 0 || top + shown->height() > scrolling->viewport()->height())
                    return false;
            }
            return true;
        };
        const auto focusedRow = [&]() {
            for (int row = 0; row < 14; ++row)
                if (line(row)->isAncestorOf(QApplication::focusWidget()))
                    return row;
            return -2;
        };
        QTRY_COMPARE(focusedRow(), 0);
        for (int i = 0; i < keys.size(); ++i) {
            const int from = focusedRow();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(keys[i]));
            const int at = focusedRow();
            if (rows[i] >= 0) {
                QCOMPARE(at, rows[i]);
            } else {
                // A screen on: more than one line, and no more lines than
                // the card shows at once.
                const int step = std::abs(at - from);
                const int pitch = line(1)->y() - line(0)->y();
                QVERIFY2(step > 1, qPrintable(QString("from %1 to %2").arg(from).arg(at)));
                QVERIFY2(step * pitch <= area->viewport()->height(),
                         qPrintable(QString("from %1 to %2").arg(from).arg(at)));
            }
            QVERIFY2(inView(at), qPrintable(QString("row %1 out of sight").arg(at)));
            for (int row = 0; row < 14; ++row)
                QCOMPARE(line(row)->property("typing").toBool(), row == at);
        }
        if (QTest::currentDataTag() == QByteArray("pages down and up")) {
            // One more line typed, in sight, as the desk sees it.
            backend->setReply("log_route", savedReply("flashed", "300", "2"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F);
            QTRY_COMPARE(text(QString("cardSaving%1").arg(focusedRow())), QString("\u2713"));
            keepSnapshot(home->window.get(), "scorecard-keyboard-long");
        }
        dialog->close();
    }

    // Each milestone says its rule and threshold in the application's number
    // format; a milestone without a rule kind has the default one.
    void milestoneNamesItsRule_data() {
        QTest::addColumn<QString>("typeId");
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<QString>("shown");
        QTest::newRow("points") << "1"
                                << "1500"
                                << "Points scored: 1,500";
        QTest::newRow("tops") << "2"
                              << "1000"
                              << "Routes topped: 1,000";
        QTest::newRow("flashes") << "3"
                                 << "5"
                                 << "Routes flashed: 5";
        QTest::newRow("no kind") << ""
                                 << "25"
                                 << "Points scored: 25";
    }
    void milestoneNamesItsRule() {
        QFETCH(QString, typeId);
        QFETCH(QString, parameter);
        QFETCH(QString, shown);
        QVERIFY(open(detailJson("2", "480", twoRoutes(), {milestone("1", "Gold", parameter, "gold.png", typeId)})));
        QCOMPARE(text("milestoneParameter0"), shown);
        QCOMPARE(find("milestoneTile0")->accessibleName(), "Gold, " + shown);
        auto* label = find<QLabel>("milestoneParameter0");
        // Within the emblem's inner disc, off its ring.
        const QRect innerDisc(21, 21, 98, 98);
        QVERIFY2(innerDisc.contains(label->geometry()),
                 qPrintable(QString("%1 x %2").arg(label->width()).arg(label->height())));
        QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()) ||
                label->height() >= 2 * label->fontMetrics().height()); // wrapped, not cut
    }

    // A typed line that makes a milestone reached lights its tile at once,
    // before the backend has answered (tops and flashes from the card, points
    // from the total the backend gives back); a line that undoes it greys
    // it. Where the backend's answer already differs from what the card
    // shows (a climber it leaves out), the backend's answer holds; a
    // disqualified climber reaches nothing.
    void milestonesFollowTheCard_data() {
        QTest::addColumn<bool>("disqualified");
        QTest::addColumn<QJsonObject>("milestone");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("key");
        QTest::addColumn<TestBackend::Reply>("reply");
        QTest::addColumn<bool>("whileSending");
        QTest::addColumn<bool>("afterwards");
        // The card: Boulder 1 flashed, Boulder 3 not climbed, Boulder 5 topped; 220 points.
        QTest::newRow("third top") << false << milestone("1", "Three tops", "3", "tops_disabled.png", "2") << 1
                                   << int(Qt::Key_T) << savedReply("completed", "320", "3") << true << true;
        QTest::newRow("second flash") << false << milestone("1", "Two flashes", "2", "flashes_disabled.png", "3") << 2
                                      << int(Qt::Key_F) << savedReply("flashed", "250", "3") << true << true;
        QTest::newRow("a top taken back") << false << milestone("1", "Two tops", "2", "tops.png", "2") << 2
                                          << int(Qt::Key_0) << savedReply("", "120", "6") << false << false;
        QTest::newRow("points, once the total is in")
            << false << milestone("1", "Three hundred", "300", "points_disabled.png", "1") << 1 << int(Qt::Key_T)
            << savedReply("completed", "320", "3") << false << true;
        QTest::newRow("refused") << false << milestone("1", "Three tops", "3", "tops_disabled.png", "2") << 1
                                 << int(Qt::Key_T)
                                 << rawReply(200, jsonBody({{"success", "false"}, {"msg", "Closed."}})) << true
                                 << false;
        QTest::newRow("left out by the backend")
            << false << milestone("1", "One top", "1", "tops_disabled.png", "2") << 1 << int(Qt::Key_T)
            << savedReply("completed", "320", "3") << false << false;
        QTest::newRow("disqualified") << true << milestone("1", "Three tops", "3", "tops_disabled.png", "2") << 1
                                      << int(Qt::Key_T)
                                      << rawReply(200,
                                                  jsonBody({{"success", "false"}, {"msg", "Ana is disqualified."}}))
                                      << false << false;
    }
    void milestonesFollowTheCard() {
        QFETCH(bool, disqualified);
        QFETCH(QJsonObject, milestone);
        QFETCH(int, row);
        QFETCH(int, key);
        QFETCH(TestBackend::Reply, reply);
        QFETCH(bool, whileSending);
        QFETCH(bool, afterwards);
        const QString image = milestone["image"].toString();
        const bool before = !image.contains("disabled");
        QJsonObject detail = detailJson("4", "220", cardRoutes(), {milestone});
        if (disqualified)
            detail["disqualified"] = "1";
        OverlayDialog* dialog = open(detail);
        QVERIFY(dialog);
        auto* tile = find<participant_detail::MilestoneTile>("milestoneTile0");
        QVERIFY(tile);
        QCOMPARE(tile->reached(), before);
        backend->setReply("log_route", reply);
        auto* choice = find<ScorecardChoice>(QString("scorecardChoice%1").arg(row));
        choice->takeFocus();
        QTRY_VERIFY(choice->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(text(QString("cardSaving%1").arg(row)), QString("\u2026"));
        QCOMPARE(tile->reached(), whileSending);
        QTRY_VERIFY(text(QString("cardSaving%1").arg(row)) != QString("\u2026"));
        QCOMPARE(tile->reached(), afterwards);
        QCOMPARE(tile->accessibleDescription(), QString(afterwards ? "Reached" : "Not reached"));
        // Shown otherwise than the backend said, with its other picture.
        const QString picture = afterwards == before ? image
                                : afterwards         ? QString(image).remove("_disabled")
                                                     : QString(image).replace(".png", "_disabled.png");
        QCOMPARE(find<NetworkImage>("milestoneImage0")->url().path(), "/app/uploads/milestones/" + picture);
        const QColor text = afterwards ? QColor(Qt::black) : QColor(0x9E, 0x9E, 0x9E);
        QCOMPARE(find<QLabel>("milestoneParameter0")->palette().color(QPalette::WindowText), text);
        dialog->close();
    }

    // The dialog reloaded after a route was rejected shows the backend's
    // new total, not the one a line typed before had brought.
    void rejectAfterATypedLineShowsTheNewTotal() {
        OverlayDialog* dialog = open(detailJson("4", "220", cardRoutes()));
        QVERIFY(dialog);
        backend->setReply("log_route", savedReply("completed", "320", "3"));
        click(find<ScorecardChoice>("scorecardChoice1")->button("completed"));
        QTRY_COMPARE(text("pointsValue"), QString("320"));
        QJsonArray after = cardRoutes();
        after[0] = route("7", "Boulder 1", "255,0,0", "");
        after[1] = route("8", "Boulder 3", "0,0,255", "completed");
        backend->setJson("participant_details", {{"success", "true"}, {"data", detailJson("4", "200", after)}});
        click(find("rejectButton0"));
        QTRY_COMPARE(backend->requests("participant_details").size(), 1);
        QTRY_COMPARE(text("pointsValue"), QString("200"));
        dialog->close();
    }

    void formatsThresholds_data() {
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<QString>("shown");
        QTest::newRow("four digits") << "1500"
                                     << "1,500";
        QTest::newRow("two digits") << "25"
                                    << "25";
        QTest::newRow("three digits") << "999"
                                      << "999";
        QTest::newRow("a million") << "1000000"
                                   << "1,000,000";
        QTest::newRow("not whole, as it is") << "12.5000"
                                             << "12.5000";
        QTest::newRow("words, as they are") << "12345 in 2500"
                                            << "12345 in 2500";
        QTest::newRow("empty") << ""
                               << "";
    }
    void formatsThresholds() {
        QFETCH(QString, parameter);
        QFETCH(QString, shown);
        QCOMPARE(formatParameter(parameter), shown);
    }

    // Category, points and ranking as the panel first shows them.
    void actionsPanelValues_data() {
        QTest::addColumn<QJsonObject>("detail");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("points");
        QTest::addColumn<QString>("ranking");
        QTest::newRow("all given") << detailJson("2", "480", twoRoutes()) << "Youth"
                                   << "480"
                                   << "2";
        QTest::newRow("no ranking, no points") << detailJson(QJsonValue::Null, QJsonValue::Null, twoRoutes()) << "Youth"
                                               << "0"
                                               << "N/A";
        // The category_id is still "2", which is Youth, yet "Open" is expected: the lookup goes by
        // name, and an unknown name falls back to the first category offered.
        QTest::newRow("category not of the event") << detailJson("2", "480", twoRoutes(), {}, "Elite") << "Open"
                                                   << "480"
                                                   << "2";
    }
    void actionsPanelValues() {
        QFETCH(QJsonObject, detail);
        QFETCH(QString, category);
        QFETCH(QString, points);
        QFETCH(QString, ranking);
        QVERIFY(open(detail));
        QCOMPARE(text("categoryValue"), category);
        QCOMPARE(text("pointsValue"), points);
        QCOMPARE(text("rankingValue"), ranking);
        // The widget's own state has to agree with the label, because the picker starts from it.
        QCOMPARE(find<ActionsWidget>("actionsWidget")->selectedCategory().name, category);
        QCOMPARE(text("detailEventName"), QString("Spring Cup"));
        QCOMPARE(text("detailParticipantName"), QString("Ana Pop"));
        // Closing by the button must also end the awaiting coroutine, not just hide the dialog.
        click(find("detailCloseButton"));
        QTRY_VERIFY(closed);
    }

    // "Move to another category" shows the picker in place of the name; a
    // second click hides it again without a change.
    void moveToggledTwiceHidesThePicker() {
        QVERIFY(open(detailJson("2", "480", twoRoutes())));
        // The same pointer is used across both clicks, so the panel must survive the toggling
        // instead of being rebuilt.
        auto* actions = find<ActionsWidget>("actionsWidget");
        click(find("moveCategoryButton"));
        QVERIFY(actions->changeCategoryActive());
        QVERIFY(find<CategoryDropdownWidget>("categoryDropdown"));
        QVERIFY(!find("categoryValue"));
        QCOMPARE(find<CategoryDropdownWidget>("categoryDropdown")->state().selectedCategory.name, QString("Youth"));
        click(find("moveCategoryButton"));
        QVERIFY(!actions->changeCategoryActive());
        QTRY_VERIFY(!find<CategoryDropdownWidget>("categoryDropdown"));
        QCOMPARE(text("categoryValue"), QString("Youth"));
        QVERIFY(calls->log.isEmpty());
        // Gives an unwanted request time to arrive; checking at once would pass even if one were
        // on its way.
        QTest::qWait(50);
        QVERIFY(backend->requests("participant_details").isEmpty());
    }

    // A row's swatch and status icon.
    void scoreboardRow_data() {
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QColor>("swatch");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<int>("iconWidth");
        QTest::newRow("red, flashed") << "255,0,0"
                                      << "flashed" << QColor(255, 0, 0) << "Flashed" << 17;
        // A channel keeps only its low eight bits: 256 modulo 256 is 0, so the swatch is black and
        // not the grey used for unreadable colours.
        QTest::newRow("256 wraps to black, completed") << "256,0,0"
                                                       << "completed" << QColor(0, 0, 0) << "Completed" << 21;
        QTest::newRow("not numbers, no status") << "red"
                                                << "" << AppColors::grey << "Not completed" << 25;
        // A colour needs three parts, and a status other than "flashed" or "completed" gets the
        // "Not completed" icon.
        QTest::newRow("two parts, other status") << "10,20"
                                                 << "attempted" << AppColors::grey << "Not completed" << 25;
    }
    void scoreboardRow() {
        QFETCH(QString, color);
        QFETCH(QString, status);
        QFETCH(QColor, swatch);
        QFETCH(QString, icon);
        QFETCH(int, iconWidth);
        QVERIFY(open(detailJson("2", "480", {route("7", "Boulder 1", color, status)})));
        // The number in the object name is the row's position from 0, not the route id, which is
        // "7" here.
        auto* shownSwatch = find<ColorSwatch>("routeSwatch0");
        QVERIFY(shownSwatch);
        QCOMPARE(shownSwatch->fill(), swatch);
        QCOMPARE(shownSwatch->fill().alpha(), 255);
        auto* statusIcon = find<QLabel>("statusIcon0");
        QCOMPARE(statusIcon->accessibleName(), icon);
        QCOMPARE(statusIcon->width(), iconWidth);
        // The accessible name alone would not show that a picture was really drawn.
        QVERIFY(!statusIcon->pixmap().isNull());
        QCOMPARE(find("rejectButton0")->accessibleName(), QString("Reject, Boulder 1"));
    }

    // A line a judge set says so under the route's name, "Top — Judge 2",
    // as the card holds it; a line nobody's judge set (logged_by "" or
    // absent) says nothing. Once the desk sets the line, it is the desk's.
    void lineLoggedByAJudge_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QJsonValue>("loggedBy");
        QTest::addColumn<QString>("shown"); // "" for nothing shown
        QTest::newRow("top by Judge 2") << "completed" << QJsonValue("Judge 2") << "Top \u2014 Judge 2";
        QTest::newRow("flash by a named code") << "flashed" << QJsonValue("Wall B") << "Flash \u2014 Wall B";
        QTest::newRow("not climbed by Judge 1") << "" << QJsonValue("Judge 1") << "Not climbed \u2014 Judge 1";
        QTest::newRow("by no judge") << "completed" << QJsonValue("") << "";
        QTest::newRow("a backend without it") << "completed" << QJsonValue(QJsonValue::Undefined) << "";
    }
    void lineLoggedByAJudge() {
        QFETCH(QString, status);
        QFETCH(QJsonValue, loggedBy);
        QFETCH(QString, shown);
        QJsonObject judged = route("8", "Boulder 3", "0,0,255", status);
        if (!loggedBy.isUndefined())
            judged["logged_by"] = loggedBy;
        QVERIFY(open(detailJson("2", "480", {route("7", "Boulder 1", "255,0,0", "flashed"), judged})));
        QCOMPARE(find<ElidedLabel>("routeLoggedBy0"), nullptr); // the desk's own line
        auto* note = find<ElidedLabel>("routeLoggedBy1");
        QCOMPARE(note != nullptr, !shown.isEmpty());
        if (!note)
            return;
        QCOMPARE(note->fullText(), shown);
        QCOMPARE(note->accessibleName(), shown);
        snapshot(home->window.get(), "participant_detail_judged");

        // The desk sets the line: it is no judge's any more.
        const QString other = status == "completed" ? "flashed" : "completed";
        backend->setReply("log_route", savedReply(other, "500", "1"));
        click(find<ScorecardChoice>("scorecardChoice1")->button(other));
        QTRY_COMPARE(text("cardSaving1"), QString("\u2713"));
        QTRY_COMPARE(find<ElidedLabel>("routeLoggedBy1"), nullptr);
    }

    // Pictures from the milestones folder of the backend, the threshold grey
    // on a disabled one, and the broken-image square when one fails.
    void milestonePictures() {
        backend->setReply("/app/uploads/milestones/gold.png", {200, pngBytes(), "image/png"});
        const QJsonArray milestones{milestone("1", "Gold", "1500", "gold.png"),
                                    milestone("2", "Silver", "25", "silver disabled.png")};
        QVERIFY(open(detailJson("2", "480", twoRoutes(), milestones)));
        auto* gold = find<NetworkImage>("milestoneImage0");
        auto* silver = find<NetworkImage>("milestoneImage1");
        QCOMPARE(gold->url().toString(QUrl::FullyEncoded),
                 "https://" + backend->host() + "/app/uploads/milestones/gold.png");
        QCOMPARE(silver->url().toString(QUrl::FullyEncoded),
                 "https://" + backend->host() + "/app/uploads/milestones/silver%20disabled.png");
        QTRY_COMPARE(gold->status(), NetworkImage::Status::loaded);
        QTRY_COMPARE(silver->status(), NetworkImage::Status::failed);
        QCOMPARE(find("milestoneTile0")->size(), QSize(140, 140));

        auto* goldText = find<QLabel>("milestoneParameter0");
        auto* silverText = find<QLabel>("milestoneParameter1");
        QCOMPARE(goldText->text(), QString("Points scored: 1,500"));
        QCOMPARE(silverText->text(), QString("Points scored: 25"));
        QCOMPARE(goldText->palette().color(QPalette::WindowText), QColor(Qt::black));
        QCOMPARE(silverText->palette().color(QPalette::WindowText), QColor(0x9E, 0x9E, 0x9E));
        QVERIFY(QRect(0, 0, 140, 140).contains(goldText->geometry()));
        QCOMPARE(find("milestoneTile1")->accessibleName(), QString("Silver, Points scored: 25"));
        QCOMPARE(find("milestoneTile0")->accessibleDescription(), QString("Reached"));
        QCOMPARE(find("milestoneTile1")->accessibleDescription(), QString("Not reached"));
        snapshot(home->window.get(), "participant_detail");
    }

    void bodyHeight_data() {
        QTest::addColumn<int>("routes");
        QTest::addColumn<int>("milestones");
        QTest::addColumn<int>("height");
        QTest::newRow("milestones decide") << 4 << 2 << 320;
        QTest::newRow("routes decide") << 5 << 2 << 375;
    }
    void bodyHeight() {
        QFETCH(int, routes);
        QFETCH(int, milestones);
        QFETCH(int, height);
        QJsonArray routeList;
        for (int i = 0; i < routes; ++i)
            routeList << route(QString::number(i), "Boulder", "1,2,3", "");
        QJsonArray milestoneList;
        for (int i = 0; i < milestones; ++i)
            milestoneList << milestone(QString::number(i), "M", "10", "m.png");
        QVERIFY(open(detailJson("2", "480", routeList, milestoneList)));
        QCOMPARE(find("detailBody")->height(), height);
        // The panel: 800 wide, the window less 60, so that it fits an
        // 800-high window whole.
        QCOMPARE(find("participantDetailPanel")->size(), QSize(800, 740));
        home->window->resize(1000, 1200);
        QTRY_COMPARE(find("participantDetailPanel")->size(), QSize(800, 1140));
    }

    // "Reject": the handler gets the dialog, the route and the participant;
    // the dialog then reloads and shows the new points and status, keeping
    // the ranking it showed.
    void rejectThenReload() {
        OverlayDialog* dialog = open(detailJson("2", "480", twoRoutes("completed")));
        QVERIFY(dialog);
        // Replaced after opening and before the click, so only the reload sees it. Its ranking "9"
        // differs from the "2" on screen, to show that a reload does not take the ranking over.
        backend->setJson("participant_details",
                         {{"success", "true"}, {"data", detailJson("9", "360", twoRoutes("rejected"))}});
        QCOMPARE(find("statusIcon1")->accessibleName(), QString("Completed"));
        // Row 1 holds route "8", hence "reject 8 88" in the log.
        click(find("rejectButton1"));
        QTRY_COMPARE(calls->log, QStringList{"reject 8 88"});
        QCOMPARE(calls->dialog.data(), dialog);
        QTRY_COMPARE(text("pointsValue"), QString("360"));
        // Exactly one request: opening the dialog makes none, because the details are handed to
        // it.
        QCOMPARE(backend->requests("participant_details").size(), 1);
        QCOMPARE(backend->requests("participant_details").first().field("participant_id"), QString("88"));
        QCOMPARE(backend->requests("participant_details").first().field("event_id"), QString("42"));
        // "rejected" is not a completed status, so the row falls back to the "Not completed" icon.
        QTRY_COMPARE(find("statusIcon1")->accessibleName(), QString("Not completed"));
        QCOMPARE(text("rankingValue"), QString("2"));
        QVERIFY(dialog->isVisible());
    }

    // A route the participant never logged (no status, no time) has nothing
    // to reject: "Reject" shows inactive, keeps its name, says it is
    // unavailable, and neither a click nor the keyboard calls the handler.
    void rejectOnlyWhatWasLogged_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("timestamp");
        QTest::addColumn<bool>("active");
        QTest::newRow("flashed") << "flashed"
                                 << "10:47" << true;
        QTest::newRow("completed") << "completed"
                                   << "10:47" << true;
        QTest::newRow("logged, not completed") << "attempted"
                                               << "10:47" << true;
        QTest::newRow("status without time") << "completed"
                                             << "" << true;
        QTest::newRow("never logged") << ""
                                      << "" << false;
    }
    void rejectOnlyWhatWasLogged() {
        QFETCH(QString, status);
        QFETCH(QString, timestamp);
        QFETCH(bool, active);
        QJsonObject shown = route("7", "Boulder 7", "1,2,3", status);
        // Overwrites the time that route() always fills in; only with both status and time empty
        // does the button become inactive.
        shown["timestamp"] = timestamp;
        QVERIFY(open(detailJson("2", "480", {shown})));
        QWidget* reject = find("rejectButton0");
        QVERIFY(reject);
        QCOMPARE(reject->accessibleName(), QString("Reject, Boulder 7"));
        QCOMPARE(reject->accessibleDescription().startsWith("Unavailable"), !active);
        QCOMPARE(find<QLabel>("rejectText")->palette().color(QPalette::WindowText),
                 active ? QColor(0xFF, 0xC1, 0x07) : AppColors::darkBlueGrey);
        click(reject);
        if (active) {
            QTRY_COMPARE(calls->log, QStringList{"reject 7 88"});
            return;
        }
        // An inactive button must still take the focus, so that a keyboard user can reach it and
        // learn why it is unavailable; Space on it must then do nothing.
        reject->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(reject->hasFocus());
        QTest::keyClick(reject, Qt::Key_Space);
        QTest::qWait(100);
        QVERIFY(calls->log.isEmpty());
        QVERIFY(backend->requests("participant_details").isEmpty());
    }

    // With the keyboard: Space on a focused "Reject" runs it, and the
    // reloaded rows keep the focus on the same route's "Reject".
    void rejectFromTheKeyboardKeepsTheFocus() {
        QVERIFY(open(detailJson("2", "480", twoRoutes("completed"))));
        // The button is looked up again at each step, because the reload may replace the rows and
        // leave an old pointer behind.
        find("rejectButton1")->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(find("rejectButton1")->hasFocus());
        QTest::keyClick(find("rejectButton1"), Qt::Key_Space);
        QTRY_COMPARE(calls->log, QStringList{"reject 8 88"});
        QTRY_COMPARE(text("pointsValue"), QString("360"));
        // Read only after the new points show, so the focus is checked on the reloaded rows; the
        // visibility check rules out an old row still holding it.
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        QCOMPARE(focused->objectName(), QString("rejectButton1"));
        QVERIFY(focused->isVisible());
    }

    // "Disqualify": the handler gets the dialog and the participant; the
    // dialog reloads only when the handler left it open.
    void disqualifyThenReload_data() {
        QTest::addColumn<bool>("closeDialog");
        QTest::addColumn<int>("reloads");
        QTest::newRow("refused: stays open") << false << 1;
        QTest::newRow("done: closed") << true << 0;
    }
    void disqualifyThenReload() {
        QFETCH(bool, closeDialog);
        QFETCH(int, reloads);
        calls->closeDialog = closeDialog;
        OverlayDialog* dialog = open(detailJson("2", "480", twoRoutes()));
        click(find("disqualifyButton"));
        QTRY_COMPARE(calls->log, QStringList{"disqualify 88"});
        QCOMPARE(calls->dialog.data(), dialog);
        // In the refused case this passes at once, so the wait below is what lets a missing or
        // extra reload show up in the count.
        QTRY_COMPARE(closed, closeDialog);
        QTest::qWait(100);
        QCOMPARE(backend->requests("participant_details").size(), reloads);
        if (!closeDialog)
            QTRY_COMPARE(text("pointsValue"), QString("360"));
    }

    // A disqualified participant: "Disqualified" and "Undo disqualification"
    // in place of "Disqualify". Undone, the dialog reloads and shows the
    // participant ranked again; a backend without the operation leaves its
    // sentence in the dialog and the participant as shown.
    void undoDisqualification_data() {
        QTest::addColumn<int>("outcome");
        QTest::newRow("done") << int(ChangeOutcome::done);
        QTest::newRow("not offered") << int(ChangeOutcome::unsupported);
    }
    void undoDisqualification() {
        QFETCH(int, outcome);
        QJsonObject disqualified = detailJson("DQ", "480", twoRoutes());
        disqualified["disqualified"] = "1";
        QJsonObject reinstated = detailJson("3", "480", twoRoutes());
        reinstated["disqualified"] = "0";
        const bool done = outcome == int(ChangeOutcome::done);
        backend->setJson("participant_details", {{"success", "true"}, {"data", done ? reinstated : disqualified}});
        Calls* log = calls.get();
        ParticipantActions actions;
        actions.disqualify = [log](QPointer<QWidget> dialog, QString id) { return recordDisqualify(log, dialog, id); };
        actions.reinstate = [log, outcome](QPointer<QWidget>, QString id) -> QCoro::Task<ChangeResult> {
            log->log << "undo " + id;
            const ChangeOutcome said = ChangeOutcome(outcome);
            co_return ChangeResult{said, said == ChangeOutcome::unsupported ? ParticipantChanges::kUndoNotOffered
                                                                            : QString()};
        };
        opened = true;
        openAndWait(home->screen, actions, detailOf(disqualified), home->auth, &closed);
        QTRY_VERIFY(home->dialog("participantDetailDialog"));

        QCOMPARE(text("disqualifiedBadge"), QString("Disqualified"));
        QCOMPARE(text("rankingValue"), QString("DQ"));
        QVERIFY(!find("disqualifyButton"));
        QVERIFY(find("undoDisqualificationButton"));
        QCOMPARE(find("undoDisqualificationButton")->accessibleName(), QString("Undo disqualification"));
        click(find("undoDisqualificationButton"));
        QTRY_COMPARE(calls->log, QStringList{"undo 88"});
        QTRY_COMPARE(backend->requests("participant_details").size(), 1);
        if (done) {
            QTRY_VERIFY(find("disqualifyButton"));
            QVERIFY(!find("undoDisqualificationButton"));
            QCOMPARE(text("disqualifiedBadge"), QString("<none>"));
            QCOMPARE(text("rankingValue"), QString("3"));
        } else {
            QTRY_COMPARE(text("undoDisqualificationNote"),
                         QString("This server cannot undo a disqualification. The participant stays disqualified."));
            QVERIFY(find("undoDisqualificationButton"));
            QCOMPARE(text("rankingValue"), QString("DQ"));
        }
        home->dialog("participantDetailDialog")->close();
    }

    // A confirmed move: the handler gets the open list and the category; the
    // panel leaves the picker, shows the chosen category and the returned
    // ranking, and the dialog reloads. A move whose request fails keeps the
    // picker and reloads nothing. When the page asks once more (a full
    // category), a yes moves as before; a no moves nobody, and the panel
    // leaves the picker showing the category the participant is still in.
    // One question before a move: the picker's own, or the page's in its
    // place (a category without seats left); "No" moves nobody.
    void moveThenReload_data() {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("pageQuestion"); // empty: the picker's own
        QTest::addColumn<bool>("yes");
        const QString full = "Masters has no seats left (2 of 2). Move Ana Pop there anyway?";
        QTest::newRow("answered") << false << QString() << true;
        QTest::newRow("no reply") << true << QString() << true;
        QTest::newRow("full, yes") << false << full << true;
        QTest::newRow("full, no") << false << full << false;
    }
    void moveThenReload() {
        QFETCH(bool, fails);
        QFETCH(QString, pageQuestion);
        QFETCH(bool, yes);
        calls->failMove = fails;
        if (!pageQuestion.isEmpty())
            calls->moveQuestion = pageQuestion;
        QVERIFY(open(detailJson("2", "480", twoRoutes())));
        click(find("moveCategoryButton"));
        auto* picker = find<CategoryDropdownWidget>("categoryDropdown");
        click(picker);
        QTRY_VERIFY(picker->list());
        QPointer<PopupLayer> list = picker->list();
        PopupEntry* masters = nullptr;
        for (auto* entry : list->findChildren<PopupEntry*>())
            if (entry->accessibleName() == "Masters")
                masters = entry;
        click(masters);
        QTRY_VERIFY(home->dialog("confirmDialog"));
        const QString asked = home->dialog("confirmDialog")->accessibleName();
        QCOMPARE(asked, pageQuestion.isEmpty() ? QString("Do you really want to move Ana Pop to the category Masters?")
                                               : pageQuestion);
        click(home->dialog("confirmDialog")->findChild<IconTextButton*>(yes ? "yesButton" : "noButton"));
        QTRY_VERIFY(!home->dialog("confirmDialog"));
        QTest::qWait(50);
        QVERIFY(!home->dialog("confirmDialog")); // asked once
        auto* actions = find<ActionsWidget>("actionsWidget");
        if (!yes) {
            QTRY_VERIFY(!actions->changeCategoryActive());
            QCOMPARE(calls->log, QStringList{"ask Masters"});
            QVERIFY(!find<CategoryDropdownWidget>("categoryDropdown"));
            QTRY_VERIFY(!list);
            QCOMPARE(text("categoryValue"), QString("Youth"));
            QCOMPARE(text("rankingValue"), QString("2"));
            QTest::qWait(50);
            QVERIFY(backend->requests("participant_details").isEmpty());
            // The keyboard is back on the card, to type on.
            QTRY_VERIFY(find<ScorecardChoice>("scorecardChoice0")->isAncestorOf(QApplication::focusWidget()));
            return;
        }
        QTRY_COMPARE(calls->log, QStringList({"ask Masters", "move Masters"}));
        QCOMPARE(calls->list, list);
        if (fails) {
            QTest::qWait(100);
            QVERIFY(actions->changeCategoryActive());
            QVERIFY(find<CategoryDropdownWidget>("categoryDropdown"));
            QCOMPARE(text("rankingValue"), QString("2"));
            QVERIFY(backend->requests("participant_details").isEmpty());
            return;
        }
        QTRY_VERIFY(!actions->changeCategoryActive());
        QTRY_VERIFY(!find<CategoryDropdownWidget>("categoryDropdown"));
        QCOMPARE(text("categoryValue"), QString("Masters"));
        QCOMPARE(text("rankingValue"), QString("7"));
        QTRY_COMPARE(backend->requests("participant_details").size(), 1);
        QTRY_COMPARE(text("pointsValue"), QString("360"));
        // The reload does not take the ranking back.
        QCOMPARE(text("rankingValue"), QString("7"));
        QTRY_VERIFY(find<ScorecardChoice>("scorecardChoice0")->isAncestorOf(QApplication::focusWidget()));
    }

    // A reload that fails shows the failure in red instead of the panel; a
    // click on the text leaves it, a click beside it closes the dialog.
    void failedReloadShowsTheError() {
        QVERIFY(open(detailJson("2", "480", twoRoutes())));
        // Queued for the next request, ahead of the standing answer from init(), so it has to be
        // in place before the click that causes the reload.
        backend->queueReply("participant_details", rawReply(401, "{}"));
        click(find("rejectButton0"));
        QTRY_VERIFY(find<QLabel>("detailErrorText"));
        auto* error = find<QLabel>("detailErrorText");
        QCOMPARE(error->text(), QString("Exception: Not authorized"));
        QVERIFY(!find("participantDetailPanel"));
        snapshot(home->window.get(), "participant_detail_error");
        const QPoint centre = error->mapTo(home->window.get(), error->rect().center());
        // Two pixels of tolerance absorb the rounding of centres when sizes are odd.
        QVERIFY((centre - home->window->rect().center()).manhattanLength() <= 2);
        click(error);
        QTest::qWait(50);
        QVERIFY(!closed);
        // The point is in the parent's coordinates, near its top left corner and away from the
        // centred text, so the click lands beside the message.
        click(error->parentWidget(), QPoint(20, 20));
        QTRY_VERIFY(closed);
    }

    // The failure has a close control that shows: in the top right corner,
    // named, with the keyboard on it; pressing it closes the dialog.
    void failedReloadHasAClose_data() {
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("click") << false;
        QTest::newRow("keyboard") << true;
    }
    void failedReloadHasAClose() {
        QFETCH(bool, byKeyboard);
        QVERIFY(open(detailJson("2", "480", twoRoutes())));
        backend->queueReply("participant_details", rawReply(503, "{}"));
        click(find("rejectButton0"));
        QTRY_VERIFY(find<QLabel>("detailErrorText"));
        QWidget* close = find("detailErrorCloseButton");
        QVERIFY(close);
        QTRY_VERIFY(close->isVisible());
        QCOMPARE(close->accessibleName(), QString("Close"));
        // Mapped to window coordinates, so the position can be compared with the window: wholly
        // inside it, top in the upper quarter, left edge in the last quarter of the width.
        const QRect shownAt(close->mapTo(home->window.get(), QPoint()), close->size());
        QVERIFY(home->window->rect().contains(shownAt));
        QVERIFY(shownAt.top() < home->window->height() / 4);
        QVERIFY(shownAt.left() > home->window->width() * 3 / 4);
        // The focus has to arrive by itself, without Tab, so that Space works straight away.
        QTRY_COMPARE(QApplication::focusWidget(), close);
        if (byKeyboard)
            QTest::keyClick(close, Qt::Key_Space);
        else
            click(close);
        QTRY_VERIFY(closed);
    }

    // Escape closes the dialog, as a click beside it does: showing the
    // participant, and showing a failed reload.
    void escapeCloses_data() {
        QTest::addColumn<bool>("failed");
        QTest::newRow("participant") << false;
        QTest::newRow("failed reload") << true;
    }
    void escapeCloses() {
        QFETCH(bool, failed);
        QVERIFY(open(detailJson("2", "480", twoRoutes())));
        if (failed) {
            backend->queueReply("participant_details", rawReply(500, "{}"));
            click(find("rejectButton0"));
            QTRY_VERIFY(find<QLabel>("detailErrorText"));
        }
        // The key goes to whichever widget has the focus, so Escape must work from there and not
        // only on the dialog itself. Waiting first avoids sending it to a null widget.
        QTRY_VERIFY(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(closed);
    }
};

// Creates the QApplication that the widgets need and runs the private slots as tests. The moc file
// is included below because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TestParticipantDetail)
#include "test_participant_detail.moc"
