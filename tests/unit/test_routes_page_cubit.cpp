// Routes: reading and writing the records, the save form, and the holder
// against the scripted backend (the three loads, colour and category
// choices, "New", and the batch fill with its stored values).
#include "activity/activity_log.h"
#include "await_task.h"
#include "cubits/dashboard/routes/routes_page_cubit.h"
#include "queued_memory_storage.h"
#include "state_name.h"
#include "test_backend.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QJsonObject route(const char* id, const char* name, const char* color, QJsonArray categories = {}) {
    return {{"id", id},
            {"event_id", "42"},
            {"name", name},
            {"difficulty", QJsonValue::Null},
            {"color_name", color},
            {"v_scale", "V3"},
            {"font_scale", "6a"},
            {"points", "100"},
            {"points_when_flashed", "120"},
            {"picture", QJsonValue::Null},
            {"categories", categories}};
}
QJsonObject color(const char* name, const char* rgb) {
    return {{"name", name}, {"rgb", rgb}, {"hex", "#000000"}, {"color_order", "1"}};
}
QJsonObject categoryJson(const char* id, const char* name) {
    return {{"id", id}, {"event_id", "42"}, {"name", name}, {"description", ""}, {"fee", "10"}, {"seats", "5"}};
}
QJsonObject list(const QJsonArray& data) {
    return {{"success", "true"}, {"data", data}};
}
// A batch fill entry as the store keeps it: a route with only its colour and
// points, every key written.
QString keptEntry(const QString& color, const QString& points, const QString& flashed) {
    return QString(R"({"id":"","event_id":"","name":"","difficulty":null,"color_name":"%1","v_scale":null,)"
                   R"("font_scale":null,"points":"%2","points_when_flashed":"%3","picture":null,"categories":[]})")
        .arg(color, points, flashed);
}
QList<std::pair<QString, QString>> fields(const TestBackend::Request& request) {
    return request.fields;
}
} // namespace

class TestRoutesPageCubit : public QObject {
    Q_OBJECT
    std::unique_ptr<TestBackend> backend;
    // Shared by the sign-in and the page: a test that writes into its values seeds what the page
    // reads later, and can look there for what the page stored.
    std::shared_ptr<QueuedMemoryStorage> storage;
    std::shared_ptr<AuthenticationCubit> auth;
    std::shared_ptr<RoutesPageCubit> page;
    QStringList published;

    // Usable only while the page is in its loaded state. Call it again after each change instead
    // of keeping the reference, as publishing puts new lists in place.
    const RoutesPageLoadedState& loaded() { return *page->as<RoutesPageLoadedState>(); }
    // Brings the page to its loaded state and then empties both logs, so that a test sees only the
    // states and requests it causes itself.
    void load() {
        awaitTask(page->fetchData());
        QVERIFY(page->is<RoutesPageLoadedState>());
        published.clear();
        backend->clearRequests();
    }
    // Lists every request in order of arrival, repeated ones included, so tests can check what
    // came before what.
    QStringList operations() const {
        QStringList names;
        for (const auto& request : backend->requests())
            names << request.operation;
        return names;
    }

private slots:
    // One backend serves the whole class; the replies are set again in init().
    void initTestCase() { backend = std::make_unique<TestBackend>(); }

    void init() {
        backend->setJson("check_user_auth_token", {{"success", "true"}});
        backend->setJson("get_routes",
                         list({route("1", "Boulder 1", "Yellow", {QJsonObject{{"id", "5"}, {"name", "Youth"}}}),
                               route("2", "Boulder 2", "green")}));
        backend->setJson("get_categories", list({categoryJson("5", "Youth"), categoryJson("6", "Open")}));
        backend->setJson("get_colors", list({color("Yellow", "255,221,0"), color("Green", "40,167,69"),
                                             color("Blue", "30,100,230")}));
        backend->setJson("add_route", {{"success", "true"}, {"data", route("9", "New route", "Unknown")}});
        backend->setJson("save_route", {{"success", "true"}});
        backend->setJson("update_route_points_for_color", list({}));
        storage = std::make_shared<QueuedMemoryStorage>();
        storage->values.insert("user", R"({"auth_token":"tok-9","user_id":"17","user_name":"Ana"})");
        auth = AuthenticationCubit::create(std::make_shared<AuthenticationService>(), storage);
        QTRY_VERIFY(auth->is<LoggedInState>());
        backend->clearRequests();
        page = RoutesPageCubit::create("42", auth, storage);
        published.clear();
        RoutesPageCubit* cubit = page.get();
        connect(cubit, &CubitBase::stateChanged, this, [this, cubit] {
            published << stateName(cubit->state(), named<RoutesPageInitialState>("initial"),
                                   named<RoutesPageLoadingState>("loading"), named<RoutesPageLoadedState>("loaded"),
                                   named<RoutesPageErrorState>("error"));
        });
    }

    // For rows that must not read, colorName and points are left empty and never compared.
    void readingARoute_data() {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<QString>("colorName");
        QTest::addColumn<QString>("points");
        QJsonObject noColor = route("1", "A", "Red");
        noColor.remove("color_name");
        QJsonObject nullColor = route("1", "A", "Red");
        nullColor["color_name"] = QJsonValue::Null;
        QJsonObject nullPoints = route("1", "A", "Red");
        nullPoints["points"] = QJsonValue::Null;
        QJsonObject noCategories = route("1", "A", "Red");
        noCategories.remove("categories");
        QJsonObject categoriesText = route("1", "A", "Red");
        categoriesText["categories"] = "5";
        QJsonObject numericId = route("1", "A", "Red");
        numericId["id"] = 1;
        QJsonObject numericPoints = route("1", "A", "Red");
        numericPoints["points"] = 100;
        QJsonObject noId = route("1", "A", "Red");
        noId.remove("id");
        QJsonObject numericDifficulty = route("1", "A", "Red");
        numericDifficulty["difficulty"] = 6;
        QTest::newRow("whole") << route("1", "A", "Red") << true << "Red"
                               << "100";
        // A missing and a null colour both fall back to "Unknown", while null points become empty
        // text. Neither makes the route unreadable.
        QTest::newRow("no colour: Unknown") << noColor << true << "Unknown"
                                            << "100";
        QTest::newRow("null colour: Unknown") << nullColor << true << "Unknown"
                                              << "100";
        QTest::newRow("null points: empty") << nullPoints << true << "Red"
                                            << "";
        QTest::newRow("no categories") << noCategories << false << ""
                                       << "";
        QTest::newRow("categories not a list") << categoriesText << false << ""
                                               << "";
        // Ids and points must be text: the number 1 is refused although "1" is fine.
        QTest::newRow("numeric id") << numericId << false << ""
                                    << "";
        QTest::newRow("numeric points") << numericPoints << false << ""
                                        << "";
        QTest::newRow("no id") << noId << false << ""
                               << "";
        // Difficulty may be null, as in every row that reads, but a number is refused.
        QTest::newRow("numeric difficulty") << numericDifficulty << false << ""
                                            << "";
    }
    void readingARoute() {
        QFETCH(QJsonObject, json);
        QFETCH(bool, reads);
        QFETCH(QString, colorName);
        QFETCH(QString, points);
        // A wrong row fails either way: one that should be refused but reads stops at the first
        // check, and one that should read but throws stops in the catch.
        try {
            const RouteModel read = RouteModel::fromJson(json);
            QVERIFY(reads);
            QCOMPARE(read.colorName, colorName);
            QCOMPARE(read.points, points);
            // The same for all readable rows, because route() fixes difficulty as null and the V
            // scale as "V3".
            QVERIFY(!read.difficulty);
            QCOMPARE(read.vScale, std::optional<QString>("V3"));
        } catch (const std::exception&) {
            QVERIFY(!reads);
        }
    }

    // The counts of climbers who logged a route are extra: a route without
    // them, or with anything but a count as text, still reads.
    void readingLoggedCounts_data() {
        QTest::addColumn<QJsonValue>("loggedBy");
        QTest::addColumn<int>("count"); // -1: absent
        QTest::newRow("a count") << QJsonValue("14") << 14;
        QTest::newRow("none yet") << QJsonValue("0") << 0;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << -1;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << -1;
        QTest::newRow("a JSON number") << QJsonValue(14) << -1;
        QTest::newRow("negative") << QJsonValue("-2") << -1;
        QTest::newRow("not a number") << QJsonValue("many") << -1;
    }
    void readingLoggedCounts() {
        QFETCH(QJsonValue, loggedBy);
        QFETCH(int, count);
        QJsonObject json = route("1", "A", "Red");
        if (!loggedBy.isUndefined())
            json["logged_by"] = loggedBy;
        const RouteModel read = RouteModel::fromJson(json);
        QCOMPARE(read.loggedBy, count < 0 ? std::nullopt : std::optional(count));
        QVERIFY(!read.flashedBy);
        QVERIFY(!read.toJson().toObject().contains("logged_by"));
    }

    // Written with all eleven keys in order, absent values as null; read back
    // equal.
    void writingARoute() {
        // The quotes in the name make sure that the writer escapes them; the expected text holds a
        // backslash before each.
        RouteModel written = RouteModel::fromJson(route("1", "A \"quoted\"", "Red"));
        written.categories = {{"5", "Youth"}};
        const QString expected = "{\"id\":\"1\",\"event_id\":\"42\",\"name\":\"A \\\"quoted\\\"\","
                                 "\"difficulty\":null,\"color_name\":\"Red\",\"v_scale\":\"V3\","
                                 "\"font_scale\":\"6a\",\"points\":\"100\",\"points_when_flashed\":\"120\","
                                 "\"picture\":null,\"categories\":[{\"id\":\"5\",\"name\":\"Youth\"}]}";
        QCOMPARE(written.toJson().toText(), expected);
        // A QJsonObject does not keep the written order, so reading back has to find the fields by
        // key.
        QCOMPARE(RouteModel::fromJson(written.toJson().toObject()), written);
    }

    void generateIdString_data() {
        QTest::addColumn<QList<RouteCategory>>("categories");
        QTest::addColumn<QString>("ids");
        QTest::newRow("none") << QList<RouteCategory>{} << "";
        QTest::newRow("one") << QList<RouteCategory>{{"5", "Youth"}} << "5";
        // The ids stay in the order given and are not sorted: 7 then 5 gives "7,5", with no comma
        // at the end.
        QTest::newRow("two, in order") << QList<RouteCategory>{{"7", "Open"}, {"5", "Youth"}} << "7,5";
    }
    void generateIdString() {
        QFETCH(QList<RouteCategory>, categories);
        QFETCH(QString, ids);
        QCOMPARE(RoutesPageCubit::generateIdString(categories), ids);
    }

    // Thirteen fields; the four unused ones always empty, whatever the route
    // held; the typed texts as typed.
    void saveSendsThirteenFields() {
        load();
        RouteModel first = loaded().routes()[0];
        // Filled in on purpose, together with the "V3" and "6a" from the fixture, so that the
        // empty fields expected below show that the form does not take them from the route.
        first.difficulty = "hard";
        first.picture = "p.png";
        first.categories = {{"5", "Youth"}, {"6", "Open"}};
        // The colour and texts come from the arguments, not from the route: "Blue" is sent
        // although the route says "Yellow", and "abc" goes out as points unchecked. Only the id
        // and the categories are taken from the copy.
        const ChangeResult result = awaitTask(page->saveRoute(first, "Blue", "42", "Boulder One", "abc", ""));
        QVERIFY(result.done());
        QCOMPARE(fields(backend->requests("save_route")[0]),
                 (QList<std::pair<QString, QString>>{{"token", "tok-9"},
                                                     {"user_id", "17"},
                                                     {"id", "1"},
                                                     {"event_id", "42"},
                                                     {"name", "Boulder One"},
                                                     {"difficulty", ""},
                                                     {"color_name", "Blue"},
                                                     {"v_scale", ""},
                                                     {"font_scale", ""},
                                                     {"points", "abc"},
                                                     {"points_when_flashed", ""},
                                                     {"picture", ""},
                                                     {"categories", "5,6"}}));
        // Saving leaves the published state alone; the caller learns the outcome from the result.
        QVERIFY(published.isEmpty());

        // A "success" text other than "true" counts as refused and does not throw, even with HTTP
        // status 200.
        backend->setReply("save_route", rawReply(200, "{\"success\":\"1\"}"));
        QCOMPARE(awaitTask(page->saveRoute(first, "Blue", "42", "", "", "")).outcome, ChangeOutcome::refused);
    }

    // "judged" as get_routes sends it, and as a backend without judged
    // routes leaves it out.
    void readsJudged_data() {
        QTest::addColumn<QJsonValue>("sent");
        QTest::addColumn<bool>("judged");
        QTest::newRow("\"1\"") << QJsonValue("1") << true;
        QTest::newRow("\"0\"") << QJsonValue("0") << false;
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << false;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << false;
    }
    void readsJudged() {
        QFETCH(QJsonValue, sent);
        QFETCH(bool, judged);
        QJsonObject json = route("1", "Boulder 1", "Yellow");
        if (!sent.isUndefined())
            json.insert("judged", sent);
        QCOMPARE(RouteModel::fromJson(json).judged, judged);
        // The batch fill's stored values stay the eleven keys they were.
        QVERIFY(!RouteModel::fromJson(json).toJson().toObject().contains("judged"));
    }

    // A row's save sends "judged", after the thirteen fields, only when the
    // row's value differs from what the backend holds; the thirteen stay as
    // they were either way.
    void saveSendsJudgedOnlyWhenChanged_data() {
        QTest::addColumn<QString>("held"); // get_routes' "judged", "" for none
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("sent"); // "" for no field
        QTest::newRow("backend without it, unchanged") << "" << false << "";
        QTest::newRow("backend without it, ticked") << "" << true << "1";
        QTest::newRow("judged, unchanged") << "1" << true << "";
        QTest::newRow("judged, unticked") << "1" << false << "0";
        QTest::newRow("not judged, unchanged") << "0" << false << "";
        QTest::newRow("not judged, ticked") << "0" << true << "1";
    }
    void saveSendsJudgedOnlyWhenChanged() {
        QFETCH(QString, held);
        QFETCH(bool, typed);
        QFETCH(QString, sent);
        QJsonObject json = route("1", "Boulder 1", "Yellow", {QJsonObject{{"id", "5"}, {"name", "Youth"}}});
        if (!held.isEmpty())
            json.insert("judged", held);
        backend->setJson("get_routes", list({json}));
        load();
        RouteModel& row = loaded().routes()[0];
        row.judged = typed;
        QVERIFY(awaitTask(page->saveRecord(row)).done());
        const auto requests = backend->requests("save_route");
        QCOMPARE(requests.size(), 1);
        QList<std::pair<QString, QString>> expected{{"token", "tok-9"},
                                                    {"user_id", "17"},
                                                    {"id", "1"},
                                                    {"event_id", "42"},
                                                    {"name", "Boulder 1"},
                                                    {"difficulty", ""},
                                                    {"color_name", "Yellow"},
                                                    {"v_scale", ""},
                                                    {"font_scale", ""},
                                                    {"points", "100"},
                                                    {"points_when_flashed", "120"},
                                                    {"picture", ""},
                                                    {"categories", "5"}};
        if (!sent.isEmpty())
            expected.append({"judged", sent});
        QCOMPARE(fields(requests[0]), expected);
    }

    // Routes, then categories, then colours, each after the one before.
    void loadsThreeListsInOrder() {
        awaitTask(page->fetchData());
        QCOMPARE(operations(), QStringList({"get_routes", "get_categories", "get_colors"}));
        QCOMPARE(backend->requests("get_colors")[0].fieldNames(), QStringList({"token", "user_id"}));
        QCOMPARE(published, QStringList{"loaded"});
        QCOMPARE(loaded().routes().size(), 2);
        QCOMPARE(loaded().categories, (QList<RouteCategory>{{"5", "Youth"}, {"6", "Open"}}));
        QCOMPARE(loaded().colors.size(), 3);
        QCOMPARE(loaded().rowStatus(), QList<RowStatus>({RowStatus::read, RowStatus::read}));
    }

    void failedLoadShowsTheError() {
        backend->setReply("get_colors", rawReply(500, "{}"));
        awaitTask(page->fetchData());
        QCOMPARE(published, QStringList{"error"});
        QCOMPARE(page->as<RoutesPageErrorState>()->message, QString("Exception: Server error"));
        backend->setJson("get_colors", list({color("Yellow", "255,221,0")}));
        page->reloadPage("42");
        QTRY_VERIFY(page->is<RoutesPageLoadedState>());
    }

    // A colour or category choice publishes at once, over new lists, and
    // keeps every other route as it was (typed text too).
    void choicesReplaceOneRoute() {
        load();
        // Puts the first row into edit, which the colour choice must keep, as checked below.
        page->changeRowStatus(0);
        // Writes straight into the list held by the state, as typing in a row does, without
        // publishing. The text would be lost if a choice rebuilt the routes from the backend's
        // reply.
        loaded().routes()[0].name = "Typed";
        published.clear();
        // Kept only to compare addresses; the list it points to may be gone once the next state is
        // published.
        const QList<RouteModel>* before = &loaded().routes();
        page->updateRowColor(0, "Blue");
        QCOMPARE(published, QStringList{"loaded"});
        QVERIFY(&loaded().routes() != before);
        QCOMPARE(loaded().routes()[0].colorName, QString("Blue"));
        QCOMPARE(loaded().routes()[0].name, QString("Typed"));
        QCOMPARE(loaded().routes()[1].colorName, QString("green"));
        QCOMPARE(loaded().rowStatus()[0], RowStatus::edit);

        // The given list replaces the route's categories as a whole. Both choices together have
        // published twice, once each.
        page->updateRowCategories(1, {{"6", "Open"}});
        QCOMPARE(published, QStringList({"loaded", "loaded"}));
        QCOMPARE(loaded().routes()[1].categories, (QList<RouteCategory>{{"6", "Open"}}));
    }

    void newAppendsTheBackendsRouteInEdit() {
        load();
        awaitTask(page->addNewRoutes());
        // Here a "loading" state does come first. The row itself comes from the add_route reply,
        // so it already has the backend's id for a later save.
        QCOMPARE(published, QStringList({"loading", "loaded"}));
        QCOMPARE(loaded().routes().size(), 3);
        QCOMPARE(loaded().routes()[2].id, QString("9"));
        QCOMPARE(loaded().rowStatus()[2], RowStatus::edit);
    }

    // Stored values per colour, matched ignoring case; colours without a
    // stored entry start empty; unreadable stored text starts all empty.
    void batchFillEntries_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("points");
        const QString text = '[' + keptEntry("Pink", "9", "") + ',' + keptEntry("YELLOW", "150", "180") + ']';
        QTest::newRow("nothing stored") << QString() << QStringList({"", "", ""});
        QTest::newRow("stored, case ignored") << text << QStringList({"150", "", ""});
        QTest::newRow("unreadable") << QString("{not json") << QStringList({"", "", ""});
    }
    void batchFillEntries() {
        QFETCH(QString, stored);
        QFETCH(QStringList, points);
        load();
        if (!stored.isNull())
            storage->values.insert(RoutesPageCubit::batchFillKey, stored);
        const QList<RouteModel> entries = awaitTask(page->retrieveColorRoutes(loaded().colors));
        QStringList got, names;
        for (const RouteModel& entry : entries)
            got << entry.points, names << entry.colorName;
        QCOMPARE(got, points);
        QCOMPARE(names.size(), 3);
        QCOMPARE(names[1], QString("Green"));
        QCOMPARE(entries[1].id, QString());
        QVERIFY(entries[1].categories.isEmpty());
    }

    // One request per colour with both values, in order, then stored; the
    // table is loaded again after the last one.
    void batchFillSendsFilledColours() {
        load();
        QList<RouteModel> entries = awaitTask(page->retrieveColorRoutes(loaded().colors));
        entries[0].points = "150", entries[0].pointsWhenFlashed = "180";
        entries[1].points = "250"; // no flash points: not sent
        entries[2].points = "350", entries[2].pointsWhenFlashed = "390";
        QVERIFY(awaitTask(page->updateColorRoutes(entries)).isEmpty());
        QTRY_VERIFY(page->is<RoutesPageLoadedState>());

        QCOMPARE(storage->values.value(RoutesPageCubit::batchFillKey), '[' + keptEntry("Yellow", "150", "180") + ',' +
                                                                           keptEntry("Green", "250", "") + ',' +
                                                                           keptEntry("Blue", "350", "390") + ']');
        const auto sent = backend->requests("update_route_points_for_color");
        QCOMPARE(sent.size(), 2);
        QCOMPARE(fields(sent[0]), (QList<std::pair<QString, QString>>{{"token", "tok-9"},
                                                                      {"user_id", "17"},
                                                                      {"event_id", "42"},
                                                                      {"color", "Yellow"},
                                                                      {"points_top", "150"},
                                                                      {"points_flash", "180"}}));
        QCOMPARE(sent[1].field("color"), QString("Blue"));
        // The table shown is loaded after the last change.
        QCOMPARE(operations().lastIndexOf("update_route_points_for_color") < operations().lastIndexOf("get_routes"),
                 true);
        QVERIFY(published.contains("initial"));
    }

    // New points for a colour that change the totals of climbers who logged
    // its routes go into the activity log, one record per route reached,
    // with how the fill went; a route nobody logged gets none.
    void batchFillLogsPointsChanges_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<ActivityOutcome>("outcome");
        QTest::newRow("applied") << 200 << ActivityOutcome::done;
        QTest::newRow("failed") << 500 << ActivityOutcome::failed;
    }
    void batchFillLogsPointsChanges() {
        QFETCH(int, status);
        QFETCH(ActivityOutcome, outcome);
        QJsonObject logged = route("1", "Boulder 1", "Yellow");
        logged["logged_by"] = "5", logged["flashed_by"] = "2";
        QJsonObject unlogged = route("3", "Boulder 3", "yellow");
        unlogged["logged_by"] = "0", unlogged["flashed_by"] = "0";
        QJsonObject otherColour = route("2", "Boulder 2", "Green");
        otherColour["logged_by"] = "4", otherColour["flashed_by"] = "0";
        backend->setJson("get_routes", list({logged, otherColour, unlogged}));
        backend->setReply("update_route_points_for_color", rawReply(status, jsonBody(list({}))));
        QTemporaryDir dir;
        auto log = std::make_shared<ActivityLog>(dir.filePath("activity.sqlite"));
        ActivityLog::setInstance(log);
        const auto restore = qScopeGuard([] { ActivityLog::setInstance(nullptr); });
        load();

        QList<RouteModel> entries = awaitTask(page->retrieveColorRoutes(loaded().colors));
        entries[0].points = "150", entries[0].pointsWhenFlashed = "180";
        awaitTask(page->updateColorRoutes(entries));
        const QList<ActivityRecord> records = log->records("42");
        QCOMPARE(records.size(), 1);
        QCOMPARE(records[0].action, QString("Change route points"));
        QCOMPARE(records[0].detail,
                 QString("Boulder 1: 100 \u2192 150 points, flash 120 \u2192 180; 5 climbers' totals change"));
        QCOMPARE(records[0].outcome, outcome);
    }

    // A colour that fails is named with its reason and the colours after it
    // are still sent; the failed colour keeps the value stored before, the
    // others store what was sent.
    void batchFillGoesOnPastAFailingColour() {
        load();
        // Only Green has stored values, 40 and 50, to tell them apart from the 1 and 2 sent below.
        storage->values.insert(RoutesPageCubit::batchFillKey,
                               R"([{"id":"","event_id":"","name":"","difficulty":null,"color_name":"Green",)"
                               R"("v_scale":null,"font_scale":null,"points":"40","points_when_flashed":"50",)"
                               R"("picture":null,"categories":[]}])");
        // A copy, because updating the colours loads the page again and replaces the state that
        // this list comes from.
        const QList<ColorModel> colors = loaded().colors;
        QList<RouteModel> entries = awaitTask(page->retrieveColorRoutes(colors));
        // Every colour gets both values, so none is skipped and the replies below meet Yellow,
        // Green and Blue in that order.
        for (RouteModel& entry : entries)
            entry.points = "1", entry.pointsWhenFlashed = "2";
        // Queued replies are used up before the standing one: Yellow gets the 200, Green the 502,
        // and Blue falls to the reply set last.
        backend->queueReply("update_route_points_for_color", rawReply(200, jsonBody(list({}))));
        backend->queueReply("update_route_points_for_color", rawReply(502, "{}"));
        backend->setReply("update_route_points_for_color", rawReply(200, jsonBody(list({}))));
        const QList<BatchFillFailure> failures = awaitTask(page->updateColorRoutes(entries));
        QCOMPARE(failures.size(), 1);
        QCOMPARE(failures[0].colorName, QString("Green"));
        QVERIFY(failures[0].failure.contains("502"));
        // As many requests as entries: Green was not tried twice, and Blue was still sent after
        // it.
        QCOMPARE(backend->requests("update_route_points_for_color").size(), entries.size());
        // Reads back through the storage. Yellow and Blue now hold the 1 just sent, while Green
        // still has its 40.
        const QList<RouteModel> stored = awaitTask(page->retrieveColorRoutes(colors));
        QCOMPARE(stored[0].points, QString("1"));
        QCOMPARE(stored[1].colorName, QString("Green"));
        QCOMPARE(stored[1].points, QString("40"));
        QCOMPARE(stored[2].points, QString("1"));
    }
};

QTEST_GUILESS_MAIN(TestRoutesPageCubit)
#include "test_routes_page_cubit.moc"
