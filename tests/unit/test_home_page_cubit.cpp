// The home state holder against the scripted backend: loading, the chosen
// gym, gym and event operations, password change and their failures; which
// of the gym's events are running.
#include "await_task.h"
#include "cubits/home/home_page_cubit.h"
#include "cubits/home/running_events.h"
#include "cubits/session/authentication_cubit.h"
#include "network/backend_settings.h"
#include "queued_memory_storage.h"
#include "state_name.h"
#include "test_backend.h"

#include <QJsonArray>
#include <QtTest>

namespace {
// init puts this text under "user" before it creates the authentication cubit, so each test starts
// from a stored session. Its values come back later: "tok-9" as the request's token field and
// "Ana" as the loaded state's userName.
const QString storedUser = R"({"auth_token":"tok-9","user_id":"17","user_name":"Ana"})";

// A gym record as my_gyms returns it. The street key here is "adress", while the add and save
// requests checked in gymEdits name their field "address", so keep the two spellings apart.
QJsonObject gym(const QString& id, const QString& name) {
    return {{"id", id},       {"name", name},    {"adress", "Str. 1"},
            {"city", "Cluj"}, {"country", "RO"}, {"location", "46.77,23.59"}};
}
QJsonObject eventJson(const QString& id, const QString& name) {
    return {{"id", id},
            {"event_name", name},
            {"start_date", "2024-06-01 09:00:00"},
            {"end_date", "2024-06-02 18:00:00"},
            {"scoring_type", "1"},
            {"published", "0"},
            {"badge", "https://h/b.png"}};
}
// "id" from "start|end", as the event list carries them.
GymEvent timedEvent(const QString& idAndDates) {
    // value() yields an empty string past the last part, so a row with too few parts gives an
    // event with empty dates instead of an out-of-range access. "1|2026-05-10 11:00|" splits into
    // three parts, the last one empty.
    const QStringList parts = idAndDates.split(u'|');
    GymEvent event;
    event.id = parts.value(0);
    event.name = "Event " + event.id;
    event.startDate = parts.value(1);
    event.endDate = parts.value(2);
    return event;
}
// The reply envelope for both lists. "success" is the text "true", not a JSON boolean.
QJsonObject list(const QJsonArray& data) {
    return {{"success", "true"}, {"data", data}};
}

} // namespace

class TestHomePageCubit : public QObject {
    Q_OBJECT
    std::unique_ptr<TestBackend> backend;
    // Both cubits get this same object, so a sign-out in one can clear what the other saved. Tests
    // read and write its values map directly, without going through the cubits.
    std::shared_ptr<QueuedMemoryStorage> storage;
    std::shared_ptr<AuthenticationCubit> auth;
    std::shared_ptr<HomePageCubit> home;
    // Filled by the stateChanged handler connected in init and emptied by loadHome, so a test that
    // loads first sees just the states its own operation caused.
    QStringList published; // state kinds in the order published

    // Call it only while the home is in the loaded state, because the result is dereferenced
    // unchecked. It refers to the current state, so copy it if it must outlive the next change.
    const HomePageLoadedState& loaded() { return *home->as<HomePageLoadedState>(); }
    // The marker tells a missing key from a stored empty string; an account without gyms is
    // expected to leave the latter.
    QString selectedGymStored() { return storage->values.value("selectedGym", "<absent>"); }

    // Brings the home to its loaded state and then forgets the states and requests this took, so
    // later counts start from zero. A failing QVERIFY returns from this helper alone, not from the
    // test that called it.
    void loadHome() {
        awaitTask(home->fetchData());
        QVERIFY(home->is<HomePageLoadedState>());
        published.clear();
        backend->clearRequests();
    }

private slots:
    void initTestCase() { backend = std::make_unique<TestBackend>(); }

    void init() {
        backend->setJson("check_user_auth_token", {{"success", "true"}});
        backend->setJson("my_gyms", list({gym("1", "Boulder Hall"), gym("2", "Crag Club")}));
        backend->setJson("gym_events", list({eventJson("10", "Spring Cup"), eventJson("11", "Night Boulder")}));
        storage = std::make_shared<QueuedMemoryStorage>();
        storage->values.insert("user", storedUser);
        auth = AuthenticationCubit::create(std::make_shared<AuthenticationService>(), storage);
        QTRY_VERIFY(auth->is<LoggedInState>());
        backend->clearRequests();
        home = HomePageCubit::create(auth, storage);
        published.clear();
        HomePageCubit* cubit = home.get();
        connect(cubit, &CubitBase::stateChanged, this, [this, cubit] {
            published << stateName(cubit->state(), named<HomePageInitialState>("initial"),
                                   named<HomePageLoadedState>("loaded"), named<HomePageErrorState>("error"));
        });
    }

    // Each event is "id|start|end"; now is 2026-05-10 12:00:00.
    void runningEvents_data() {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("running"); // ids, in the list's order
        QTest::newRow("no events") << QStringList{} << QStringList{};
        QTest::newRow("started an hour ago, ends in an hour")
            << QStringList{"1|2026-05-10 11:00|2026-05-10 13:00"} << QStringList{"1"};
        // This row and the next fix the borders of the range: the start counts as running and the
        // end does not, so an event from 10:00 to 12:00 is over at 12:00.
        QTest::newRow("starts now: runs") << QStringList{"1|2026-05-10 12:00|2026-05-10 13:00"} << QStringList{"1"};
        QTest::newRow("ends now: over") << QStringList{"1|2026-05-10 10:00|2026-05-10 12:00"} << QStringList{};
        QTest::newRow("starts in a minute") << QStringList{"1|2026-05-10 12:01|2026-05-10 13:00"} << QStringList{};
        QTest::newRow("ended yesterday") << QStringList{"1|2026-05-08 10:00|2026-05-09 18:00"} << QStringList{};
        QTest::newRow("ends before it starts") << QStringList{"1|2026-05-10 13:00|2026-05-10 11:00"} << QStringList{};
        QTest::newRow("seconds in the text")
            << QStringList{"1|2026-05-10 11:59:59|2026-05-10 12:01:00"} << QStringList{"1"};
        // Seconds are dropped before comparing: 12:00:59 is read as 12:00, which equals now, so
        // the event counts as over although 59 seconds remain in the text.
        QTest::newRow("read to the minute: ends within this minute")
            << QStringList{"1|2026-05-10 11:00:00|2026-05-10 12:00:59"} << QStringList{};
        QTest::newRow("unreadable start") << QStringList{"1|soon|2026-05-10 13:00"} << QStringList{};
        QTest::newRow("unreadable end") << QStringList{"1|2026-05-10 11:00|"} << QStringList{};
        // The two days enclose now, yet the event is left out, because a date without a time is
        // not readable here.
        QTest::newRow("dates without a time") << QStringList{"1|2026-05-09|2026-05-11"} << QStringList{};
        // Of the five, 8 starts tomorrow and 9 has an unreadable start. 7 and 3 enclose now and 5
        // starts exactly now, so the result is 7, 3, 5: the order of the list, sorted neither by
        // id nor by start.
        QTest::newRow("several running, in the list's order")
            << QStringList{"7|2026-05-10 09:00|2026-05-10 20:00", "8|2026-05-11 09:00|2026-05-11 20:00",
                           "3|2026-05-01 00:00|2026-06-01 00:00", "9|bad|2026-05-11 20:00",
                           "5|2026-05-10 12:00|2026-05-10 12:01"}
            << QStringList{"7", "3", "5"};
    }
    void runningEvents() {
        QFETCH(QStringList, events);
        QFETCH(QStringList, running);
        QList<GymEvent> list;
        for (const QString& event : events)
            list << timedEvent(event);
        const QDateTime now(QDate(2026, 5, 10), QTime(12, 0));
        QStringList found;
        // The leading :: is needed: inside the class the plain name finds this test method, which
        // hides the free function under test.
        for (const GymEvent& event : ::runningEvents(list, now))
            found << event.id;
        QCOMPARE(found, running);
    }

    // What "Open scoreboard" offers. Each event is "id|start|end"; now is
    // 2026-05-10 12:00, and the offer reaches to the end of 2026-05-17.
    void scoreboardEvents_data() {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("offered"); // ids, in the offer's order
        QTest::newRow("no events") << QStringList{} << QStringList{};
        QTest::newRow("running, then coming soonest first, then ended today latest first")
            << QStringList{"1|2026-05-12 09:00|2026-05-12 20:00", "2|2026-05-10 08:00|2026-05-10 09:00",
                           "3|2026-05-10 11:00|2026-05-10 13:00", "4|2026-05-10 18:00|2026-05-10 22:00",
                           "5|2026-05-10 08:00|2026-05-10 11:00", "6|2026-05-01 00:00|2026-06-01 00:00"}
            << QStringList{"3", "6", "4", "1", "5", "2"};
        QTest::newRow("coming ones of one start keep the list's order")
            << QStringList{"8|2026-05-11 10:00|2026-05-11 12:00", "7|2026-05-11 10:00|2026-05-11 11:00"}
            << QStringList{"8", "7"};
        QTest::newRow("the last day of the week ahead, to its end")
            << QStringList{"1|2026-05-17 23:59|2026-05-18 02:00", "2|2026-05-18 00:00|2026-05-18 02:00"}
            << QStringList{"1"};
        QTest::newRow("ended yesterday, and at midnight")
            << QStringList{"1|2026-05-09 10:00|2026-05-09 18:00", "2|2026-05-09 20:00|2026-05-10 00:00",
                           "3|2026-05-09 20:00|2026-05-10 00:01"}
            << QStringList{"3"};
        QTest::newRow("unreadable or backwards dates left out")
            << QStringList{"1|soon|2026-05-10 13:00", "2|2026-05-11 10:00|", "3|2026-05-11 13:00|2026-05-11 11:00",
                           "4|2026-05-11 10:00|2026-05-11 11:00"}
            << QStringList{"4"};
    }
    void scoreboardEvents() {
        QFETCH(QStringList, events);
        QFETCH(QStringList, offered);
        QList<GymEvent> list;
        for (const QString& event : events)
            list << timedEvent(event);
        const QDateTime now(QDate(2026, 5, 10), QTime(12, 0));
        QStringList found;
        for (const GymEvent& event : ::scoreboardEvents(list, now))
            found << event.id;
        QCOMPARE(found, offered);
    }

    void scoreboardEventTexts_data() {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("published");
        QTest::addColumn<QString>("text");
        QTest::newRow("running") << "1|2026-05-10 11:00|2026-05-10 13:00"
                                 << "1"
                                 << "Event 1 \u2013 running now";
        QTest::newRow("coming, not published") << "2|2026-05-11 09:30|2026-05-11 13:00"
                                               << "0"
                                               << "Event 2 \u2013 starts 11.05.2026 09:30 \u2013 not published";
        QTest::newRow("ended today") << "3|2026-05-10 08:00|2026-05-10 11:15"
                                     << "1"
                                     << "Event 3 \u2013 ended 10.05.2026 11:15";
    }
    void scoreboardEventTexts() {
        QFETCH(QString, event);
        QFETCH(QString, published);
        QFETCH(QString, text);
        GymEvent shown = timedEvent(event);
        shown.published = published;
        QCOMPARE(scoreboardEventText(shown, QDateTime(QDate(2026, 5, 10), QTime(12, 0))), text);
    }

    void firstLoadChoosesTheFirstGym() {
        // Creating the cubit does not load anything visible; it stays in the initial state until
        // fetchData is called.
        QVERIFY(home->is<HomePageInitialState>());
        awaitTask(home->fetchData());
        QCOMPARE(published, QStringList{"loaded"});
        QCOMPARE(loaded().selectedGymController->text(), QString("1"));
        QCOMPARE(loaded().userName, QString("Ana"));
        QCOMPARE(loaded().gyms.size(), 2);
        QCOMPARE(loaded().events[1].name, QString("Night Boulder"));
        // The editor inputs start with defaults, not with the chosen gym's data: the location
        // reads "0.0, 0.0" although the gym in the reply lies at 46.77,23.59, and the name is
        // empty.
        QCOMPARE(loaded().locationController->text(), QString("0.0, 0.0"));
        QCOMPARE(loaded().nameController->text(), QString());
        // Nothing was stored before, so the first gym's id became the choice and was also written
        // to the store.
        QCOMPARE(selectedGymStored(), QString("1"));

        const auto gyms = backend->requests("my_gyms");
        QCOMPARE(gyms.size(), 1);
        QCOMPARE(gyms[0].fieldNames(), QStringList({"token", "user_id"}));
        QCOMPARE(gyms[0].field("token"), QString("tok-9"));
        const auto events = backend->requests("gym_events");
        // The events are asked for with the gym id taken from the first reply, so this request
        // can't be sent before my_gyms has answered.
        QCOMPARE(events[0].fieldNames(), QStringList({"token", "user_id", "gym_id"}));
        QCOMPARE(events[0].field("gym_id"), QString("1"));
    }

    void chosenGymEdgeCases_data() {
        QTest::addColumn<QString>("stored"); // "" = nothing stored
        QTest::addColumn<bool>("withGyms");
        QTest::addColumn<QString>("requestedGym");
        QTest::addColumn<QString>("storedAfter");
        // With no gym to choose, the events request still goes out with an empty gym_id, and the
        // store ends up holding an empty string, not a missing key.
        QTest::newRow("account without gyms") << "" << false << ""
                                              << "";
        QTest::newRow("stored choice kept") << "2" << true << "2"
                                            << "2";
        // A stored id is used without being looked up in the list: 99 is not among gyms 1 and 2,
        // yet it is requested and stays stored.
        QTest::newRow("gym deleted elsewhere") << "99" << true << "99"
                                               << "99";
    }
    void chosenGymEdgeCases() {
        QFETCH(QString, stored);
        QFETCH(bool, withGyms);
        QFETCH(QString, requestedGym);
        QFETCH(QString, storedAfter);
        // An empty column leaves the key out of the store, so the row tests a missing choice and
        // not an empty one.
        if (!stored.isEmpty())
            storage->values.insert("selectedGym", stored);
        if (!withGyms) {
            backend->setJson("my_gyms", list({}));
            backend->setJson("gym_events", list({}));
        }
        awaitTask(home->fetchData());
        QVERIFY(home->is<HomePageLoadedState>());
        QCOMPARE(loaded().selectedGymController->text(), requestedGym);
        QCOMPARE(backend->requests("gym_events").last().field("gym_id"), requestedGym);
        QCOMPARE(selectedGymStored(), storedAfter);
        QCOMPARE(loaded().gyms.isEmpty(), !withGyms);
    }

    // Only a refused token signs out: the backend out of reach, a server
    // fault or a reply that does not read keep the sign-in (the error view),
    // unless the token check then says the token no longer holds.
    void failedLoadSignsOutOnlyOnARefusedToken_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("status"); // 0: the server takes the request and never answers
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("tokenCheck"); // what check_user_auth_token says afterwards
        QTest::addColumn<bool>("signedOut");
        QTest::newRow("my_gyms 401") << "my_gyms" << 401 << QByteArray("{}") << "true" << true;
        QTest::newRow("gym_events 403") << "gym_events" << 403 << QByteArray("{}") << "true" << true;
        QTest::newRow("gym_events 500") << "gym_events" << 500 << QByteArray("{}") << "false" << false;
        QTest::newRow("my_gyms 502") << "my_gyms" << 502 << QByteArray("{}") << "false" << false;
        QTest::newRow("my_gyms never answers") << "my_gyms" << 0 << QByteArray("{}") << "false" << false;
        QTest::newRow("gym without id, token holds")
            << "my_gyms" << 200 << QByteArray(R"({"data":[{"name":"x"}]})") << "true" << false;
        QTest::newRow("gym without id, token refused")
            << "my_gyms" << 200 << QByteArray(R"({"data":[{"name":"x"}]})") << "false" << true;
        QTest::newRow("my_gyms 400, token check fails") << "my_gyms" << 400 << QByteArray("{}") << "500" << false;
    }
    void failedLoadSignsOutOnlyOnARefusedToken() {
        using namespace std::chrono_literals;
        QFETCH(QString, operation);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, tokenCheck);
        QFETCH(bool, signedOut);
        auto reply = rawReply(status == 0 ? 200 : status, body);
        if (status == 0)
            reply.headDelayMs = 3000;
        backend->setReply(operation, reply);
        if (tokenCheck == "500")
            backend->setReply("check_user_auth_token", rawReply(500, "{}"));
        else
            backend->setJson("check_user_auth_token", {{"success", tokenCheck}});
        storage->values.insert("selectedGym", "1");
        const ReplyTimeouts configured = replyTimeouts();
        setReplyTimeouts({500ms, 500ms});
        home = HomePageCubit::create(auth, storage); // its services take the short limits
        setReplyTimeouts(configured);
        HomePageCubit* cubit = home.get();
        connect(cubit, &CubitBase::stateChanged, this, [this, cubit] {
            published << stateName(cubit->state(), named<HomePageInitialState>("initial"),
                                   named<HomePageLoadedState>("loaded"), named<HomePageErrorState>("error"));
        });
        awaitTask(home->fetchData());
        if (signedOut) {
            QVERIFY(!published.contains("error"));
            QVERIFY(home->is<HomePageInitialState>());
            QVERIFY(auth->is<LoggedOutState>());
            QTRY_VERIFY(!storage->values.contains("user"));
            QTRY_VERIFY(!storage->values.contains("selectedGym"));
        } else {
            QCOMPARE(published, QStringList({"error"}));
            QCOMPARE(home->as<HomePageErrorState>()->errorMessage, HomePageCubit::serverNotResponding);
            QTest::qWait(20);
            QVERIFY(auth->is<LoggedInState>());
            QCOMPARE(storage->values.value("user"), storedUser);
            QCOMPARE(selectedGymStored(), QString("1"));
        }
        // The token is asked about only when the failure says nothing of it.
        const bool asked = !backend->requests("check_user_auth_token").isEmpty();
        QCOMPARE(asked, status == 200 || status == 400);
    }

    // Each row answers with status 200 and a body that lacks something the operation needs, so it
    // is the reading of the reply that fails, not the transport.
    void laterFailuresKeepTheSession_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("events") << "gym_events" << QByteArray("{}");
        // The id must be a JSON number that is whole and fits qint64. This row and the next three
        // break that in turn: text, a fraction, a value far too large, and 2^63, which is one more
        // than the largest qint64, 9223372036854775807.
        QTest::newRow("event id as text") << "create_new_event" << QByteArray(R"({"data":{"event_id":"12"}})");
        QTest::newRow("event id fraction") << "create_new_event" << QByteArray(R"({"data":{"event_id":12.5}})");
        QTest::newRow("event id beyond qint64") << "create_new_event" << QByteArray(R"({"data":{"event_id":1e300}})");
        QTest::newRow("event id of 2^63")
            << "duplicate_last_event" << QByteArray(R"({"data":{"event_id":9223372036854775808,"name":"Cup"}})");
        QTest::newRow("duplicate without name") << "duplicate_last_event" << QByteArray(R"({"data":{"event_id":12}})");
        QTest::newRow("gym read") << "get_gym" << QByteArray(R"({"data":[]})");
        QTest::newRow("gym add without id") << "add_new_gym" << QByteArray(R"({"data":{}})");
        // A missing "success" is an unreadable reply and leads to the error state. It differs from
        // "success":"false", which refusedGymChanges expects to leave the page alone.
        QTest::newRow("gym save") << "save_gym" << QByteArray(R"({"msg":"no success key"})");
        QTest::newRow("gym delete") << "delete_gym" << QByteArray(R"({"success":1})");
    }
    void laterFailuresKeepTheSession() {
        QFETCH(QString, operation);
        QFETCH(QByteArray, body);
        loadHome();
        backend->setReply(operation, rawReply(200, body));
        const GymInput input{"Boulder Hall", "", "", "", "0.0, 0.0"};
        // Picks the call that sends the row's operation. The final branch takes whatever is left
        // as a delete, so a row for a new operation needs a branch of its own.
        if (operation == "gym_events")
            awaitTask(home->getSelectedGymEventsList("2"));
        else if (operation == "create_new_event")
            awaitTask(home->addBlankEvent());
        else if (operation == "duplicate_last_event")
            awaitTask(home->duplicateLastEvent());
        else if (operation == "get_gym")
            QCOMPARE(awaitTask(home->getGymData("1")), std::nullopt);
        else if (operation == "add_new_gym")
            awaitTask(home->addNewGym(input));
        else if (operation == "save_gym")
            awaitTask(home->updateGym("1", input));
        else
            awaitTask(home->deleteGym("1"));
        // Only the last state is compared, because some operations publish the loading view before
        // the error.
        QCOMPARE(published.last(), QString("error"));
        QCOMPARE(home->as<HomePageErrorState>()->errorMessage, QString("We are sorry,\n our server is not responding"));
        // This is the difference from a failed first load: once the home has been loaded, a bad
        // reply shows the error but does not sign the user out.
        QVERIFY(auth->is<LoggedInState>());
    }

    void eventsAreCreatedInTheStoredGym() {
        loadHome();
        // Changed behind the cubit's back while the page still shows gym 1. The request below must
        // carry 2, which shows that the gym is read from the store at the time of the call.
        storage->values.insert("selectedGym", "2");
        backend->setJson("create_new_event", {{"success", "true"}, {"data", QJsonObject{{"event_id", 12}}}});
        awaitTask(home->addBlankEvent());
        const auto created = backend->requests("create_new_event");
        QCOMPARE(created.size(), 1);
        QCOMPARE(created[0].fieldNames(), QStringList({"token", "user_id", "gym_id"}));
        QCOMPARE(created[0].field("gym_id"), QString("2"));
        // The loading view shows at once, then the fresh home state.
        QCOMPARE(published.first(), QString("initial"));
        // The awaited call ends before its reload does, so the loaded state has to be waited for.
        QTRY_COMPARE(published.last(), QString("loaded"));
        QCOMPARE(loaded().selectedGymController->text(), QString("2"));

        backend->setJson("duplicate_last_event",
                         {{"data", QJsonObject{{"event_id", 13}, {"name", "Spring Cup (copy)"}}}});
        awaitTask(home->duplicateLastEvent());
        QCOMPARE(backend->requests("duplicate_last_event").size(), 1);
        QTRY_VERIFY(home->is<HomePageLoadedState>());
    }

    void gymEdits() {
        loadHome();
        // Letters outside ASCII check that the form fields carry the text unchanged to the
        // backend.
        const GymInput typed{"Sala Șef", "Str. Lungă 3", "Cluj", "RO", "46.77, 23.59"};

        // The new gym is stored as the choice without waiting, and the store
        // runs its calls in order: the reload must read the new choice.
        backend->setJson("add_new_gym", {{"success", "true"}, {"data", QJsonObject{{"gym_id", "2"}}}});
        QVERIFY(awaitTask(home->addNewGym(typed)).done());
        const auto added = backend->requests("add_new_gym");
        QCOMPARE(added[0].fieldNames(),
                 QStringList({"token", "user_id", "name", "address", "city", "country", "location"}));
        QCOMPARE(added[0].field("name"), QString("Sala Șef"));
        QCOMPARE(added[0].field("location"), QString("46.77, 23.59"));
        QTRY_VERIFY(home->is<HomePageLoadedState>());
        QCOMPARE(loaded().selectedGymController->text(), QString("2")); // opens on the new gym
        QCOMPARE(backend->requests("gym_events").last().field("gym_id"), QString("2"));

        backend->setJson("save_gym", {{"success", "true"}});
        QVERIFY(awaitTask(home->updateGym("2", typed)).done());
        const auto saved = backend->requests("save_gym");
        QCOMPARE(saved[0].fieldNames(),
                 QStringList({"token", "user_id", "gym_id", "name", "address", "city", "country", "location"}));
        QCOMPARE(saved[0].field("gym_id"), QString("2"));
        QTRY_VERIFY(home->is<HomePageLoadedState>());

        backend->setJson("delete_gym", {{"success", "true"}});
        // The scripted my_gyms reply still lists gym 2 after this. The choice of gym 1 below
        // therefore comes from the stored choice being dropped on deletion, not from gym 2 missing
        // in the list.
        QVERIFY(awaitTask(home->deleteGym("2")).done());
        QCOMPARE(backend->requests("delete_gym")[0].field("gym_id"), QString("2"));
        QTRY_VERIFY(home->is<HomePageLoadedState>());
        QCOMPARE(loaded().selectedGymController->text(), QString("1")); // first remaining gym
    }

    // A refusal is not a success: the page stays as it is, without a reload
    // that would throw away what the user typed, and the screen is told,
    // with the reply's "msg" when it has one.
    void refusedGymChanges_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<QString>("said");
        const QJsonObject saying{{"success", "false"}, {"msg", "Latitude out of range."}};
        const QJsonObject silent{{"success", "false"}};
        QTest::newRow("save") << "save_gym" << saying << "Latitude out of range.";
        QTest::newRow("add") << "add_new_gym" << saying << "Latitude out of range.";
        QTest::newRow("delete") << "delete_gym" << saying << "Latitude out of range.";
        QTest::newRow("save, no msg") << "save_gym" << silent << "";
        QTest::newRow("add, no msg") << "add_new_gym" << silent << "";
        QTest::newRow("delete, no msg") << "delete_gym" << silent << "";
    }
    void refusedGymChanges() {
        QFETCH(QString, operation);
        QFETCH(QJsonObject, reply);
        QFETCH(QString, said);
        loadHome();
        backend->setJson(operation, reply);
        const GymInput typed{"Boulder Hall", "", "", "", "-91, 200"};
        ChangeResult outcome;
        if (operation == "save_gym")
            outcome = awaitTask(home->updateGym("1", typed));
        else if (operation == "add_new_gym")
            outcome = awaitTask(home->addNewGym(typed));
        else
            outcome = awaitTask(home->deleteGym("1"));
        QCOMPARE(outcome.outcome, ChangeOutcome::refused);
        QCOMPARE(outcome.reason, said);
        QCOMPARE(backend->requests(operation).size(), 1);
        QVERIFY(published.isEmpty());
        QVERIFY(backend->requests("my_gyms").isEmpty());
        QTest::qWait(20); // nothing forgotten in the store either
        QCOMPARE(selectedGymStored(), QString("1"));
    }

    void choosingAGym() {
        loadHome();
        // A copy, not a reference: setSelectedGym replaces the state, and the old input and events
        // are compared with the new ones afterwards.
        const auto before = loaded();
        home->setSelectedGym("2");
        QCOMPARE(loaded().selectedGymController->text(), QString("2"));
        QVERIFY(loaded().selectedGymController != before.selectedGymController);
        QCOMPARE(loaded().events, before.events); // events follow with the next call
        // The page switches at once, while the write to the store finishes later.
        QTRY_COMPARE(selectedGymStored(), QString("2"));

        backend->setJson("gym_events", list({eventJson("20", "Crag Open")}));
        // Choosing a gym makes a new input object, but refreshing the events must keep the one in
        // place, so the pointer itself is compared.
        const auto controller = loaded().selectedGymController;
        awaitTask(home->getSelectedGymEventsList("2"));
        QCOMPARE(loaded().events.size(), 1);
        QCOMPARE(loaded().selectedGymController, controller); // the same input object

        // Every loaded state carries new editor inputs, so it is never equal to the last.
        published.clear();
        home->clearTextFields();
        QCOMPARE(published, QStringList{"loaded"});
    }

    void changePassword_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("message");
        QTest::newRow("changed") << QByteArray(R"({"success":"true"})") << true << "";
        QTest::newRow("refused") << QByteArray(R"({"success":"false","msg":"Old password is wrong"})") << false
                                 << "Old password is wrong";
        // Only the text "true" counts as success. The JSON boolean is taken as not changed, and
        // with no "msg" in the reply the message stays empty.
        QTest::newRow("success as JSON true") << QByteArray(R"({"success":true})") << false << "";
    }
    void changePassword() {
        QFETCH(QByteArray, body);
        QFETCH(bool, changed);
        QFETCH(QString, message);
        loadHome();
        backend->setReply("change_password", rawReply(200, body));
        const PasswordChange answer = awaitTask(home->changePassword("old-pw", "new-pw"));
        QCOMPARE(answer.changed, changed);
        QCOMPARE(answer.message, message);
        const auto sent = backend->requests("change_password");
        // The user id comes before the token here, the reverse of the gym and event requests. The
        // lists are compared in order, so swapping the two fails the test.
        QCOMPARE(sent[0].fieldNames(), QStringList({"user_id", "token", "old_password", "new_password"}));
        QCOMPARE(sent[0].field("new_password"), QString("new-pw"));
    }

    // Unlike the gym and event operations, which turn a failure into the error state, a failed
    // password request is thrown to whoever awaits it.
    void changePasswordRequestFailureReachesTheCaller() {
        loadHome();
        backend->setReply("change_password", rawReply(500, "{}"));
        try {
            awaitTask(home->changePassword("a", "b"));
            QFAIL("a failed request must reach the caller");
        } catch (const BackendError& error) {
            QCOMPARE(error.toString(), QString("Exception: Server error"));
        }
    }

    void replyAfterTheScreenClosedLandsOnALiveHolder() {
        TestBackend::Reply slow = rawReply(200, jsonBody(list({gym("1", "Boulder Hall")})));
        // The delay keeps the first reply outstanding while the test lets go of the cubit below.
        slow.headDelayMs = 300;
        backend->setReply("my_gyms", slow);
        // QPointer doesn't own the cubit and turns null when it is destroyed, so it can watch the
        // lifetime without prolonging it.
        QPointer<HomePageCubit> watched = home.get();
        home->fetchData();
        home.reset(); // the screen that owned it is gone
        // Still alive after the test's own reference is gone, so the pending load must be holding
        // it.
        QVERIFY(watched);
        QTRY_VERIFY_WITH_TIMEOUT(!watched, 5000); // finished its work, then went
        // The events request follows the gym list, so its presence shows that the load went on
        // after the reset instead of stopping at the late reply.
        QCOMPARE(backend->requests("gym_events").size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestHomePageCubit)
#include "test_home_page_cubit.moc"
