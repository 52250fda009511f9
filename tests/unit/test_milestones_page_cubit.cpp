// The milestones holder against the scripted backend: loading milestones and
// rule kinds, the row-edit operations, the choice of a rule, the parameter
// caps, saves and deletes with their outcomes, and the error state of a
// failed load or "New".
#include "await_task.h"
#include "cubits/dashboard/milestones/milestones_page_cubit.h"
#include "queued_memory_storage.h"
#include "state_name.h"
#include "test_backend.h"

#include <QJsonArray>
#include <QtTest>

// Runs the milestones cubit through real tasks and signals while scripted replies stand in for the
// server. Before every test init() signs a user in from stored JSON, builds a new cubit in its
// initial state and connects a recorder to its state signal. A test then calls the cubit and
// compares three things: the current state, the words in published, and the requests the backend
// recorded. Tests that edit rows call load() first, because loaded() dereferences the loaded
// state. The declaration here lets a scripted reply travel as a column in data-driven tests.
Q_DECLARE_METATYPE(TestBackend::Reply)

namespace {
// The rule id and the parameter are raw JSON values, so a row can hold text, a number or null and
// exercise the decoding of each form.
QJsonObject milestone(const char* id, const QJsonValue& typeId, const char* name, const QJsonValue& parameter) {
    return {{"id", id}, {"event_id", "42"}, {"milestone_type_id", typeId}, {"name", name}, {"parameter", parameter}};
}
// The rows differ on purpose and tests address them by index: row 0 has text in both fields, row 1
// has a JSON number as its parameter, row 2 has a null rule id and a parameter of 500, which
// exceeds the cap of 99 once rule 3 is chosen.
QJsonObject milestonesReply() {
    return {{"success", "true"},
            {"data", QJsonArray{milestone("1", "1", "First thousand", "1000"), milestone("2", "2", "Five tops", 5),
                                milestone("3", QJsonValue::Null, "No rule", "500")}}};
}
QJsonObject type(const char* id, const char* strId, const char* name) {
    return {{"id", id}, {"str_id", strId}, {"name", name}};
}
// The third argument is the display name, which is the text updateMilestoneTypeIdByName() searches
// for; choosing "ROUTES FLASHED" must therefore give id "3".
QJsonObject typesReply() {
    return {{"success", "true"},
            {"data", QJsonArray{type("1", "points", "POINTS SCORED"), type("2", "tops", "ROUTES TOPPED"),
                                type("3", "flashes", "ROUTES FLASHED")}}};
}
QStringList names(const QList<Milestone>& milestones) {
    QStringList all;
    for (const Milestone& m : milestones)
        all << m.name;
    return all;
}
} // namespace

class TestMilestonesPageCubit : public QObject {
    Q_OBJECT
    std::unique_ptr<TestBackend> backend;
    std::shared_ptr<QueuedMemoryStorage> storage;
    std::shared_ptr<AuthenticationCubit> auth;
    std::shared_ptr<MilestonesPageCubit> page;
    // One word for each stateChanged signal, in order of arrival. Steps whose signals are not
    // under test are followed by clear(), so a comparison covers the action alone.
    QStringList published;

    // The cubit must be in its loaded state when this is called. The result refers into the
    // current state, so call it again after an action that publishes a new one. Its milestones()
    // list is writable even through this const reference, which is how the tests imitate typing in
    // the table.
    const MilestonesPageLoadedState& loaded() { return *page->as<MilestonesPageLoadedState>(); }
    QList<RowStatus> modes() { return loaded().rowStatus(); }
    // Brings the cubit to the loaded state, then drops the signals and the two load requests, so
    // that a test's counts start at zero.
    void load() {
        awaitTask(page->fetchData());
        QVERIFY(page->is<MilestonesPageLoadedState>());
        published.clear();
        backend->clearRequests();
    }

private slots:
    void initTestCase() { backend = std::make_unique<TestBackend>(); }

    void init() {
        backend->setJson("check_user_auth_token", {{"success", "true"}});
        backend->setJson("get_milestones", milestonesReply());
        backend->setJson("get_milestone_types", typesReply());
        backend->setJson("add_milestone", {{"success", "true"}, {"data", milestone("9", "1", "New milestone", "100")}});
        backend->setJson("save_milestone", {{"success", "true"}});
        backend->setJson("delete_milestone", {{"success", "true"}});
        storage = std::make_shared<QueuedMemoryStorage>();
        storage->values.insert("user", R"({"auth_token":"tok-9","user_id":"17","user_name":"Ana"})");
        auth = AuthenticationCubit::create(std::make_shared<AuthenticationService>(), storage);
        QTRY_VERIFY(auth->is<LoggedInState>());
        backend->clearRequests();
        page = MilestonesPageCubit::create("42", auth);
        published.clear();
        MilestonesPageCubit* cubit = page.get();
        connect(cubit, &CubitBase::stateChanged, this, [this, cubit] {
            published << stateName(cubit->state(), named<MilestonesPageInitialState>("initial"),
                                   named<MilestonesPageLoadingState>("loading"),
                                   named<MilestonesPageLoadedState>("loaded"),
                                   named<MilestonesPageErrorState>("error"));
        });
    }

    void loadsMilestonesThenRuleKinds() {
        QVERIFY(page->is<MilestonesPageInitialState>());
        QCOMPARE(page->as<MilestonesPageInitialState>()->eventId, QString("42"));
        awaitTask(page->fetchData());
        QCOMPARE(published, QStringList{"loaded"});
        QCOMPARE(names(loaded().milestones()), QStringList({"First thousand", "Five tops", "No rule"}));
        QCOMPARE(loaded().milestones()[1].parameter, QString("5"));
        QCOMPARE(loaded().milestones()[2].milestoneTypeId, QString(""));
        QCOMPARE(loaded().milestoneTypes.size(), 3);
        QCOMPARE(loaded().milestoneTypes[2], (MilestoneType{"3", "flashes", "ROUTES FLASHED"}));
        QCOMPARE(modes(), QList<RowStatus>(3, RowStatus::read));
        QCOMPARE(loaded().eventId, QString("42"));
        const auto order = backend->requests();
        QCOMPARE(order.size(), 2);
        QCOMPARE(order[0].operation, QString("get_milestones"));
        QCOMPARE(order[0].fields,
                 (QList<std::pair<QString, QString>>{{"token", "tok-9"}, {"user_id", "17"}, {"event_id", "42"}}));
        QCOMPARE(order[1].operation, QString("get_milestone_types"));
        QCOMPARE(order[1].fieldNames(), QStringList({"token", "user_id"}));

        // Loaded: a second fetch does nothing.
        awaitTask(page->fetchData());
        QCOMPARE(backend->requests().size(), 2);
    }

    void eventWithoutMilestonesLoadsEmpty() {
        backend->setJson("get_milestones", {{"success", "true"}, {"data", QJsonArray{}}});
        awaitTask(page->fetchData());
        QVERIFY(loaded().milestones().isEmpty());
        QVERIFY(loaded().rowStatus().isEmpty());
    }

    // A load that fails, on either request, shows its failure instead of
    // loading for ever; Refresh (relodePage) loads again with the same flag.
    void failedLoadShowsTheErrorUntilReloaded_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<TestBackend::Reply>("reply");
        QTest::addColumn<QString>("message");
        QJsonObject nameless = milestone("1", "1", "x", "1");
        nameless.remove("name");
        QTest::newRow("milestones 500") << "get_milestones" << rawReply(500, "{}") << "Server error";
        QTest::newRow("milestone without name")
            << "get_milestones" << rawReply(200, jsonBody({{"success", "true"}, {"data", QJsonArray{nameless}}}))
            << "name";
        QTest::newRow("rule kinds 502") << "get_milestone_types" << rawReply(502, "{}") << "502";
        QTest::newRow("rule kind without str_id")
            << "get_milestone_types"
            << rawReply(200, jsonBody({{"success", "true"},
                                       {"data", QJsonArray{QJsonObject{{"id", "1"}, {"name", "POINTS"}}}}}))
            << "str_id";
    }
    void failedLoadShowsTheErrorUntilReloaded() {
        QFETCH(QString, operation);
        QFETCH(TestBackend::Reply, reply);
        QFETCH(QString, message);
        backend->setReply(operation, reply);
        awaitTask(page->fetchData());
        QCOMPARE(published, QStringList{"error"});
        const auto* error = page->as<MilestonesPageErrorState>();
        QVERIFY(error);
        QVERIFY2(error->message.contains(message), qPrintable(error->message));
        QCOMPARE(error->eventId, QString("42"));

        backend->setJson("get_milestones", milestonesReply());
        backend->setJson("get_milestone_types", typesReply());
        page->relodePage(error->eventId);
        QTRY_VERIFY(page->is<MilestonesPageLoadedState>());
        QCOMPARE(published, QStringList({"error", "initial", "loaded"}));
    }

    // Rows switch in the state's own lists; typed values live in the records
    // until the next load.
    void rowsSwitchAndTypedValuesStayUntilReloaded() {
        load();
        const QList<Milestone>* list = &loaded().milestones();
        page->changeRowStatus(0);
        page->changeRowStatus(2);
        QCOMPARE(modes(), QList<RowStatus>({RowStatus::edit, RowStatus::read, RowStatus::edit}));
        loaded().milestones()[2].name = "Renamed"; // as the table writes a keystroke
        page->changeRowStatus(2);                  // cancel
        QCOMPARE(modes(), QList<RowStatus>({RowStatus::edit, RowStatus::read, RowStatus::read}));
        QCOMPARE(published, QStringList({"loading", "loaded", "loading", "loaded", "loading", "loaded"}));
        QCOMPARE(&loaded().milestones(), list);
        QCOMPARE(loaded().milestones()[2].name, QString("Renamed"));

        page->relodePage("42");
        QTRY_VERIFY(page->is<MilestonesPageLoadedState>());
        QCOMPARE(loaded().milestones()[2].name, QString("No rule"));
        QCOMPARE(modes(), QList<RowStatus>(3, RowStatus::read));
    }

    // The new row comes from the reply to add_milestone, not from local defaults: its name and its
    // parameter "100" are the ones scripted in init(). It goes to the end, as index 3, and its
    // status entry is appended with it.
    void newAppendsTheBackendsMilestoneInEdit() {
        load();
        awaitTask(page->addNewMilestones());
        QCOMPARE(names(loaded().milestones()),
                 QStringList({"First thousand", "Five tops", "No rule", "New milestone"}));
        QCOMPARE(loaded().milestones()[3].parameter, QString("100"));
        QCOMPARE(modes().last(), RowStatus::edit);
        // The rule kinds are carried over into the new loaded state; no second request for them is
        // needed.
        QCOMPARE(loaded().milestoneTypes.size(), 3);
        QCOMPARE(published, QStringList({"loading", "loaded"}));
        const auto sent = backend->requests("add_milestone");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].fields,
                 (QList<std::pair<QString, QString>>{{"token", "tok-9"}, {"user_id", "17"}, {"event_id", "42"}}));
    }

    void failedNewShowsTheError() {
        load();
        backend->setReply("add_milestone", rawReply(200, R"({"success":"true","data":{"id":"9"}})"));
        awaitTask(page->addNewMilestones());
        QCOMPARE(published, QStringList({"loading", "error"}));
        QCOMPARE(page->as<MilestonesPageErrorState>()->eventId, QString("42"));
    }

    // The largest parameter kept on save, by rule kind (the rule the
    // backend saves by): the number a text reads as, decimals counted; a
    // text that is not a number is kept whatever it says.
    void capsTheParameterForTheRuleKind_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<QString>("kept");
        struct Kind {
            const char* id;
            const char* largest; // null: no cap
        };
        for (const Kind& kind : {Kind{"1", "999999"}, Kind{"null", "999999"}, Kind{"", "999999"}, Kind{"2", "99"},
                                 Kind{"3", "99"}, Kind{"4", nullptr}, Kind{"9", nullptr}}) {
            const QString largest = kind.largest ? kind.largest : "";
            const auto capped = [&](const char* over) { return kind.largest ? largest : QString(over); };
            QTest::addRow("kind '%s' whole", kind.id) << kind.id << "42"
                                                      << "42";
            QTest::addRow("kind '%s' at the cap", kind.id)
                << kind.id << (kind.largest ? largest : "99") << (kind.largest ? largest : "99");
            QTest::addRow("kind '%s' one over", kind.id) << kind.id << "1000000" << capped("1000000");
            QTest::addRow("kind '%s' 150", kind.id) << kind.id << "150" << (largest == "99" ? "99" : "150");
            QTest::addRow("kind '%s' 99.5", kind.id) << kind.id << "99.5" << (largest == "99" ? "99" : "99.5");
            QTest::addRow("kind '%s' decimal", kind.id) << kind.id << "1500000.5" << capped("1500000.5");
            QTest::addRow("kind '%s' too large for 64 bits", kind.id)
                << kind.id << "99999999999999999999" << capped("99999999999999999999");
            QTest::addRow("kind '%s' empty", kind.id) << kind.id << ""
                                                      << "";
            QTest::addRow("kind '%s' letters", kind.id) << kind.id << "12ab"
                                                        << "12ab";
        }
    }
    void capsTheParameterForTheRuleKind() {
        QFETCH(QString, kind);
        QFETCH(QString, parameter);
        QFETCH(QString, kept);
        QCOMPARE(MilestoneType::cappedParameter(kind, parameter), kept);
        // The holder caps the table's own record, in place.
        Milestone milestone{"1", "42", kind, "M", parameter};
        Milestone& same = MilestonesPageCubit::validateMilestoneParameter(milestone);
        QCOMPARE(&same, &milestone);
        QCOMPARE(milestone.parameter, kept);
    }

    // A chosen rule gives the row a new record with the kind's id and a
    // capped parameter, in new lists, published at once.
    void choosingARuleCapsAtOnce() {
        load();
        page->changeRowStatus(2);
        // Drops the loading and loaded pair from the row switch, so that the choice of a rule is
        // seen to publish a single "loaded".
        published.clear();
        const QList<Milestone>* before = &loaded().milestones();
        page->updateMilestoneTypeIdByName(2, "ROUTES FLASHED");
        QCOMPARE(published, QStringList{"loaded"});
        QVERIFY(&loaded().milestones() != before);
        QCOMPARE(loaded().milestones()[2].milestoneTypeId, QString("3"));
        QCOMPARE(loaded().milestones()[2].parameter, QString("99")); // 500 over the cap of kind 3
        QCOMPARE(loaded().milestones()[2].name, QString("No rule"));
        // The edit mode survives the choice although the lists are new, so the user can go on
        // editing the row.
        QCOMPARE(modes()[2], RowStatus::edit);
        QCOMPARE(loaded().milestones()[0].parameter, QString("1000"));

        // Neither an unknown rule name nor row 7 of a three-row list publishes anything: the count
        // stays at the one signal from the valid choice. The valid choice sends nothing to the
        // backend either; that happens on save.
        page->updateMilestoneTypeIdByName(2, "NO SUCH RULE");
        page->updateMilestoneTypeIdByName(7, "POINTS SCORED");
        QCOMPARE(published.size(), 1);
        QVERIFY(backend->requests().isEmpty());
    }

    // The save caps the table's own record first, then sends the four values.
    void saveCapsTheRecordAndSendsIt() {
        load();
        // This is a reference into the cubit's own list, so the cap applied during the save shows
        // up in the table's record: 150 becomes 99 for kind "2" both there and in the form.
        Milestone& row = loaded().milestones()[1]; // kind "2"
        row.name = "Many tops";
        row.parameter = "150";
        const ChangeResult result = awaitTask(page->saveMilestone(row));
        QVERIFY(result.done());
        QCOMPARE(loaded().milestones()[1].parameter, QString("99"));
        const auto sent = backend->requests("save_milestone");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].fields, (QList<std::pair<QString, QString>>{{"token", "tok-9"},
                                                                     {"user_id", "17"},
                                                                     {"milestone_id", "2"},
                                                                     {"milestone_type_id", "2"},
                                                                     {"name", "Many tops"},
                                                                     {"parameter", "99"}}));
        QVERIFY(published.isEmpty()); // a save publishes nothing
    }

    // Saves and deletes: done only for the text "true"; any other answer is
    // a refusal, no usable answer a failure with its text.
    void changeOutcomes_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<TestBackend::Reply>("reply");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("failure");
        for (const char* operation : {"save_milestone", "delete_milestone"}) {
            const QString op(operation);
            QTest::addRow("%s true", operation)
                << op << rawReply(200, R"({"success":"true"})") << int(ChangeOutcome::done) << "";
            QTest::addRow("%s false", operation)
                << op << rawReply(200, R"({"success":"false"})") << int(ChangeOutcome::refused) << "";
            QTest::addRow("%s JSON true", operation)
                << op << rawReply(200, R"({"success":true})") << int(ChangeOutcome::failed) << "success";
            QTest::addRow("%s no success", operation)
                << op << rawReply(200, R"({"msg":"saved"})") << int(ChangeOutcome::failed) << "success";
            QTest::addRow("%s 500", operation)
                << op << rawReply(500, "{}") << int(ChangeOutcome::failed) << "Server error";
        }
    }
    void changeOutcomes() {
        QFETCH(QString, operation);
        QFETCH(TestBackend::Reply, reply);
        QFETCH(int, outcome);
        QFETCH(QString, failure);
        load();
        backend->setReply(operation, reply);
        Milestone& tops = loaded().milestones()[1];
        const ChangeResult result = operation == "save_milestone" ? awaitTask(page->saveMilestone(tops))
                                                                  : awaitTask(page->deleteMilestones(tops.id));
        QCOMPARE(int(result.outcome), outcome);
        QVERIFY2(result.reason.contains(failure), qPrintable(result.reason));
        QVERIFY(published.isEmpty());
        QCOMPARE(backend->requests(operation).size(), 1);
        if (operation == "delete_milestone")
            QCOMPARE(
                backend->requests(operation)[0].fields,
                (QList<std::pair<QString, QString>>{{"token", "tok-9"}, {"user_id", "17"}, {"milestone_id", "2"}}));
    }
};

// Starts the tests with a core application and no GUI; its event loop drives the network calls and
// the polling. The class is declared in a source file, so its generated moc code has to be
// included below.
QTEST_GUILESS_MAIN(TestMilestonesPageCubit)
#include "test_milestones_page_cubit.moc"
