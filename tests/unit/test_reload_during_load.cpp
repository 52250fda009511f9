// A reload that comes while a table's load is still out, for every
// editable table's holder (categories, routes, milestones): the table shows
// what the reload brought, once, and never what the overtaken load brings
// afterwards, be it rows or a failure. Asking again while a load runs is
// served by that load.
#include "await_task.h"
#include "cubits/dashboard/categories/categories_page_cubit.h"
#include "cubits/dashboard/milestones/milestones_page_cubit.h"
#include "cubits/dashboard/routes/routes_page_cubit.h"
#include "queued_memory_storage.h"
#include "test_backend.h"

#include <QJsonArray>
#include <QtTest>

#include <functional>

namespace {
constexpr int kSlowMs = 400; // the overtaken load's reply comes this late

QJsonObject list(const QJsonArray& data) {
    return {{"success", "true"}, {"data", data}};
}
QJsonObject category(const QString& name) {
    return {{"id", "1"}, {"event_id", "42"}, {"name", name}, {"description", ""}, {"fee", "10"}, {"seats", "5"}};
}
QJsonObject route(const QString& name) {
    return {{"id", "1"},
            {"event_id", "42"},
            {"name", name},
            {"difficulty", QJsonValue::Null},
            {"color_name", "Yellow"},
            {"v_scale", "V3"},
            {"font_scale", "6a"},
            {"points", "100"},
            {"points_when_flashed", "120"},
            {"picture", QJsonValue::Null},
            {"categories", QJsonArray{}}};
}
QJsonObject milestone(const QString& name) {
    return {{"id", "1"}, {"event_id", "42"}, {"milestone_type_id", "1"}, {"name", name}, {"parameter", "100"}};
}

// One table's holder, seen through what every table has.
struct Table {
    std::shared_ptr<CubitBase> holder;
    QString listing;                                      // the operation that lists the rows
    std::function<QJsonObject(const QString&)> rowsReply; // the listing's reply with one row of that name
    std::function<QCoro::Task<>()> fetchData;
    std::function<void()> reload;
    std::function<int()> stateIndex; // 0 initial, 1 loading, 2 loaded, 3 error
    std::function<QStringList()> names;
};

template <class Cubit> Table tableOver(std::shared_ptr<Cubit> cubit) {
    Table table;
    table.holder = cubit;
    Cubit* raw = cubit.get();
    table.fetchData = [raw] { return raw->fetchData(); };
    table.reload = [raw] { raw->reload(); };
    table.stateIndex = [raw] { return int(raw->state().index()); };
    table.names = [raw] {
        QStringList all;
        if (const auto* loaded = raw->template as<typename Cubit::LoadedState>())
            for (const auto& record : loaded->rows.records())
                all << record.name;
        return all;
    };
    return table;
}

Table makeTable(const QString& kind, const std::shared_ptr<AuthenticationCubit>& auth,
                const std::shared_ptr<QueuedMemoryStorage>& storage) {
    if (kind == QLatin1String("categories")) {
        Table table = tableOver(CategoriesPageCubit::create("42", auth));
        table.listing = "get_categories";
        table.rowsReply = [](const QString& name) { return list({category(name)}); };
        return table;
    }
    if (kind == QLatin1String("routes")) {
        Table table = tableOver(RoutesPageCubit::create("42", auth, storage));
        table.listing = "get_routes";
        table.rowsReply = [](const QString& name) { return list({route(name)}); };
        return table;
    }
    Table table = tableOver(MilestonesPageCubit::create("42", auth));
    table.listing = "get_milestones";
    table.rowsReply = [](const QString& name) { return list({milestone(name)}); };
    return table;
}
} // namespace

class TestReloadDuringLoad : public QObject {
    Q_OBJECT
    std::unique_ptr<TestBackend> backend;
    std::shared_ptr<QueuedMemoryStorage> storage;
    std::shared_ptr<AuthenticationCubit> auth;

    void scriptTheOtherLoads() {
        backend->setJson("check_user_auth_token", {{"success", "true"}});
        backend->setJson("get_categories", list({category("Youth")}));
        backend->setJson(
            "get_colors",
            list({QJsonObject{{"name", "Yellow"}, {"rgb", "255,221,0"}, {"hex", "#000000"}, {"color_order", "1"}}}));
        backend->setJson("get_milestone_types",
                         list({QJsonObject{{"id", "1"}, {"str_id", "points"}, {"name", "POINTS SCORED"}}}));
    }

    static QStringList kinds() { return {"categories", "routes", "milestones"}; }

private slots:
    void initTestCase() { backend = std::make_unique<TestBackend>(); }

    void init() {
        scriptTheOtherLoads();
        storage = std::make_shared<QueuedMemoryStorage>();
        storage->values.insert("user", R"({"auth_token":"tok-9","user_id":"17","user_name":"Ana"})");
        auth = AuthenticationCubit::create(std::make_shared<AuthenticationService>(), storage);
        QTRY_VERIFY(auth->is<LoggedInState>());
        backend->clearRequests();
    }

    void reloadWhileLoading_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("overtakenFails"); // the overtaken load fails rather than brings rows
        for (const QString& kind : kinds()) {
            QTest::addRow("%s, overtaken load brings rows", qPrintable(kind)) << kind << false;
            QTest::addRow("%s, overtaken load fails", qPrintable(kind)) << kind << true;
        }
    }
    void reloadWhileLoading() {
        QFETCH(QString, kind);
        QFETCH(bool, overtakenFails);
        Table table = makeTable(kind, auth, storage);
        // The first listing answers late: with the rows as they were, or a
        // failure; the reload's listing answers at once with the rows now.
        TestBackend::Reply slow;
        slow.status = overtakenFails ? 500 : 200;
        slow.body = jsonBody(table.rowsReply("Before"));
        slow.headDelayMs = kSlowMs;
        backend->queueReply(table.listing, slow);
        backend->setJson(table.listing, table.rowsReply("After"));

        QStringList published;
        connect(table.holder.get(), &CubitBase::stateChanged, this, [&published, &table] {
            const char* names[] = {"initial", "loading", "loaded", "error"};
            published << names[table.stateIndex()];
        });
        QCoro::Task<> first = table.fetchData();
        QTRY_COMPARE(backend->requests(table.listing).size(), 1);
        table.reload();

        QTRY_COMPARE(table.stateIndex(), 2);
        QCOMPARE(table.names(), QStringList({"After"}));
        // The overtaken load's late reply changes nothing.
        awaitTask(std::move(first));
        QTest::qWait(100);
        QCOMPARE(table.names(), QStringList({"After"}));
        // One loaded state and no error: the reload's initial state is the
        // one shown already, and may not be published again.
        QCOMPARE(published.count("loaded"), 1);
        QVERIFY(!published.contains("error"));
        QCOMPARE(backend->requests(table.listing).size(), 2);
    }

    void askingAgainWhileLoading_data() {
        QTest::addColumn<QString>("kind");
        for (const QString& kind : kinds())
            QTest::newRow(qPrintable(kind)) << kind;
    }
    void askingAgainWhileLoading() {
        QFETCH(QString, kind);
        Table table = makeTable(kind, auth, storage);
        TestBackend::Reply slow;
        slow.body = jsonBody(table.rowsReply("Only"));
        slow.headDelayMs = kSlowMs / 2;
        backend->setReply(table.listing, slow);

        int loadedStates = 0;
        connect(table.holder.get(), &CubitBase::stateChanged, this,
                [&loadedStates, &table] { loadedStates += table.stateIndex() == 2 ? 1 : 0; });
        QCoro::Task<> first = table.fetchData();
        QCoro::Task<> second = table.fetchData();
        awaitTask(std::move(second));
        awaitTask(std::move(first));
        QTRY_COMPARE(table.stateIndex(), 2);
        QTest::qWait(50);
        QCOMPARE(table.names(), QStringList({"Only"}));
        QCOMPARE(loadedStates, 1);
        QCOMPARE(backend->requests(table.listing).size(), 1);
    }
};

QTEST_MAIN(TestReloadDuringLoad)
#include "test_reload_during_load.moc"
