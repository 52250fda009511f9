// The categories holder against the scripted backend: loading, the row-edit
// operations (row modes, "New", typed values living in the records), saves
// and deletes with their outcomes, and the error state of a failed load.
#include "await_task.h"
#include "cubits/dashboard/categories/categories_page_cubit.h"
#include "queued_memory_storage.h"
#include "state_name.h"
#include "test_backend.h"

#include <QJsonArray>
#include <QtTest>

// Lets a Reply travel in a QVariant, which the "reply" column of changeOutcomes and its QFETCH
// need. It has to stand at global scope, ahead of that use.
Q_DECLARE_METATYPE(TestBackend::Reply)

namespace {
// Fee and seats are texts on purpose: a fee sent as a JSON number is one of the failing loads
// tested below.
QJsonObject category(const char* id, const char* name, const char* eventId = "42") {
    return {{"id", id},    {"event_id", eventId}, {"name", name}, {"description", QString(name) + " climbers"},
            {"fee", "30"}, {"seats", "20"}};
}
// The tests count on this order: row 0 is "Women" with id 1, row 1 is "Men" with id 2.
QJsonObject categoriesReply() {
    return {{"success", "true"}, {"data", QJsonArray{category("1", "Women"), category("2", "Men")}}};
}
QStringList names(const QList<Category>& categories) {
    QStringList all;
    for (const Category& c : categories)
        all << c.name;
    return all;
}
} // namespace

class TestCategoriesPageCubit : public QObject {
    Q_OBJECT
    std::unique_ptr<TestBackend> backend;
    std::shared_ptr<QueuedMemoryStorage> storage;
    std::shared_ptr<AuthenticationCubit> auth;
    std::shared_ptr<CategoriesPageCubit> page;
    // The kinds of state published since the last clear, oldest first. The listener connected in
    // init() fills it.
    QStringList published;

    // Dereferences without a check, so it may be called only while the page is in the loaded
    // state. The reference points into the current state; call it again after each step instead of
    // keeping it.
    const CategoriesPageLoadedState& loaded() { return *page->as<CategoriesPageLoadedState>(); }
    QList<RowStatus> modes() { return loaded().rowStatus(); }
    // Brings the page to the loaded state and then forgets the states and requests that took, so a
    // test counts only what its own steps cause.
    void load() {
        awaitTask(page->fetchData());
        QVERIFY(page->is<CategoriesPageLoadedState>());
        published.clear();
        backend->clearRequests();
    }

private slots:
    void initTestCase() { backend = std::make_unique<TestBackend>(); }

    void init() {
        backend->setJson("check_user_auth_token", {{"success", "true"}});
        backend->setJson("get_categories", categoriesReply());
        backend->setJson("add_category", {{"success", "true"}, {"data", category("9", "New category")}});
        backend->setJson("save_category", {{"success", "true"}});
        backend->setJson("delete_category", {{"success", "true"}});
        storage = std::make_shared<QueuedMemoryStorage>();
        storage->values.insert("user", R"({"auth_token":"tok-9","user_id":"17","user_name":"Ana"})");
        auth = AuthenticationCubit::create(std::make_shared<AuthenticationService>(), storage);
        QTRY_VERIFY(auth->is<LoggedInState>());
        backend->clearRequests();
        page = CategoriesPageCubit::create("42", auth);
        published.clear();
        CategoriesPageCubit* cubit = page.get();
        connect(cubit, &CubitBase::stateChanged, this, [this, cubit] {
            published << stateName(cubit->state(), named<CategoriesPageInitialState>("initial"),
                                   named<CategoriesPageLoadingState>("loading"),
                                   named<CategoriesPageLoadedState>("loaded"),
                                   named<CategoriesPageErrorState>("error"));
        });
    }

    void loadsEveryRowInRead() {
        awaitTask(page->fetchData());
        // The first fetch goes from the initial state straight to loaded, without publishing
        // "loading".
        QCOMPARE(published, QStringList{"loaded"});
        QCOMPARE(names(loaded().categories()), QStringList({"Women", "Men"}));
        QCOMPARE(modes(), QList<RowStatus>({RowStatus::read, RowStatus::read}));
        QCOMPARE(loaded().eventId, QString("42"));
        const auto sent = backend->requests("get_categories");
        QCOMPARE(sent.size(), 1);
        // Compares names and order, so an extra, missing or moved field fails the test.
        QCOMPARE(sent[0].fieldNames(), QStringList({"token", "user_id", "event_id"}));
        QCOMPARE(sent[0].field("event_id"), QString("42"));

        // Loaded: a second fetch does nothing.
        awaitTask(page->fetchData());
        QCOMPARE(backend->requests("get_categories").size(), 1);
    }

    // A load that fails shows its failure instead of loading for ever, and
    // Refresh (reloadPage) loads again.
    void failedLoadShowsTheErrorUntilReloaded_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // Both broken records arrive with status 200, so the failure comes from reading the record
        // and not from the status. The message must then name the field at fault.
        QJsonObject numericFee = category("1", "Women");
        numericFee["fee"] = 30;
        QJsonObject noSeats = category("1", "Women");
        noSeats.remove("seats");
        QTest::newRow("server error") << QByteArray("{}") << 500 << "Server error";
        QTest::newRow("fee as a number") << jsonBody({{"success", "true"}, {"data", QJsonArray{numericFee}}}) << 200
                                         << "fee";
        QTest::newRow("no seats") << jsonBody({{"success", "true"}, {"data", QJsonArray{noSeats}}}) << 200 << "seats";
    }
    void failedLoadShowsTheErrorUntilReloaded() {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, message);
        backend->setReply("get_categories", rawReply(status, body));
        awaitTask(page->fetchData());
        QCOMPARE(published, QStringList{"error"});
        const auto* error = page->as<CategoriesPageErrorState>();
        QVERIFY(error);
        QVERIFY2(error->message.contains(message), qPrintable(error->message));
        // The error state carries the event id, because that is what the reload below needs.
        QCOMPARE(error->eventId, QString("42"));

        backend->setJson("get_categories", categoriesReply());
        // Not awaited, hence the QTRY on the next line. The good reply has to be set first, or the
        // reload would fail again.
        page->reloadPage(error->eventId);
        QTRY_VERIFY(page->is<CategoriesPageLoadedState>());
        QCOMPARE(published, QStringList({"error", "initial", "loaded"}));
    }

    // Any number of rows in edit; each switch passes through the loading
    // state and keeps the very lists of the state before.
    void rowsSwitchOneByOne() {
        load();
        // Kept as an address: finding the same one after six published states proves that the list
        // was handed on and not copied.
        const QList<Category>* list = &loaded().categories();
        page->changeRowStatus(0);
        page->changeRowStatus(1);
        QCOMPARE(modes(), QList<RowStatus>({RowStatus::edit, RowStatus::edit}));
        page->changeRowStatus(0); // saved or cancelled: back to read, the other stays
        QCOMPARE(modes(), QList<RowStatus>({RowStatus::read, RowStatus::edit}));
        QCOMPARE(published, QStringList({"loading", "loaded", "loading", "loaded", "loading", "loaded"}));
        QCOMPARE(&loaded().categories(), list);

        page->changeRowStatus(7); // no such row
        // Still the six from three switches of two states each, so an unknown row is ignored
        // without publishing anything.
        QCOMPARE(published.size(), 6);
    }

    // Cancel puts the stored values back, sending nothing; a row made by
    // "New" and never saved is deleted again and leaves the table, unless
    // that delete is not done; a done save is what a later cancel restores.
    void cancelPutsTheStoredValuesBack_data() {
        QTest::addColumn<bool>("made");          // by "New"
        QTest::addColumn<bool>("savedFirst");    // a save done before the cancel
        QTest::addColumn<QByteArray>("deleted"); // the delete's reply
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("deletes");
        const QByteArray done = R"({"success":"true"})";
        const QByteArray refused = R"({"success":"false"})";
        // "Typed" is never expected without a save, and "Typed again" never at all: a cancel goes
        // back to the last stored values.
        QTest::newRow("loaded row") << false << false << done << QStringList({"Women", "Men"}) << 0;
        QTest::newRow("loaded row saved") << false << true << done << QStringList({"Women", "Typed"}) << 0;
        QTest::newRow("new row") << true << false << done << QStringList({"Women", "Men"}) << 1;
        // The row stays because the backend still has it, but it too loses the typed name and
        // returns to read.
        QTest::newRow("new row, delete refused")
            << true << false << refused << QStringList({"Women", "Men", "New category"}) << 1;
        QTest::newRow("new row saved") << true << true << done << QStringList({"Women", "Men", "Typed"}) << 0;
    }
    // Puts a row in edit, types into it, perhaps saves it and types once more, then cancels. In
    // "loaded row saved" the name goes Men, Typed, Typed again and back to Typed, with no delete
    // sent.
    void cancelPutsTheStoredValuesBack() {
        QFETCH(bool, made);
        QFETCH(bool, savedFirst);
        QFETCH(QByteArray, deleted);
        QFETCH(QStringList, names);
        QFETCH(int, deletes);
        load();
        backend->setReply("delete_category", rawReply(200, deleted));
        int row = 1;
        if (made) {
            awaitTask(page->addNewCategory());
            // The new category is appended after the two loaded ones and is already in edit, so
            // its status must not be switched here.
            row = 2;
        } else {
            page->changeRowStatus(row);
        }
        EditableRows<Category> rows = loaded().rows;
        rows.records()[row].name = "Typed"; // as the table writes a keystroke
        if (savedFirst) {
            // A copy, so that typing into the row later leaves the saved values alone.
            const Category typed = rows.records()[row];
            QVERIFY(awaitTask(page->saveCategory(typed, {typed.name, "", "0", "0"})).done());
            // Saving and closing the row are separate steps: saveCategory only reports the
            // outcome, and rowSaved then takes the values as stored and puts the row back to read.
            page->rowSaved(rows, row, typed);
            QCOMPARE(modes()[row], RowStatus::read);
            // Opens the row again and changes it, so that the cancel has something to undo after
            // the save.
            page->changeRowStatus(row);
            loaded().categories()[row].name = "Typed again";
        }
        awaitTask(page->cancelRow(row));
        QTRY_COMPARE(backend->requests("delete_category").size(), deletes);
        // The global names() needs its qualifier, as the fetched column of the same name hides it.
        QTRY_COMPARE(::names(loaded().categories()), names);
        QCOMPARE(modes(), QList<RowStatus>(names.size(), RowStatus::read));
        // The id that the add_category reply from init() gave the new row.
        if (deletes)
            QCOMPARE(backend->requests("delete_category")[0].field("id"), QString("9"));
    }

    // "New" asked for again while its request runs sends nothing more.
    void newSendsOneRequestAtATime() {
        load();
        TestBackend::Reply slow =
            rawReply(200, jsonBody({{"success", "true"}, {"data", category("9", "New category")}}));
        // Holds the answer back long enough for the second call to come while the first is still
        // waiting.
        slow.headDelayMs = 200;
        backend->setReply("add_category", slow);
        // A QCoro task starts running when it is called, not when it is awaited, so the first
        // request is already under way when the next line asks again.
        QCoro::Task<> first = page->addNewCategory();
        page->addNewCategory();
        awaitTask(std::move(first));
        QCOMPARE(backend->requests("add_category").size(), 1);
        // Two loaded rows and a single new one: the second call added nothing.
        QCOMPARE(loaded().categories().size(), 3);
        // Shows that the block on a second request ends with the answer and does not last for the
        // life of the page.
        awaitTask(page->addNewCategory()); // and again once it is answered
        QCOMPARE(backend->requests("add_category").size(), 2);
    }

    void newAppendsTheBackendsCategoryInEdit() {
        load();
        awaitTask(page->addNewCategory());
        // A different id and name for the second answer, so the two new rows can be told apart.
        backend->setJson("add_category", {{"success", "true"}, {"data", category("10", "Another")}});
        awaitTask(page->addNewCategory());
        QCOMPARE(names(loaded().categories()), QStringList({"Women", "Men", "New category", "Another"}));
        QCOMPARE(loaded().categories()[3].id, QString("10"));
        QCOMPARE(modes(), QList<RowStatus>({RowStatus::read, RowStatus::read, RowStatus::edit, RowStatus::edit}));
        // One pair for each "New", however many rows are already in edit.
        QCOMPARE(published, QStringList({"loading", "loaded", "loading", "loaded"}));
        const auto sent = backend->requests("add_category");
        QCOMPARE(sent.size(), 2);
        // No name is sent. What the new row shows comes from the backend's answer.
        QCOMPARE(sent[0].fieldNames(), QStringList({"token", "user_id", "event_id"}));
    }

    void failedNewShowsTheError() {
        load();
        backend->setReply("add_category", rawReply(502, "{}"));
        awaitTask(page->addNewCategory());
        // The failure replaces the loaded state, so loaded() must not be called after this point.
        QCOMPARE(published, QStringList({"loading", "error"}));
        QVERIFY(page->as<CategoriesPageErrorState>()->message.contains("502"));
    }

    // The form names "id" twice; the second keeps the first one's place, so
    // the backend reads the one identifier either way.
    void saveSendsTheTypedTextsWithTheCategorysOwnEvent() {
        load();
        Category women = loaded().categories()[0];
        women.eventId = "77"; // the category's own event, not the page's
        // The empty name and the "x" for seats are meant: the typed texts go out as they are,
        // without being checked or replaced by the category's old values.
        const ChangeResult result = awaitTask(page->saveCategory(women, CategoryInput{"", "Elite", "45", "x"}));
        QVERIFY(result.done());
        const auto sent = backend->requests("save_category");
        QCOMPARE(sent.size(), 1);
        // The whole list is compared, so the order of the fields counts as well as their values.
        QCOMPARE(sent[0].fields, (QList<std::pair<QString, QString>>{{"token", "tok-9"},
                                                                     {"user_id", "17"},
                                                                     {"id", "1"},
                                                                     {"name", ""},
                                                                     {"description", "Elite"},
                                                                     {"fee", "45"},
                                                                     {"seats", "x"},
                                                                     {"event_id", "77"}}));
        QVERIFY(published.isEmpty()); // a save publishes nothing
    }

    // Saves and deletes: done only for the text "true"; any other answer is
    // a refusal, no usable answer a failure with its text.
    void changeOutcomes_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<TestBackend::Reply>("reply");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("failure");
        for (const char* operation : {"save_category", "delete_category"}) {
            const QString op(operation);
            QTest::addRow("%s true", operation)
                << op << rawReply(200, R"({"success":"true"})") << int(ChangeOutcome::done) << "";
            QTest::addRow("%s false", operation)
                << op << rawReply(200, R"({"success":"false"})") << int(ChangeOutcome::refused) << "";
            QTest::addRow("%s TRUE", operation)
                << op << rawReply(200, R"({"success":"TRUE"})") << int(ChangeOutcome::refused) << "";
            QTest::addRow("%s JSON true", operation)
                << op << rawReply(200, R"({"success":true})") << int(ChangeOutcome::failed) << "success";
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
        const Category men = loaded().categories()[1];
        const ChangeResult result = operation == "save_category"
                                        ? awaitTask(page->saveCategory(men, CategoryInput{"M", "", "1", "2"}))
                                        : awaitTask(page->deleteCategory(men.id));
        QCOMPARE(int(result.outcome), outcome);
        QVERIFY2(result.reason.contains(failure), qPrintable(result.reason));
        QVERIFY(published.isEmpty());
        QCOMPARE(backend->requests(operation).size(), 1);
        if (operation == "delete_category")
            QCOMPARE(backend->requests(operation)[0].fields,
                     (QList<std::pair<QString, QString>>{{"token", "tok-9"}, {"user_id", "17"}, {"id", "2"}}));
    }
};

// Runs with a QCoreApplication, which gives the event loop that requests and timers need without a
// display.
QTEST_GUILESS_MAIN(TestCategoriesPageCubit)
#include "test_categories_page_cubit.moc"
