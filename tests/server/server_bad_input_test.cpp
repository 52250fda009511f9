// Bad input: missing fields, malformed identifiers, hostile and long texts,
// bad uploads. Each gets a clear refusal and changes nothing; accepted text
// is stored verbatim.
#include "server_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QScopeGuard>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTest>
#include <QUrl>

#ifndef Q_MOC_RUN // moc cannot read the C++20 concepts of the server's headers
#include "http_server.h"
#endif

#include <memory>
#include <vector>

class ServerBadInputTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ServerFixture> f;
    Account owner;
    // Ids kept as text, ready to go out as form fields. initTestCase fills them once, and the
    // field builders and readBack depend on them from then on.
    QString gym, event, category, route, milestone;

    QString state() {
        return f->fingerprint({"SELECT name, address, city, country, latitude, longitude FROM gyms ORDER BY id",
                               "SELECT name, description, url, start_date, end_date FROM events ORDER BY id",
                               "SELECT name, description, fee, seats FROM categories ORDER BY id",
                               "SELECT name, points, points_when_flashed FROM routes ORDER BY id",
                               "SELECT name, parameter FROM milestones ORDER BY id"});
    }
    Fields eventFields(const QString& key, const QString& value) {
        Fields fl = {{"id", event},
                     {"name", "Cup"},
                     {"gym_id", gym},
                     {"gym", ""},
                     {"address", ""},
                     {"city", ""},
                     {"country", ""},
                     {"location", ""},
                     {"start_date", "2030-01-01 10:00"},
                     {"end_date", "2030-01-01 12:00"},
                     {"url", ""},
                     {"description", ""},
                     {"terms_and_conditions", ""},
                     {"badge", ""},
                     {"scoring_type", ""},
                     {"requires_checkin", "0"}};
        for (auto& [k, v] : fl)
            if (k == key)
                v = value;
        return fl;
    }
    Fields gymFields(const QString& key, const QString& value) {
        Fields fl = {{"gym_id", gym}, {"name", "G"},    {"address", "A"},
                     {"city", "C"},   {"country", "R"}, {"location", "1,2"}};
        for (auto& [k, v] : fl)
            if (k == key)
                v = value;
        return fl;
    }
    Fields routeFields(const QString& key, const QString& value) {
        Fields fl = {{"id", route},      {"event_id", event},     {"name", "R"},
                     {"difficulty", ""}, {"color_name", "Red"},   {"v_scale", ""},
                     {"font_scale", ""}, {"points", "10"},        {"points_when_flashed", "12"},
                     {"picture", ""},    {"categories", category}};
        for (auto& [k, v] : fl)
            if (k == key)
                v = value;
        return fl;
    }
    Fields categoryFields(const QString& key, const QString& value) {
        Fields fl = {{"id", category}, {"name", "C"},  {"description", "D"}, {"fee", "1"},
                     {"id", category}, {"seats", "5"}, {"event_id", event}};
        for (auto& [k, v] : fl)
            if (k == key)
                v = value;
        return fl;
    }
    Fields milestoneFields(const QString& key, const QString& value) {
        Fields fl = {{"milestone_id", milestone}, {"milestone_type_id", "1"}, {"name", "M"}, {"parameter", "5"}};
        for (auto& [k, v] : fl)
            if (k == key)
                v = value;
        return fl;
    }
    Fields fieldsFor(const QString& op, const QString& key, const QString& value) {
        if (op == "save_event")
            return eventFields(key, value);
        if (op == "save_gym")
            return gymFields(key, value);
        if (op == "save_route")
            return routeFields(key, value);
        if (op == "save_category")
            return categoryFields(key, value);
        return milestoneFields(key, value);
    }
    // Reads back the stored text of a saved field.
    QString readBack(const QString& op, const QString& key) {
        if (op == "save_gym")
            return f->postAs(owner, "get_gym", {{"gym_id", gym}})
                .json["data"]
                .toObject()[key == "address" ? "adress" : key]
                .toString();
        if (op == "save_event")
            return f->postAs(owner, "get_event_full", {{"event_id", event}}).json["data"].toObject()[key].toString();
        if (op == "save_route")
            return f->postAs(owner, "get_routes", {{"event_id", event}})
                .json["data"]
                .toArray()[0]
                .toObject()[key]
                .toString();
        if (op == "save_category")
            return f->postAs(owner, "get_categories", {{"event_id", event}})
                .json["data"]
                .toArray()[0]
                .toObject()[key]
                .toString();
        return f->postAs(owner, "get_milestones", {{"event_id", event}})
            .json["data"]
            .toArray()[0]
            .toObject()[key]
            .toString();
    }

private slots:
    // The order follows the ids: the event needs the gym's id, and the category, route and
    // milestone need the event's.
    void initTestCase() {
        f = std::make_unique<ServerFixture>();
        owner = f->account("owner@example.com");
        gym = f->postAs(owner, "add_new_gym",
                        {{"name", "G"}, {"address", ""}, {"city", ""}, {"country", ""}, {"location", "1,2"}})
                  .json["data"]
                  .toObject()["gym_id"]
                  .toString();
        // event_id arrives as a JSON number, unlike the gym's id. toString() on a number gives an
        // empty string, so it is read as an integer and then turned into text.
        event = QString::number(
            f->postAs(owner, "create_new_event", {{"gym_id", gym}}).json["data"].toObject()["event_id"].toInteger());
        category = f->postAs(owner, "add_category", {{"event_id", event}}).json["data"].toObject()["id"].toString();
        route = f->postAs(owner, "add_route", {{"event_id", event}}).json["data"].toObject()["id"].toString();
        milestone = f->postAs(owner, "add_milestone", {{"event_id", event}}).json["data"].toObject()["id"].toString();
    }
    // Destroying the fixture stops the server and joins its thread while the test object still
    // exists.
    void cleanupTestCase() { f.reset(); }

    void textStoredVerbatim_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        // These values cover SQL quoting in both styles, LIKE wildcards with a backslash, text
        // outside ASCII including a joined emoji, and outer blanks. The last one must come back
        // with its blanks, so the server may not trim names before storing them.
        const QStringList hostile = {"Robert'); DROP TABLE gyms;--", "\" OR 1=1 --", "100% _wild_ \\ back",
                                     QString::fromUtf8("Émilie 登山 🧗‍♀️"), "  padded  "};
        const QList<QPair<QString, QString>> fields = {
            {"save_gym", "name"},   {"save_gym", "address"},       {"save_gym", "city"},
            {"save_event", "name"}, {"save_event", "description"}, {"save_event", "url"},
            {"save_route", "name"}, {"save_category", "name"},     {"save_milestone", "name"}};
        // Nine fields times five values give 45 rows. They are named by position, such as
        // "save_gym.name #0", which keeps the difficult text itself out of the row names.
        for (const auto& [op, field] : fields)
            for (int i = 0; i < hostile.size(); ++i)
                QTest::newRow(qPrintable(QStringLiteral("%1.%2 #%3").arg(op, field).arg(i)))
                    << op << field << hostile[i];
        // A description may hold line breaks and tabs, and "\r\n" must not be turned into "\n" on
        // the way in or out.
        QTest::newRow("multi-line description") << "save_event"
                                                << "description"
                                                << "one\ntwo\r\n\tthree";
    }
    void textStoredVerbatim() {
        QFETCH(QString, operation);
        QFETCH(QString, field);
        QFETCH(QString, value);
        // Each save sends the whole form, so it also puts the record's other fields back to their
        // defaults. A value from an earlier row therefore does not linger in a neighbouring field.
        Reply r = f->postAs(owner, operation, fieldsFor(operation, field, value));
        QCOMPARE(r.text("success"), "true");
        QCOMPARE(readBack(operation, field), value);
        // Had the DROP TABLE text been run as SQL, this query could no longer return the one gym.
        QCOMPARE(f->scalar("SELECT count(*) FROM gyms"), "1");
    }

    // Each row spoils one field of an otherwise valid save.
    void refusedValues_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        const QString longName = QString(201, 'n');
        QTest::newRow("gym name too long") << "save_gym"
                                           << "name" << longName;
        // Blanks alone do not count as a name, although blanks around a real name are kept by
        // textStoredVerbatim.
        QTest::newRow("gym name blank") << "save_gym"
                                        << "name"
                                        << "   ";
        QTest::newRow("location without comma") << "save_gym"
                                                << "location"
                                                << "46.77";
        QTest::newRow("location not numbers") << "save_gym"
                                              << "location"
                                              << "north,east";
        // The first number is the latitude, which ends at 90, so 91 is refused even though both
        // parts are proper numbers.
        QTest::newRow("location out of range") << "save_gym"
                                               << "location"
                                               << "91,10";
        QTest::newRow("location three parts") << "save_gym"
                                              << "location"
                                              << "1,2,3";
        QTest::newRow("control character") << "save_gym"
                                           << "city" << QString("a\x01b");
        QTest::newRow("event name too long") << "save_event"
                                             << "name" << longName;
        QTest::newRow("description too long") << "save_event"
                                              << "description" << QString(20001, 'd');
        QTest::newRow("date not a date") << "save_event"
                                         << "start_date"
                                         << "tomorrow";
        // This has the right shape but names no real day. A check of the pattern alone would let
        // it through, as would a parser that rolls over into March.
        QTest::newRow("date 31 February") << "save_event"
                                          << "start_date"
                                          << "2030-02-31 10:00";
        // Seen from a folder inside uploads, this path leads to the fixture's own database file.
        QTest::newRow("unknown badge") << "save_event"
                                       << "badge"
                                       << "../../topout.sqlite3";
        QTest::newRow("unknown scoring") << "save_event"
                                         << "scoring_type"
                                         << "speed";
        QTest::newRow("check-in not 0/1") << "save_event"
                                          << "requires_checkin"
                                          << "yes";
        // A lenient conversion would stop at the semicolon and read 10; the whole text has to be a
        // number.
        QTest::newRow("points not a number") << "save_route"
                                             << "points"
                                             << "10; DELETE FROM routes";
        QTest::newRow("negative points") << "save_route"
                                         << "points_when_flashed"
                                         << "-5";
        QTest::newRow("unknown colour") << "save_route"
                                        << "color_name"
                                        << "Ultraviolet";
        QTest::newRow("categories garbage") << "save_route"
                                            << "categories"
                                            << "1 OR 1=1";
        QTest::newRow("seats not a number") << "save_category"
                                            << "seats"
                                            << "many";
        // The cap belongs to this field: categoryFees accepts the same 1000000 as a fee.
        QTest::newRow("parameter over cap") << "save_milestone"
                                            << "parameter"
                                            << "1000000";
        QTest::newRow("unknown rule") << "save_milestone"
                                      << "milestone_type_id"
                                      << "9";
    }
    // A save with a bad value is still answered with status 200. The refusal lies in success being
    // "false" together with a msg that can be shown to the user, unlike the 4xx answers in
    // malformedRequests.
    void refusedValues() {
        QFETCH(QString, operation);
        QFETCH(QString, field);
        QFETCH(QString, value);
        const QString before = state();
        Reply r = f->postAs(owner, operation, fieldsFor(operation, field, value));
        QCOMPARE(r.status, 200);
        QCOMPARE(r.text("success"), "false");
        QVERIFY(!r.text("msg").isEmpty());
        QCOMPARE(state(), before);
    }

    // A category's entry fee is an amount of 0 or more, with "." or "," and
    // up to two decimals, stored as typed; an empty fee is taken as before.
    // Anything else is refused with the reason and changes nothing.
    void categoryFees_data() {
        QTest::addColumn<QString>("fee");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("whole") << "60" << true;
        QTest::newRow("zero") << "0" << true;
        QTest::newRow("one decimal") << "12.5" << true;
        QTest::newRow("two decimals") << "12.50" << true;
        QTest::newRow("decimal comma") << "12,50" << true;
        // "05" has to be read back as "05"; turning it into a number and back would give "5".
        QTest::newRow("leading zero") << "05" << true;
        QTest::newRow("large") << "1000000" << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("letters") << "abc" << false;
        QTest::newRow("negative") << "-5" << false;
        QTest::newRow("plus sign") << "+5" << false;
        QTest::newRow("three decimals") << "12.505" << false;
        QTest::newRow("mark without decimals") << "12." << false;
        QTest::newRow("decimals without units") << ".5" << false;
        // Grouping marks are not understood: with both "." and "," present the text is refused and
        // not guessed at.
        QTest::newRow("two marks") << "1.000,50" << false;
        QTest::newRow("currency") << "25 lei" << false;
        QTest::newRow("currency sign") << "€25" << false;
        QTest::newRow("blank") << " " << false;
        QTest::newRow("padded") << " 25" << false;
        // General number parsers commonly accept this form and the "NaN" below, so the check has
        // to look at the characters and not just at whether a conversion succeeds.
        QTest::newRow("exponent") << "1e3" << false;
        QTest::newRow("not a number") << "NaN" << false;
        QTest::newRow("SQL") << "1; DELETE FROM categories" << false;
    }
    void categoryFees() {
        QFETCH(QString, fee);
        QFETCH(bool, accepted);
        // Stores a known fee first. No row uses "7", so an accepted fee that reads back correctly
        // must have been written by the second save and cannot be left over from the row before.
        QVERIFY(f->postAs(owner, "save_category", categoryFields("fee", "7")).text("success") == "true");
        const QString before = state();
        Reply r = f->postAs(owner, "save_category", categoryFields("fee", fee));
        QCOMPARE(r.status, 200);
        if (accepted) {
            QCOMPARE(r.text("success"), "true");
            QCOMPARE(readBack("save_category", "fee"), fee);
        } else {
            QCOMPARE(r.text("success"), "false");
            // The exact wording is compared, so a change to the server's message has to be made
            // here too.
            QCOMPARE(r.text("msg"), "Fee must be an amount of 0 or more, such as 25 or 12.50.");
            QCOMPARE(state(), before);
        }
    }

    void malformedRequests_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<Fields>("fields");
        QTest::addColumn<int>("status");
        QTest::newRow("missing event_id") << "get_routes" << Fields{} << 400;
        QTest::newRow("missing name") << "add_new_gym"
                                      << Fields{{"address", ""}, {"city", ""}, {"country", ""}, {"location", "1,2"}}
                                      << 400;
        QTest::newRow("id not a number") << "get_gym" << Fields{{"gym_id", "1 OR 1=1"}} << 400;
        QTest::newRow("id negative") << "get_event_summary" << Fields{{"event_id", "-1"}} << 400;
        QTest::newRow("id empty") << "get_categories" << Fields{{"event_id", ""}} << 400;
        QTest::newRow("id huge") << "get_milestones" << Fields{{"event_id", "99999999999999999999999"}} << 400;
        QTest::newRow("unknown id") << "get_event_full" << Fields{{"event_id", "987654"}} << 403;
        QTest::newRow("add gym bad location")
            << "add_new_gym" << Fields{{"name", "X"}, {"address", ""}, {"city", ""}, {"country", ""}, {"location", "x"}}
            << 400;
        QTest::newRow("card entry, participant id not a number")
            << "log_route"
            << Fields{{"event_id", event}, {"participant_id", "7 OR 1=1"}, {"route_id", route}, {"status", "flashed"}}
            << 400;
        QTest::newRow("registration without phone")
            << "register_participant"
            << Fields{{"event_id", event}, {"category_id", category}, {"name", "Ana"}, {"email", "ana@example.com"}}
            << 400;
        QTest::newRow("change record, after_id not a number")
            << "get_event_changes" << Fields{{"event_id", event}, {"after_id", "1 OR 1=1"}} << 400;
        QTest::newRow("change record, after_id negative")
            << "get_event_changes" << Fields{{"event_id", event}, {"after_id", "-1"}} << 400;
        QTest::newRow("unknown operation") << "drop_everything" << Fields{} << 404;
    }
    void malformedRequests() {
        QFETCH(QString, operation);
        QFETCH(Fields, fields);
        QFETCH(int, status);
        const QString before = state();
        Reply r = f->postAs(owner, operation, fields);
        QCOMPARE(r.status, status);
        QCOMPARE(r.text("success"), "false");
        QVERIFY(r.contentType.startsWith("application/json"));
        QCOMPARE(state(), before);
    }

    void badUploads_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("content");
        const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a");
        QTest::newRow("too large") << "big.png" << (png + QByteArray(2 * 1024 * 1024, 'x'));
        QTest::newRow("not a picture") << "notes.png" << QByteArray("just some text, not an image");
        QTest::newRow("script with picture name") << "x.php.png" << QByteArray("<?php echo 1; ?>");
        QTest::newRow("empty") << "empty.png" << QByteArray();
    }
    void badUploads() {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, content);
        const QString kept = f->fingerprint({"SELECT folder, name FROM pictures ORDER BY folder, name"});
        Reply r = f->postAs(owner, "upload_event_image", {}, {{"eventImage", fileName, content}});
        QCOMPARE(r.status, 200);
        QCOMPARE(r.json["success"], QJsonValue(false));
        QVERIFY(!r.text("msg").isEmpty());
        QCOMPARE(r.json["data"].toArray().size(), 0);
        QCOMPARE(f->fingerprint({"SELECT folder, name FROM pictures ORDER BY folder, name"}), kept);
    }

    // Clients that send a request head promising a body and then nothing
    // (a flaky network, a broken script) must not lock others out. From one
    // address, 80 such connections with a limit of 64 an address: 64 are
    // taken in and wait for their body, the rest are refused at once. A valid
    // request from another address is answered while the 64 still wait
    // (before the read time-out drops them).
    void stalledClientsDoNotLockOthersOut() {
        f->http().setConnectionsPerAddress(64);
        const auto restore = qScopeGuard([&] { f->http().setConnectionsPerAddress(512); });
        const int port = QUrl(f->baseUrl()).port();
        const QList<QSslCertificate> ca = QSslCertificate::fromData(f->caPem());
        std::vector<std::unique_ptr<QSslSocket>> stalled;
        for (int i = 0; i < 80; ++i) {
            auto socket = std::make_unique<QSslSocket>();
            QSslConfiguration conf = socket->sslConfiguration();
            conf.setCaCertificates(ca);
            socket->setSslConfiguration(conf);
            QVERIFY(socket->bind(QHostAddress(QStringLiteral("127.0.0.2"))));
            socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), quint16(port));
            stalled.push_back(std::move(socket));
        }
        const QByteArray head = "POST /app/index.php/AdminApi/get_scoring_types HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                "Content-Type: multipart/form-data; boundary=b\r\nContent-Length: 100000\r\n\r\n";
        for (auto& socket : stalled) {
            QVERIFY(socket->waitForEncrypted(10000));
            socket->write(head);
            QVERIFY(socket->waitForBytesWritten(10000));
        }
        const auto refused = [&] {
            int n = 0;
            for (auto& socket : stalled)
                n += socket->peek(64).contains(" 503 ") ? 1 : 0;
            return n;
        };
        QTRY_COMPARE_WITH_TIMEOUT(refused(), 16, 4000);

        QElapsedTimer timer;
        timer.start();
        const Reply valid = f->postAs(owner, "get_scoring_types");
        qInfo("a valid request with 64 stalled connections open took %lld ms", timer.elapsed());
        QCOMPARE(valid.status, 200);
        int waiting = 0;
        for (auto& socket : stalled)
            waiting += socket->state() == QAbstractSocket::ConnectedState && socket->bytesAvailable() == 0 ? 1 : 0;
        QCOMPARE(waiting, 64);
    }

    void uploadNamesAreOurs() {
        const QByteArray gif = "GIF89a" + QByteArray(50, '\0');
        for (const char* name : {"../../evil.gif", "..\\..\\evil.gif", ".hidden.gif", "a/b/c.gif"}) {
            Reply r = f->postAs(owner, "upload_event_image", {}, {{"eventImage", name, gif}});
            QCOMPARE(r.json["success"], QJsonValue(true));
            const QString stored = r.json["data"].toArray()[0].toString();
            QVERIFY2(QRegularExpression("^ev_[0-9a-f]{24}\\.gif$").match(stored).hasMatch(), qPrintable(stored));
            QCOMPARE(f->get("/app/uploads/events/" + stored).raw, gif);
        }
        QVERIFY(!QFile::exists(f->dataDir() + "/evil.gif"));
        QVERIFY(!QFile::exists(f->dataDir() + "/uploads/evil.gif"));
        // The picture folder serves only plain names inside it.
        QCOMPARE(f->get("/app/uploads/events/..%2F..%2Ftopout.sqlite3").status, 404);
        QCOMPARE(f->get("/app/uploads/events/.hidden").status, 404);
        QCOMPARE(f->get("/app/uploads/other/default_badge.png").status, 404);
    }
};

QTEST_GUILESS_MAIN(ServerBadInputTest)
#include "server_bad_input_test.moc"
