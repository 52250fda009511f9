// The standings and milestones reached holders against the scripted backend:
// what they load (the stored category, the first milestone, the empty and
// failed cases), the choice of category or milestone, and the participant
// operations with their outcomes.
#include "activity/activity_log.h"
#include "await_task.h"
#include "cubits/dashboard/milestones_reached/milestones_reached_page_cubit.h"
#include "cubits/dashboard/participant/scorecard_cubit.h"
#include "cubits/dashboard/standings/standings_page_cubit.h"
#include "event_replies.h"
#include "queued_memory_storage.h"
#include "test_backend.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

// Lets a test table hold a whole scripted reply as a column and QFETCH take it out again. The
// macro has to stand outside the namespace.
Q_DECLARE_METATYPE(TestBackend::Reply)

namespace {
EventDetails eventNamed(const QString& name) {
    EventDetails event;
    event.name = name;
    return event;
}
QJsonObject categoryJson(const char* id, const char* name) {
    return {{"id", id}, {"event_id", "42"}, {"name", name}, {"description", ""}, {"fee", "10"}, {"seats", "5"}};
}
QJsonObject participantJson(const char* rank, const char* userId, const char* name) {
    return {{"ranking", rank},
            {"user_id", userId},
            {"participant_name", name},
            {"participant_email", "a@example.com"},
            {"participant_phone", "0740"},
            {"total_points_verbose", "300"}};
}
QJsonObject milestoneJson(const char* id, const char* name) {
    return {{"id", id}, {"event_id", "42"}, {"milestone_type_id", "1"}, {"name", name}, {"parameter", "100"}};
}
QJsonObject standingJson(const char* userId, const char* milestoneId) {
    return {{"ranking", "1"},
            {"user_id", userId},
            {"participant_name", "Ana"},
            {"participant_email", "a@example.com"},
            {"participant_phone", "0740"},
            {"milestone_id", milestoneId},
            {"timestamp", "2026-05-01 10:00"}};
}
QJsonObject detailJson(QJsonValue ranking) {
    return {{"success", "true"},
            {"data", QJsonObject{{"category_id", "5"},
                                 {"category_name", "Youth"},
                                 {"scoreboard",
                                  QJsonObject{{"ranking", ranking}, {"total_points", "300"}, {"routes", QJsonArray{}}}},
                                 {"milestones", QJsonArray{}}}}};
}
QJsonObject list(const QJsonArray& data) {
    return {{"success", "true"}, {"data", data}};
}
QString storedCategory(const char* id, const char* name) {
    return QString::fromUtf8(QJsonDocument(categoryJson(id, name)).toJson(QJsonDocument::Compact));
}
// The reply a participant operation gets: "true", "false", or a failed request.
TestBackend::Reply outcomeReply(const QString& outcome) {
    if (outcome == "failed")
        return rawReply(500, "{}");
    if (outcome == "not offered") // a backend that predates the operation
        return rawReply(404, "{}");
    if (outcome == "false, saying why")
        return rawReply(200, jsonBody({{"success", "false"}, {"msg", "The participant has left the event."}}));
    return rawReply(200, jsonBody({{"success", outcome}}));
}

// A change's outcome as text: "done", "refused", "refused: <msg>",
// "failed: <text>".
QString outcomeText(const ChangeResult& result) {
    switch (result.outcome) {
    case ChangeOutcome::done:
        return "done";
    case ChangeOutcome::refused:
        return result.reason.isEmpty() ? QString("refused") : "refused: " + result.reason;
    case ChangeOutcome::failed:
        return "failed: " + result.reason;
    case ChangeOutcome::unsupported:
        return "unsupported: " + result.reason;
    }
    return {};
}
} // namespace

class TestResultsPagesCubits : public QObject {
    Q_OBJECT
    std::unique_ptr<TestBackend> backend;
    // Holds both the signed-in user and the remembered category. A new one each time keeps a
    // category chosen in one test from deciding what another opens on.
    std::shared_ptr<QueuedMemoryStorage> storage;
    std::shared_ptr<AuthenticationCubit> auth;
    QTemporaryDir logDir;
    std::shared_ptr<ActivityLog> log;
    // Numbers the log files: activity-1.sqlite for the first run of init, activity-2.sqlite for
    // the next. Records of an earlier row therefore do not count in the tests that expect exactly
    // one.
    int logs = 0;

    QStringList operations() const {
        QStringList names;
        for (const auto& request : backend->requests())
            names << request.operation;
        return names;
    }
    std::shared_ptr<StandingsPageCubit> loadedStandings() {
        auto page = StandingsPageCubit::create("42", auth, storage);
        awaitTask(page->fetchData());
        backend->clearRequests();
        return page;
    }
    std::shared_ptr<MilestonesReachedPageCubit> loadedMilestones() {
        auto page = MilestonesReachedPageCubit::create("42", eventNamed("Spring Cup"), auth);
        awaitTask(page->fetchData());
        backend->clearRequests();
        return page;
    }

private slots:
    // Runs once, before the first init. Replies set on the backend outlive a test, which is why
    // init sets them all again.
    void initTestCase() { backend = std::make_unique<TestBackend>(); }

    // Restores the good replies that a previous test may have replaced, then builds a signed-in
    // session. Tests change single replies after this point.
    void init() {
        backend->setJson("check_user_auth_token", {{"success", "true"}});
        backend->setJson("get_categories",
                         list({categoryJson("5", "Youth"), categoryJson("6", "Open"), categoryJson("7", "Masters")}));
        backend->setJson("standings", list({participantJson("1", "70", "Ana"), participantJson("2", "71", "Bo")}));
        backend->setJson("get_milestones", list({milestoneJson("1", "First top"), milestoneJson("2", "Ten tops")}));
        backend->setJson("milestone_standings", list({standingJson("70", "1")}));
        backend->setJson("participant_details", detailJson("3"));
        log = std::make_shared<ActivityLog>(logDir.filePath(QString("activity-%1.sqlite").arg(++logs)));
        // The holders are not handed a log when created, so the one to be checked is installed as
        // the shared instance.
        ActivityLog::setInstance(log);
        storage = std::make_shared<QueuedMemoryStorage>();
        // Has to be stored before the authentication holder is created, which picks its session up
        // from there. The token "tok-9" and user id "17" turn up again in the forms that
        // participantOperations checks.
        storage->values.insert("user", R"({"auth_token":"tok-9","user_id":"17","user_name":"Ana"})");
        auth = AuthenticationCubit::create(std::make_shared<AuthenticationService>(), storage);
        // The sign-in finishes some time after create returns, so this keeps the event loop
        // turning until the state arrives.
        QTRY_VERIFY(auth->is<LoggedInState>());
        // Drops whatever the sign-in asked, so that the requests counted later belong to the test.
        backend->clearRequests();
    }

    // The stored category is used only when the event has a category of its
    // id; it then keeps the name it was stored with.
    void standingsOpenOnTheStoredCategory_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("selectedId");
        QTest::addColumn<QString>("selectedName");
        // A null text, as opposed to an empty one, tells the test to store nothing at all.
        QTest::newRow("nothing stored") << QString() << "5"
                                        << "Youth";
        QTest::newRow("of this event") << storedCategory("7", "Masters") << "7"
                                       << "Masters";
        QTest::newRow("renamed since") << storedCategory("6", "Open (old)") << "6"
                                       << "Open (old)";
        // The event has the categories 5, 6 and 7. Id 99 is not among them, so the first one, 5,
        // is used.
        QTest::newRow("of another event") << storedCategory("99", "Kids") << "5"
                                          << "Youth";
        // Text that cannot be parsed counts as no choice, not as a failed load.
        QTest::newRow("unreadable") << "{not json"
                                    << "5"
                                    << "Youth";
    }
    void standingsOpenOnTheStoredCategory() {
        QFETCH(QString, stored);
        QFETCH(QString, selectedId);
        QFETCH(QString, selectedName);
        if (!stored.isNull())
            storage->values.insert("selectedCategory", stored);
        auto page = StandingsPageCubit::create("42", auth, storage);
        awaitTask(page->fetchData());
        const auto* loaded = page->as<StandingsPageLoadedState>();
        // as() gives null when the page is in another state, so this must stop the test before the
        // pointer is used.
        QVERIFY(loaded);
        QCOMPARE(loaded->selectedCategory.id, selectedId);
        QCOMPARE(loaded->selectedCategory.name, selectedName);
        QCOMPARE(loaded->categories.size(), 3);
        QCOMPARE(loaded->participants.size(), 2);
        QCOMPARE(loaded->participants[1].participantName, QString("Bo"));
        const auto asked = backend->requests("standings");
        // A single request means the category is settled before the standings are asked for.
        // Loading the first category and then switching to the stored one would make it two.
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].field("category_id"), selectedId);
        QCOMPARE(asked[0].field("event_id"), QString("42"));
    }

    void standingsRememberTheChoiceAcrossVisits() {
        auto page = StandingsPageCubit::create("42", auth, storage);
        awaitTask(page->fetchData());
        QStringList published;
        // Connected after the first load, so the list holds just the changes caused by the choice.
        connect(page.get(), &CubitBase::stateChanged, this,
                [&] { published << (page->is<StandingsPageLoadedState>() ? "loaded" : "other"); });
        // A copy, because the loaded state it is taken from is replaced while the new standings
        // load.
        const Category masters = page->as<StandingsPageLoadedState>()->categories[2];
        awaitTask(page->setSelectedCategory(masters));
        // The page leaves the loaded state while it fetches and then returns to it, which gives
        // two changes in this order.
        QTRY_COMPARE(published, QStringList({"other", "loaded"}));
        QCOMPARE(page->as<StandingsPageLoadedState>()->selectedCategory, masters);
        // The text stored is exactly what the category writes for itself, and that is what the
        // next visit reads.
        QCOMPARE(storage->values.value("selectedCategory"), masters.toJson().toText());

        // A second holder on the same storage stands for reopening the page. It opens on 7,
        // although 5 comes first in the list.
        auto nextVisit = StandingsPageCubit::create("42", auth, storage);
        awaitTask(nextVisit->fetchData());
        QCOMPARE(nextVisit->as<StandingsPageLoadedState>()->selectedCategory.id, QString("7"));
    }

    // No category, and failed loads: the error state with its text; the
    // standings are not asked for without a category.
    void standingsThatDoNotLoad_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<TestBackend::Reply>("reply");
        QTest::addColumn<QString>("message");
        QTest::newRow("no category") << "get_categories" << rawReply(200, jsonBody(list({})))
                                     << "Add a category first!";
        QTest::newRow("categories fail") << "get_categories" << rawReply(500, "{}") << "Exception: Server error";
        QTest::newRow("standings fail") << "standings" << rawReply(500, "{}") << "Exception: Server error";
        // The backend answers properly, but the ranking is a number and reading fails. The empty
        // message means that any text will do as long as there is one.
        QTest::newRow("numeric ranking") << "standings"
                                         << rawReply(200, jsonBody(list({QJsonObject{{"ranking", 1},
                                                                                     {"user_id", "70"},
                                                                                     {"participant_name", "Ana"},
                                                                                     {"total_points_verbose", "3"}}})))
                                         << "";
    }
    void standingsThatDoNotLoad() {
        QFETCH(QString, operation);
        QFETCH(TestBackend::Reply, reply);
        QFETCH(QString, message);
        // Spoils one operation; the others keep the good replies from init.
        backend->setReply(operation, reply);
        auto page = StandingsPageCubit::create("42", auth, storage);
        awaitTask(page->fetchData());
        const auto* error = page->as<StandingsPageErrorState>();
        QVERIFY(error);
        if (!message.isEmpty())
            QCOMPARE(error->message, message);
        else
            QVERIFY(!error->message.isEmpty());
        // With no category there is nothing to ask standings for, so the load must end before that
        // request.
        if (message == "Add a category first!")
            QVERIFY(!operations().contains("standings"));

        // "Refresh" loads again.
        backend->setJson(operation, operation == "standings" ? list({participantJson("1", "70", "Ana")})
                                                             : list({categoryJson("5", "Youth")}));
        // The operation has its good reply again by now. reloadPage is not awaited, hence the wait
        // for the state.
        page->reloadPage();
        QTRY_VERIFY(page->is<StandingsPageLoadedState>());
    }

    // A load overtaken by a reload publishes neither its standings nor its
    // failure over the newer load.
    void standingsDropAnOvertakenLoad_data() {
        QTest::addColumn<TestBackend::Reply>("overtaken");
        QTest::newRow("answered") << rawReply(200, jsonBody(list({participantJson("1", "70", "Old")})));
        QTest::newRow("failed") << rawReply(500, "{}");
    }
    // Slows the first standings reply by 300 ms, starts a second load while it is pending, and
    // then waits long enough for the late reply to arrive. The page must still show what the
    // second load brought.
    void standingsDropAnOvertakenLoad() {
        QFETCH(TestBackend::Reply, overtaken);
        overtaken.headDelayMs = 300;
        // The queued reply is used up by the first request. The reload then gets the standing
        // answer from init, whose first participant is Ana.
        backend->queueReply("standings", overtaken);
        auto page = StandingsPageCubit::create("42", auth, storage);
        // Not awaited: waiting here would finish the first load, and nothing would be overtaken.
        page->fetchData();
        // Makes sure the slow reply has gone to the first load. Reloading sooner could hand it to
        // the second one.
        QTRY_COMPARE(backend->requests("standings").size(), 1);
        page->reloadPage();
        QTRY_VERIFY(page->is<StandingsPageLoadedState>());
        // Longer than the 300 ms delay, so the overtaken reply has had time to come in and do its
        // damage before the state is checked again.
        QTest::qWait(400);
        QVERIFY(page->is<StandingsPageLoadedState>());
        // The overtaken reply names its participant "Old", so the name tells which load is
        // showing.
        QCOMPARE(page->as<StandingsPageLoadedState>()->participants[0].participantName, QString("Ana"));
    }

    // The participant operations: the form each sends and what each gives
    // for "true", "false" (with and without a "msg") and a failed request.
    void participantOperations_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("result"); // outcomeText, or "raises"
        const QHash<QString, QString> results{{"true", "done"},
                                              {"false", "refused"},
                                              {"false, saying why", "refused: The participant has left the event."},
                                              {"failed", "failed: Exception: Server error"}};
        for (const char* page : {"standings", "milestones reached"}) {
            for (const char* outcome : {"true", "false", "false, saying why", "failed"}) {
                const bool failed = QString(outcome) == "failed";
                QTest::addRow("%s move %s", page, outcome)
                    << page << "update_participant_category" << outcome << (failed ? "raises" : results[outcome]);
                QTest::addRow("%s disqualify %s", page, outcome)
                    << page << "disqualify_participant" << outcome << results[outcome];
                QTest::addRow("%s reject %s", page, outcome) << page << "reject_route" << outcome << results[outcome];
                QTest::addRow("%s undo %s", page, outcome)
                    << page << "reinstate_participant" << outcome << results[outcome];
            }
            QTest::addRow("%s undo not offered", page) << page << "reinstate_participant"
                                                       << "not offered"
                                                       << "unsupported: " + ParticipantChanges::kUndoNotOffered;
        }
    }
    void participantOperations() {
        QFETCH(QString, page);
        QFETCH(QString, operation);
        QFETCH(QString, outcome);
        QFETCH(QString, result);
        backend->setReply(operation, outcomeReply(outcome));
        const Category open{"6", "42", "Open", "", "", ""};
        std::function<QCoro::Task<ChangeResult>()> run;
        std::shared_ptr<StandingsPageCubit> standings;
        std::shared_ptr<MilestonesReachedPageCubit> reached;
        if (page == "standings") {
            standings = loadedStandings();
            if (operation == "update_participant_category")
                run = [&] { return standings->changeParticipantsCategory(open, "70"); };
            else if (operation == "disqualify_participant")
                run = [&] { return standings->disqualifyParticipant("70"); };
            else if (operation == "reinstate_participant")
                run = [&] { return standings->reinstateParticipant("70"); };
            else
                run = [&] { return standings->rejectRoute("r9", "70"); };
        } else {
            reached = loadedMilestones();
            if (operation == "update_participant_category")
                run = [&] { return reached->changeParticipantsCategory(open, "70"); };
            else if (operation == "disqualify_participant")
                run = [&] { return reached->disqualifyParticipant("70", "42"); };
            else if (operation == "reinstate_participant")
                run = [&] { return reached->reinstateParticipant("70", "42"); };
            else
                run = [&] { return reached->rejectRoute("r9", "70"); };
        }
        // The participant is opened first, as a page does before any
        // action: the records then name the route and the category left.
        QJsonObject opened = detailJson("3");
        QJsonObject data = opened["data"].toObject();
        data["scoreboard"] = QJsonObject{{"ranking", "3"},
                                         {"total_points", "300"},
                                         {"routes", QJsonArray{QJsonObject{{"id", "r9"},
                                                                           {"name", "Boulder 9"},
                                                                           {"color", "255,0,0"},
                                                                           {"color_name", "Red"},
                                                                           {"status", "flashed"},
                                                                           {"points_scored", "100"},
                                                                           {"timestamp", "10:42"},
                                                                           {"points_scored_verbose", "100"}}}}};
        opened["data"] = data;
        backend->setJson("participant_details", opened);
        if (standings)
            awaitTask(standings->getParticipantDetails("70"));
        else
            awaitTask(reached->getParticipantDetails("70"));
        backend->clearRequests();

        QString answer;
        try {
            answer = outcomeText(awaitTask(run()));
        } catch (const std::exception&) {
            answer = "raises";
        }
        QCOMPARE(answer, result);

        const auto sent = backend->requests(operation);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].field("token"), QString("tok-9"));
        QCOMPARE(sent[0].field("user_id"), QString("17"));
        if (operation == "update_participant_category") {
            QCOMPARE(sent[0].fieldNames(),
                     QStringList({"token", "user_id", "category_id", "participant_user_id", "event_id"}));
            QCOMPARE(sent[0].field("category_id"), QString("6"));
            QCOMPARE(sent[0].field("participant_user_id"), QString("70"));
            QCOMPARE(sent[0].field("event_id"), QString("42"));
        } else if (operation == "disqualify_participant" || operation == "reinstate_participant") {
            QCOMPARE(sent[0].fieldNames(), QStringList({"token", "user_id", "event_id", "participant_id"}));
            QCOMPARE(sent[0].field("event_id"), QString("42"));
            QCOMPARE(sent[0].field("participant_id"), QString("70"));
        } else {
            QCOMPARE(sent[0].field("route_id"), QString("r9"));
            QCOMPARE(sent[0].field("participant_id"), QString("70"));
        }

        // Each goes into the activity log with its outcome.
        const QList<ActivityRecord> logged = log->records("42");
        QCOMPARE(logged.size(), 1);
        const QHash<QString, QStringList> actions{
            {"update_participant_category", {"Move to category", "Youth \u2192 Open"}},
            {"disqualify_participant", {"Disqualify", ""}},
            {"reinstate_participant", {"Undo disqualification", ""}},
            {"reject_route", {"Reject route", "Boulder 9"}}};
        QCOMPARE(logged[0].action, actions[operation][0]);
        // A refusal or a failure says why after the detail.
        const QString detail = actions[operation][1];
        const QHash<QString, QString> why{{"false, saying why", "The participant has left the event."},
                                          {"failed", "Exception: Server error"},
                                          {"not offered", "not offered by this server"}};
        const QString expected = !why.contains(outcome) ? detail
                                 : detail.isEmpty()     ? why[outcome]
                                                        : detail + " \u2014 " + why[outcome];
        QCOMPARE(logged[0].detail, expected);
        QCOMPARE(logged[0].participant, QString("Ana"));
        QCOMPARE(logged[0].userId, QString("17"));
        const QHash<QString, QString> outcomes{{"true", "done"},
                                               {"false", "refused"},
                                               {"false, saying why", "refused"},
                                               {"failed", "failed"},
                                               {"not offered", "failed"}};
        QCOMPARE(activityOutcomeText(logged[0].outcome), outcomes[outcome]);
    }

    // The records name the participant and the category by name even once
    // the list no longer shows them: a move takes the participant out of
    // the standings shown, and the dialog stays open for more.
    void recordsNameWhoLeftTheList_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("action");
        for (const char* page : {"standings", "milestones"})
            for (const char* action : {"move", "disqualify"})
                QTest::addRow("%s %s", page, action) << page << action;
    }
    void recordsNameWhoLeftTheList() {
        QFETCH(QString, page);
        QFETCH(QString, action);
        const Category open{"6", "42", "Open", "", "", ""};
        std::shared_ptr<StandingsPageCubit> standings;
        std::shared_ptr<MilestonesReachedPageCubit> reached;
        if (page == "standings") {
            standings = loadedStandings();
            awaitTask(standings->getParticipantDetails("70"));
        } else {
            reached = loadedMilestones();
            awaitTask(reached->getParticipantDetails("70"));
        }
        // Ana is gone from the list, and the page is loading it again.
        backend->setJson("standings", list({participantJson("1", "71", "Bo")}));
        backend->setJson("milestone_standings", list({standingJson("71", "1")}));
        backend->setJson("update_participant_category", {{"success", "true"}});
        backend->setJson("disqualify_participant", {{"success", "true"}});
        if (standings) {
            awaitTask(standings->refresh());
            QCOMPARE(standings->as<StandingsPageLoadedState>()->participants.size(), 1);
            awaitTask(action == "move" ? standings->changeParticipantsCategory(open, "70")
                                       : standings->disqualifyParticipant("70"));
        } else {
            reached->reloadPage();
            QVERIFY(!reached->is<MilestonesReachedPageLoadedState>());
            awaitTask(action == "move" ? reached->changeParticipantsCategory(open, "70")
                                       : reached->disqualifyParticipant("70", "42"));
        }
        const QList<ActivityRecord> logged = log->records("42");
        QCOMPARE(logged.size(), 1);
        QCOMPARE(logged[0].participant, QString("Ana"));
        QCOMPARE(logged[0].detail, action == "move" ? QString("Youth \u2192 Open") : QString());
    }

    // Before a move the event's summary tells whether the category has a
    // seat left; a category without a limit is not counted, and a summary
    // that cannot be had asks nothing.
    void fullCategoryQuestion_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("seats");
        QTest::addColumn<TestBackend::Reply>("summary");
        QTest::addColumn<QString>("question"); // "" for none
        QTest::addColumn<bool>("counted");
        const auto counted = [](const char* youth, const char* open) {
            QJsonObject reply = eventSummary();
            QJsonObject data = reply["data"].toObject();
            data["categories"] = QJsonArray{QJsonObject{{"category_name", "Youth"}, {"participant_count", youth}},
                                            QJsonObject{{"category_name", "Open"}, {"participant_count", open}}};
            reply["data"] = data;
            return rawReply(200, jsonBody(reply));
        };
        QTest::newRow("room left") << "standings"
                                   << "2" << counted("9", "1") << "" << true;
        QTest::newRow("full") << "standings"
                              << "2" << counted("0", "2") << "Open has no seats left (2 of 2). Move Ana there anyway?"
                              << true;
        QTest::newRow("over full, milestones page")
            << "milestones"
            << "2" << counted("0", "3") << "Open has no seats left (3 of 2). Move Ana there anyway?" << true;
        QTest::newRow("no limit") << "standings"
                                  << "0" << counted("0", "40") << "" << false;
        QTest::newRow("no seats given") << "standings"
                                        << "" << counted("0", "40") << "" << false;
        QTest::newRow("summary fails") << "standings"
                                       << "2" << rawReply(500, "{}") << "" << true;
    }
    void fullCategoryQuestion() {
        QFETCH(QString, page);
        QFETCH(QString, seats);
        QFETCH(TestBackend::Reply, summary);
        QFETCH(QString, question);
        QFETCH(bool, counted);
        backend->setReply("get_event_summary", summary);
        const Category open{"6", "42", "Open", "", "", seats};
        std::optional<QString> asked;
        if (page == "standings")
            asked = awaitTask(loadedStandings()->fullCategoryQuestion(open, "70"));
        else
            asked = awaitTask(loadedMilestones()->fullCategoryQuestion(open, "70"));
        QCOMPARE(asked.value_or(QString()), question);
        QCOMPARE(backend->requests("get_event_summary").size(), counted ? 1 : 0);
        QCOMPARE(backend->requests("update_participant_category").size(), 0);
    }

    // A refusal the desk may overrule says which question to ask; the yes
    // goes with the next attempt as its own form field, and only then.
    void deskQuestions_data() {
        QTest::addColumn<QString>("confirmField");
        QTest::addColumn<int>("question");
        QTest::newRow("full category") << "over_capacity" << int(DeskQuestion::overCapacity);
        QTest::newRow("shared e-mail") << "shared_email" << int(DeskQuestion::sharedEmail);
        QTest::newRow("none") << "" << int(DeskQuestion::none);
        QTest::newRow("one the desk does not know") << "pay_later" << int(DeskQuestion::none);
    }
    void deskQuestions() {
        QFETCH(QString, confirmField);
        QFETCH(int, question);
        QJsonObject refusal{{"success", "false"}, {"msg", "Why not."}};
        if (!confirmField.isEmpty())
            refusal["confirm_field"] = confirmField;
        backend->setJson("register_participant", refusal);
        auto standings = loadedStandings();
        const Category youth{"5", "42", "Youth", "", "", "2"};
        DeskRegistration walkIn{QString(), "Noah Pop", "", ""};
        const DeskResult first = awaitTask(standings->registerParticipant(youth, walkIn));
        QCOMPARE(first.outcome, ChangeOutcome::refused);
        QCOMPARE(first.reason, QString("Why not."));
        QCOMPARE(int(first.question), question);
        walkIn.overCapacity = true;
        walkIn.sharedEmail = true;
        awaitTask(standings->registerParticipant(youth, walkIn));
        const auto sent = backend->requests("register_participant");
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0].fieldNames(),
                 QStringList({"token", "user_id", "event_id", "category_id", "name", "email", "phone"}));
        QCOMPARE(sent[0].field("email"), QString(""));
        QCOMPARE(sent[1].fieldNames().mid(7), QStringList({"over_capacity", "shared_email"}));
        QCOMPARE(sent[1].field("over_capacity"), QString("1"));
        QCOMPARE(sent[1].field("shared_email"), QString("1"));
    }

    // Desk registrations and scorecard entries go into the activity log
    // with their outcome, as the other actions do; a backend without the
    // operation makes the registration "unsupported" and the log "failed".
    void deskEntriesAreLogged_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<TestBackend::Reply>("reply");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<QString>("why"); // what the record says after its detail
        const auto json = [](const QJsonObject& body) { return rawReply(200, jsonBody(body)); };
        QTest::newRow("registered") << "register_participant" << json({{"success", "true"}, {"data", "120"}}) << "done"
                                    << "done"
                                    << "";
        QTest::newRow("registration refused")
            << "register_participant" << json({{"success", "false"}, {"msg", "Youth has no seats left."}})
            << "refused: Youth has no seats left."
            << "refused"
            << "Youth has no seats left.";
        QTest::newRow("registration not offered") << "register_participant" << rawReply(404, "{}")
                                                  << "unsupported: This server does not offer desk registration"
                                                  << "failed"
                                                  << "not offered by this server";
        QTest::newRow("route entered") << "log_route"
                                       << json({{"success", "true"},
                                                {"data", QJsonObject{{"status", "completed"},
                                                                     {"timestamp", "10:00"},
                                                                     {"total_points", "100"},
                                                                     {"ranking", "1"}}}})
                                       << "saved"
                                       << "done"
                                       << "";
        QTest::newRow("route refused") << "log_route"
                                       << json({{"success", "false"}, {"msg", "The participant is disqualified."}})
                                       << "failed: The participant is disqualified."
                                       << "refused"
                                       << "The participant is disqualified.";
        QTest::newRow("route entry not offered")
            << "log_route" << rawReply(404, "{}") << "failed: This server does not offer scorecard entry"
            << "failed"
            << "This server does not offer scorecard entry";
    }
    void deskEntriesAreLogged() {
        QFETCH(QString, operation);
        QFETCH(TestBackend::Reply, reply);
        QFETCH(QString, result);
        QFETCH(QString, logged);
        QFETCH(QString, why);
        backend->setReply(operation, reply);
        QString answer;
        QString action, participant, detail;
        if (operation == "register_participant") {
            auto standings = loadedStandings();
            DeskRegistration walkIn{QString(), "Mara Pop", "mara@example.com", "0740"};
            const Category youth{"5", "42", "Youth", "", "", ""};
            answer = outcomeText(awaitTask(standings->registerParticipant(youth, walkIn)));
            QCOMPARE(backend->requests(operation).value(0).field("category_id"), QString("5"));
            action = "Register participant";
            participant = "Mara Pop";
            detail = "Youth";
        } else {
            auto card = ScorecardCubit::create("70", "Ana", "42", auth);
            RouteParticipantDetail route;
            route.id = "r9";
            route.name = "Boulder 9";
            card->showRoutes({route});
            card->setStatus("r9", "Boulder 9", "completed");
            QTRY_VERIFY(card->state().entries.value("r9").saving != ScorecardEntry::Saving::saving);
            const ScorecardEntry entry = card->state().entries.value("r9");
            answer = entry.saving == ScorecardEntry::Saving::saved ? QString("saved") : "failed: " + entry.message;
            // Not saved: the card shows again what the backend holds.
            QCOMPARE(entry.status, entry.saving == ScorecardEntry::Saving::saved ? QString("completed") : QString());
            action = "Enter card";
            participant = "Ana";
            detail = "Boulder 9: top";
        }
        QCOMPARE(answer, result);
        const QList<ActivityRecord> records = log->records("42");
        QCOMPARE(records.size(), 1);
        QCOMPARE(records[0].action, action);
        QCOMPARE(records[0].participant, participant);
        QCOMPARE(records[0].detail, why.isEmpty() ? detail : detail + " \u2014 " + why);
        QCOMPARE(activityOutcomeText(records[0].outcome), logged);
    }

    // The ranking after a move: the backend's, or "N/A" when it gives none
    // or cannot be asked.
    void rankingAfterAMove_data() {
        // Null and a failed request lead to the same "N/A", and in neither case does the call
        // raise.
        QTest::addColumn<TestBackend::Reply>("reply");
        QTest::addColumn<QString>("ranking");
        QTest::newRow("ranked") << rawReply(200, jsonBody(detailJson("4"))) << "4";
        QTest::newRow("no ranking") << rawReply(200, jsonBody(detailJson(QJsonValue::Null))) << "N/A";
        QTest::newRow("failed") << rawReply(500, "{}") << "N/A";
    }
    void rankingAfterAMove() {
        QFETCH(TestBackend::Reply, reply);
        QFETCH(QString, ranking);
        auto standings = loadedStandings();
        auto reached = loadedMilestones();
        // Set after both pages have loaded. The "4" differs from the "3" that init scripts and
        // from the rankings in the lists, so it can come from no earlier reply.
        backend->setReply("participant_details", reply);
        QCOMPARE(awaitTask(standings->currentRanking("70")), ranking);
        QCOMPARE(awaitTask(reached->currentRanking("70")), ranking);
        const auto asked = backend->requests("participant_details");
        // One request from each page, in the order they were awaited: the first entry is the
        // standings page's and the second the milestones page's.
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked[0].field("participant_id"), QString("70"));
        QCOMPARE(asked[1].field("event_id"), QString("42"));
    }

    void milestonesOpenOnTheFirstAndSwitch() {
        auto page = MilestonesReachedPageCubit::create("42", eventNamed("Spring Cup"), auth);
        awaitTask(page->fetchData());
        const auto* loaded = page->as<MilestonesReachedPageLoadedState>();
        QVERIFY(loaded);
        QCOMPARE(loaded->milestone.id, QString("1"));
        QCOMPARE(loaded->milestones.size(), 2);
        QCOMPARE(loaded->categories.size(), 3);
        QCOMPARE(loaded->standings.size(), 1);
        QCOMPARE(loaded->eventDetails.name, QString("Spring Cup"));
        QCOMPARE(backend->requests("milestone_standings")[0].field("milestone_id"), QString("1"));

        backend->setJson("milestone_standings", list({}));
        page->setSelectedMilestone(loaded->milestones[1]);
        QVERIFY(page->is<MilestonesReachedPageInitialState>());
        QTRY_VERIFY(page->is<MilestonesReachedPageLoadedState>());
        QCOMPARE(page->as<MilestonesReachedPageLoadedState>()->milestone.id, QString("2"));
        QVERIFY(page->as<MilestonesReachedPageLoadedState>()->standings.isEmpty());
        QCOMPARE(backend->requests("milestone_standings").last().field("milestone_id"), QString("2"));

        // A new holder (the page made anew) starts on the first again.
        auto again = loadedMilestones();
        QCOMPARE(again->as<MilestonesReachedPageLoadedState>()->milestone.id, QString("1"));
    }

    void milestonesThatDoNotLoad_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<TestBackend::Reply>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("asked");
        const QByteArray empty = jsonBody(list({}));
        QTest::newRow("no milestone") << "get_milestones" << rawReply(200, empty) << "Add a milestone first!"
                                      << QStringList{"get_milestones"};
        QTest::newRow("no category") << "get_categories" << rawReply(200, empty) << "Add a categories first!"
                                     << QStringList{"get_milestones", "get_categories"};
        QTest::newRow("standings fail") << "milestone_standings" << rawReply(500, "{}") << "Exception: Server error"
                                        << QStringList{"get_milestones", "get_categories", "milestone_standings"};
    }
    void milestonesThatDoNotLoad() {
        QFETCH(QString, operation);
        QFETCH(TestBackend::Reply, reply);
        QFETCH(QString, message);
        QFETCH(QStringList, asked);
        backend->setReply(operation, reply);
        auto page = MilestonesReachedPageCubit::create("42", eventNamed("Spring Cup"), auth);
        awaitTask(page->fetchData());
        const auto* error = page->as<MilestonesReachedPageErrorState>();
        QVERIFY(error);
        QCOMPARE(error->message, message);
        QCOMPARE(operations(), asked);
        QVERIFY(page->as<MilestonesReachedPageErrorState>()->eventDetails.name == "Spring Cup");
    }

    // "Refresh" after a failure loads the milestone that failed, not the first.
    void milestonesRetryTheSameMilestone() {
        auto page = loadedMilestones();
        backend->setReply("milestone_standings", rawReply(500, "{}"));
        page->setSelectedMilestone(page->as<MilestonesReachedPageLoadedState>()->milestones[1]);
        QTRY_VERIFY(page->is<MilestonesReachedPageErrorState>());
        backend->setJson("milestone_standings", list({standingJson("71", "2")}));
        page->reload();
        QTRY_VERIFY(page->is<MilestonesReachedPageLoadedState>());
        QCOMPARE(page->as<MilestonesReachedPageLoadedState>()->milestone.id, QString("2"));
    }

    void milestonesDetailsOnlyWhenLoaded() {
        auto page = MilestonesReachedPageCubit::create("42", eventNamed("Spring Cup"), auth);
        try {
            awaitTask(page->getParticipantDetails("70"));
            QFAIL("no failure before the page loaded");
        } catch (const std::exception& error) {
            QCOMPARE(errorText(error), QString("State is not loaded"));
        }
        QVERIFY(backend->requests("participant_details").isEmpty());
        awaitTask(page->fetchData());
        const ParticipantDetail detail = awaitTask(page->getParticipantDetails("70"));
        QCOMPARE(detail.categoryName, QString("Youth"));
        QCOMPARE(backend->requests("participant_details")[0].field("event_id"), QString("42"));
    }
};

// Supplies the application object whose event loop the waiting macros turn. The moc include that
// follows is needed because the test class is declared in this .cpp.
QTEST_MAIN(TestResultsPagesCubits)
#include "test_results_pages_cubits.moc"
