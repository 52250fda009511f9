// Reading the shared records strictly, and writing them back.
#include "BO/category.h"
#include "BO/dates.h"
#include "BO/event_details.h"
#include "BO/gym.h"
#include "BO/gym_event.h"
#include "BO/judge_code.h"
#include "BO/milestone.h"
#include "BO/milestone_type.h"
#include "BO/user.h"
#include "app_locale.h"
#include "network/network_errors.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {
// Malformed text, or JSON that is not an object, comes back as an empty object and raises nothing.
// A typo in a literal therefore shows up later as missing keys.
QJsonObject parse(const char* json) {
    return QJsonDocument::fromJson(json).object();
}

// A valid summary that the event tests read whole or spoil one key at a time. The gaps are
// deliberate: the second category has no participant_count and the second route no route_count, so
// reading it exercises both defaults. One date has seconds and the other has none, and both forms
// must be accepted.
QJsonObject eventSummary() {
    return QJsonObject{
        {"name", "Boulder Cup"},
        {"start_date", "2024-06-01 09:00:00"},
        {"end_date", "2024-06-02 18:30"},
        {"requires_checkin", "1"},
        {"published", "0"},
        {"scoring_type", "2"},
        {"scoring_type_name", "Points"},
        {"categories", QJsonArray{QJsonObject{{"category_name", "Women"}, {"participant_count", "12"}},
                                  QJsonObject{{"category_name", "Men"}}}},
        {"routes", QJsonArray{QJsonObject{{"color", "red"}, {"route_count", "5"}}, QJsonObject{{"color", "blue"}}}}};
}
} // namespace

class TestRecords : public QObject {
    Q_OBJECT
private slots:
    void dates() {
        const QDateTime read = readDate("2024-05-01 18:30:00");
        QCOMPARE(read, QDateTime(QDate(2024, 5, 1), QTime(18, 30)));
        QVERIFY(!readDate("01.05.2024").isValid());
        QVERIFY(!readDate("2024-05-01").isValid());
        const QDateTime value(QDate(2024, 5, 1), QTime(9, 5));
        QCOMPARE(writeDate(value, roDateFormat), QString("01.05.2024 09:05"));
        QCOMPARE(writeDate(value), QString("2024-05-01 09:05"));
        // What the user reads: one form, whatever the backend wrote after
        // the minutes, and a text that is no date as it came.
        QCOMPARE(shownDate("2024-05-01 09:05:00"), QString("01.05.2024 09:05"));
        QCOMPARE(shownDate("2024-05-01 09:05"), QString("01.05.2024 09:05"));
        QCOMPARE(shownDate("soon"), QString("soon"));
        QCOMPARE(shownDate(""), QString());
    }

    void localeAlwaysResolvesToBritishEnglish() {
        // With a single supported locale there is no other to pick, so even "C", which has no
        // matching language, must end at en_GB.
        const QList<QLocale> supported{globalLocale()};
        for (const char* name : {"de_DE", "fr_FR", "en_US", "en_GB", "C"})
            QCOMPARE(resolveLocale(QLocale(name), supported), QLocale("en_GB"));
    }

    // Rows that expect a failure still need values for the coordinates, but gymLocation returns
    // before it looks at them.
    void gymLocation_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        // An absent location and a null one both mean 0, 0. Once there is text, it has to parse or
        // the whole gym is refused.
        QTest::newRow("absent") << QByteArray(R"({"id":"3"})") << true << 0.0 << 0.0;
        QTest::newRow("null") << QByteArray(R"({"id":"3","location":null})") << true << 0.0 << 0.0;
        QTest::newRow("blank after comma")
            << QByteArray(R"({"id":"3","location":"46.77, 23.59"})") << true << 46.77 << 23.59;
        // The pieces after the second are dropped: "-1.5,2.25,9" gives latitude -1.5 and longitude
        // 2.25.
        QTest::newRow("extra pieces ignored")
            << QByteArray(R"({"id":"3","location":"-1.5,2.25,9"})") << true << -1.5 << 2.25;
        QTest::newRow("no comma") << QByteArray(R"({"id":"3","location":"46.77"})") << false << 0.0 << 0.0;
        QTest::newRow("not a number") << QByteArray(R"({"id":"3","location":"north,23"})") << false << 0.0 << 0.0;
        // These two rows carry no location, which is valid in itself, so the error can come from
        // nothing but the number standing where text is required.
        QTest::newRow("numeric id") << QByteArray(R"({"id":7})") << false << 0.0 << 0.0;
        QTest::newRow("numeric name") << QByteArray(R"({"id":"3","name":5})") << false << 0.0 << 0.0;
    }
    void gymLocation() {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        const QJsonObject object = QJsonDocument::fromJson(json).object();
        if (!ok) {
            // The return below keeps a failing row from reaching the unguarded fromJson call,
            // whose exception would escape the test.
            QVERIFY_THROWS_EXCEPTION(FormatError, Gym::fromJson(object));
            return;
        }
        const Gym gym = Gym::fromJson(object);
        QCOMPARE(gym.id, QString("3"));
        // No row that passes has a name, so a missing name must read as empty and not fail.
        QCOMPARE(gym.name, QString());
        // QCOMPARE compares doubles with a relative tolerance, which shrinks to nothing at zero:
        // the rows expecting 0.0 need exactly zero.
        QCOMPARE(gym.latitude, latitude);
        QCOMPARE(gym.longitude, longitude);
    }

    // Unlike EventDetails, this record keeps its dates as plain text and does not check them, so
    // an end date of "x" is accepted. A missing url reads as empty, while a missing badge is an
    // error.
    void gymEvent() {
        const QJsonObject json{{"id", "9"},
                               {"event_name", "Night Boulder"},
                               {"start_date", "2024-06-01 09:00:00"},
                               {"end_date", "x"},
                               {"scoring_type", "1"},
                               {"published", "1"},
                               {"badge", "https://h/app/uploads/events/b.png"}};
        const GymEvent event = GymEvent::fromJson(json);
        QCOMPARE(event.startDate, QString("2024-06-01 09:00:00")); // kept as sent
        QCOMPARE(event.endDate, QString("x"));
        QCOMPARE(event.url, QString());
        // Each variant is a fresh copy of the valid object with one key changed, so the error can
        // be traced to that key.
        auto numericPublished = json;
        numericPublished["published"] = 1;
        QVERIFY_THROWS_EXCEPTION(FormatError, GymEvent::fromJson(numericPublished));
        auto noBadge = json;
        noBadge.remove("badge");
        QVERIFY_THROWS_EXCEPTION(FormatError, GymEvent::fromJson(noBadge));
    }

    // Reads the summary, checks the parsed values and defaults, then writes it and reads it back
    // by both routes.
    void eventDetailsReadAndWrite() {
        const EventDetails details = EventDetails::fromJson(eventSummary());
        QCOMPARE(details.startDate, QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
        QVERIFY(details.requiresCheckin);
        // The two missing counts have different defaults: "0" for a route, empty text for a
        // category. Both appear in the written form below, so changing either changes what other
        // readers get.
        QCOMPARE(details.routes[1].routeCount, QString("0"));
        QCOMPARE(details.categories[1].participantCount, QString());
        QCOMPARE(details.categories[0].categoryName, QString("Women"));

        // Others read this text (the check-in window's argument): keys in
        // their fixed order, seconds dropped, nested objects ordered too.
        const QString written = details.toJson().toText();
        // The whole text is compared because comparing objects would hide the order. QJsonObject
        // sorts its keys and would put "categories" ahead of "name", so the text cannot simply be
        // made from one.
        QCOMPARE(written,
                 QString(R"({"name":"Boulder Cup","start_date":"2024-06-01 09:00","end_date":"2024-06-02 18:30",)"
                         R"("requires_checkin":"1","published":"0",)"
                         R"("categories":[{"category_name":"Women","participant_count":"12"},)"
                         R"({"category_name":"Men","participant_count":""}],)"
                         R"("routes":[{"color":"red","route_count":"5"},{"color":"blue","route_count":"0"}],)"
                         R"("scoring_type":"2","scoring_type_name":"Points"})"));
        // Equality survives the dropped seconds because both dates in the summary fall on a full
        // minute. A start of 09:00:30 would come back as 09:00:00 and differ.
        QCOMPARE(EventDetails::fromJson(parse(written.toUtf8().constData())), details);
        QCOMPARE(EventDetails::fromJson(details.toJson().toObject()), details);
    }

    // The results' keys of the summary: absent (a backend before them) is
    // shown; "hidden until" reads its time; a written record that hides
    // them reads back, one that shows them writes the text of before.
    void eventDetailsResultsVisibility_data() {
        QTest::addColumn<QJsonValue>("visibility"); // undefined: absent
        QTest::addColumn<QJsonValue>("until");
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("readUntil");
        QTest::addColumn<bool>("hiddenAt9");  // 2024-06-01 09:00
        QTest::addColumn<bool>("hiddenAt11"); // 2024-06-01 11:00
        const QJsonValue absent(QJsonValue::Undefined);
        QTest::newRow("absent") << absent << absent << "shown"
                                << "" << false << false;
        QTest::newRow("shown") << QJsonValue("shown") << QJsonValue("") << "shown"
                               << "" << false << false;
        QTest::newRow("hidden") << QJsonValue("hidden") << QJsonValue("") << "hidden"
                                << "" << true << true;
        QTest::newRow("hidden until 10:00")
            << QJsonValue("hidden_until") << QJsonValue("2024-06-01 10:00") << "hidden_until"
            << "2024-06-01 10:00" << true << false;
        QTest::newRow("hidden until, no time") << QJsonValue("hidden_until") << QJsonValue("") << "hidden_until"
                                               << "" << true << true;
        QTest::newRow("an unknown value") << QJsonValue("sometimes") << QJsonValue("2024-06-01 10:00") << "shown"
                                          << "" << false << false;
    }
    void eventDetailsResultsVisibility() {
        QFETCH(QJsonValue, visibility);
        QFETCH(QJsonValue, until);
        QFETCH(QString, read);
        QFETCH(QString, readUntil);
        QFETCH(bool, hiddenAt9);
        QFETCH(bool, hiddenAt11);
        QJsonObject json = eventSummary();
        if (!visibility.isUndefined())
            json["results_visibility"] = visibility;
        if (!until.isUndefined())
            json["results_hidden_until"] = until;
        const EventDetails details = EventDetails::fromJson(json);
        QCOMPARE(details.resultsVisibility, read);
        QCOMPARE(writeDate(details.resultsHiddenUntil), readUntil);
        QCOMPARE(resultsHiddenAt(details, QDateTime(QDate(2024, 6, 1), QTime(9, 0))), hiddenAt9);
        QCOMPARE(resultsHiddenAt(details, QDateTime(QDate(2024, 6, 1), QTime(11, 0))), hiddenAt11);
        QCOMPARE(EventDetails::fromJson(details.toJson().toObject()), details);
        QCOMPARE(details.toJson().toText().contains("results_visibility"), read != "shown");
    }

    // A judge code as listed and as made: ids as texts or numbers, never a
    // code in the list.
    void judgeCodesRead() {
        const JudgeCode listed = JudgeCode::fromJson(QJsonObject{{"id", 3},
                                                                 {"name", "Judge 3"},
                                                                 {"created_at", "2025-03-01 09:00"},
                                                                 {"expires_at", "2025-03-02 18:00"},
                                                                 {"revoked", "1"}});
        QCOMPARE(listed, (JudgeCode{"3", "Judge 3", "2025-03-01 09:00", "2025-03-02 18:00", true}));
        QVERIFY(!JudgeCode::fromJson(QJsonObject{{"id", "4"}, {"name", "A"}, {"revoked", "0"}}).revoked);
        QVERIFY_THROWS_EXCEPTION(FormatError, JudgeCode::fromJson(QJsonObject{{"name", "A"}}));
        QVERIFY_THROWS_EXCEPTION(FormatError, JudgeCode::fromJson(QJsonObject{{"id", "4"}}));
        QJsonObject made{{"id", "5"}, {"name", "Judge 5"}, {"code", "c0de"}, {"link", "https://h/judge"}};
        made["link"] = made["link"].toString() + QChar('#') + "c0de";
        QCOMPARE(NewJudgeCode::fromJson(made).link, made["link"].toString());
        made.remove("link");
        QVERIFY_THROWS_EXCEPTION(FormatError, NewJudgeCode::fromJson(made));
    }

    // Each row replaces one key of eventSummary. The last column counts for rows that are
    // accepted.
    void eventDetailsRejects_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("requiresCheckin");
        // The number 1 is tolerated but reads as false, since the flag is set by the text "1". The
        // summary holds "1", so false proves that the replaced value was used. A numeric
        // "published" further down is an error instead.
        QTest::newRow("checkin number 1") << "requires_checkin" << QJsonValue(1) << true << false;
        QTest::newRow("checkin text 0") << "requires_checkin" << QJsonValue("0") << true << false;
        // Seconds may be left out, as the summary's end date shows, but the time of day may not.
        QTest::newRow("date without time") << "start_date" << QJsonValue("2024-06-01") << false << false;
        QTest::newRow("date dotted") << "end_date" << QJsonValue("01.06.2024 09:00") << false << false;
        QTest::newRow("published number") << "published" << QJsonValue(1) << false << false;
        QTest::newRow("routes not a list") << "routes" << QJsonValue("red") << false << false;
        QTest::newRow("route element not an object") << "routes" << QJsonValue(QJsonArray{1}) << false << false;
        // A missing count is accepted, a count of the wrong type is not.
        QTest::newRow("count not a string")
            << "categories" << QJsonValue(QJsonArray{QJsonObject{{"participant_count", 3}}}) << false << false;
    }
    void eventDetailsRejects() {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(bool, ok);
        QFETCH(bool, requiresCheckin);
        QJsonObject json = eventSummary();
        json[key] = value;
        if (!ok) {
            QVERIFY_THROWS_EXCEPTION(FormatError, EventDetails::fromJson(json));
            return;
        }
        QCOMPARE(EventDetails::fromJson(json).requiresCheckin, requiresCheckin);
    }

    void category() {
        const auto json = parse(R"({"id":"1","event_id":"4","name":"Open","description":"","fee":"10","seats":"50"})");
        const Category category = Category::fromJson(json);
        // Comparing objects ignores key order; the text comparison below is what pins it.
        QCOMPARE(category.toJson().toObject(), json);
        // Key order as read, and texts escaped by the JSON writer.
        Category quoted = category;
        // Holds a quote and a line break, the characters that would spoil the text if it were
        // joined together without escaping.
        quoted.description = "5\" \"boulders\"\n";
        QCOMPARE(quoted.toJson().toText(),
                 QString("{\"id\":\"1\",\"event_id\":\"4\",\"name\":\"Open\","
                         "\"description\":\"5\\\" \\\"boulders\\\"\\n\",\"fee\":\"10\",\"seats\":\"50\"}"));
        auto numericSeats = json;
        numericSeats["seats"] = 50;
        QVERIFY_THROWS_EXCEPTION(FormatError, Category::fromJson(numericSeats));
    }

    // A milestone's rule kind and parameter as the backend may send them;
    // an empty `parameter` means the reply fails.
    void milestoneReading_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("typeId");
        QTest::addColumn<QString>("parameter");
        // An empty key leaves the object untouched, so this row reads the milestone just as the
        // test spells it out.
        QTest::newRow("as sent") << "" << QJsonValue() << "2"
                                 << "5";
        // A null kind and a missing kind both read as an empty type id, whereas a number in its
        // place, in the last row, is an error.
        QTest::newRow("kind null") << "milestone_type_id" << QJsonValue(QJsonValue::Null) << ""
                                   << "5";
        QTest::newRow("kind missing") << "milestone_type_id" << QJsonValue(QJsonValue::Undefined) << ""
                                      << "5";
        // A numeric parameter becomes its text, so 25 reads as "25" and 2.5 as "2.5".
        QTest::newRow("parameter number") << "parameter" << QJsonValue(25) << "2"
                                          << "25";
        QTest::newRow("parameter decimal number") << "parameter" << QJsonValue(2.5) << "2"
                                                  << "2.5";
        // Null turns into the four-letter text "null", not into empty text.
        QTest::newRow("parameter null") << "parameter" << QJsonValue(QJsonValue::Null) << "2"
                                        << "null";
        // Whole numbers beyond qint64 are written as numbers, not cast to it.
        QTest::newRow("parameter beyond qint64") << "parameter" << QJsonValue(1e300) << "2"
                                                 << "1.0000000000000001e+300";
        QTest::newRow("parameter below qint64") << "parameter" << QJsonValue(-1e19) << "2"
                                                << "-1e+19";
        // From here on the rows fail: name, id and event_id must be present as text, and the empty
        // last column says so.
        QTest::newRow("name missing") << "name" << QJsonValue(QJsonValue::Undefined) << ""
                                      << "";
        QTest::newRow("id a number") << "id" << QJsonValue(7) << ""
                                     << "";
        QTest::newRow("event missing") << "event_id" << QJsonValue(QJsonValue::Undefined) << ""
                                       << "";
        QTest::newRow("kind a number") << "milestone_type_id" << QJsonValue(2) << ""
                                       << "";
    }
    void milestoneReading() {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(QString, typeId);
        QFETCH(QString, parameter);
        QJsonObject json =
            parse(R"({"id":"3","event_id":"1","milestone_type_id":"2","name":"Five tops","parameter":"5"})");
        // An undefined value stands for a missing key, so the key is taken out. The "as sent" row
        // holds a default QJsonValue, which is null and not undefined, and its empty key skips
        // both branches.
        if (value.isUndefined() && !key.isEmpty())
            json.remove(key);
        else if (!key.isEmpty())
            json[key] = value;
        if (parameter.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(FormatError, Milestone::fromJson(json));
            return;
        }
        const Milestone milestone = Milestone::fromJson(json);
        // No accepted row alters these three, so they must match the base object each time.
        QCOMPARE(milestone.id, QString("3"));
        QCOMPARE(milestone.eventId, QString("1"));
        QCOMPARE(milestone.name, QString("Five tops"));
        QCOMPARE(milestone.milestoneTypeId, typeId);
        QCOMPARE(milestone.parameter, parameter);
    }

    void milestoneWritingAndCopy() {
        const Milestone milestone{"3", "1", "", "Five \"tops\"", "5"};
        // Key order as read, and texts escaped by the JSON writer.
        QCOMPARE(milestone.toJson().toText(), QString("{\"id\":\"3\",\"event_id\":\"1\",\"milestone_type_id\":\"\","
                                                      "\"name\":\"Five \\\"tops\\\"\",\"parameter\":\"5\"}"));
        // The copy differs in the type id alone.
        const Milestone copy = milestone.copyWith("3");
        QCOMPARE(copy.milestoneTypeId, QString("3"));
        // An empty argument is a value to set, not a request to keep the old one: the type id goes
        // from "3" back to "" and equals the original again.
        QCOMPARE(copy.copyWith(""), milestone);
        QCOMPARE(milestone.milestoneTypeId, QString("")); // the original stays as it was

        const auto type = parse(R"({"id":"2","str_id":"tops","name":"ROUTES TOPPED"})");
        QCOMPARE(MilestoneType::fromJson(type).toJson().toText(),
                 QString(R"({"id":"2","str_id":"tops","name":"ROUTES TOPPED"})"));
        auto nameless = type;
        nameless.remove("name");
        QVERIFY_THROWS_EXCEPTION(FormatError, MilestoneType::fromJson(nameless));
        auto numericId = type;
        numericId["id"] = 2;
        QVERIFY_THROWS_EXCEPTION(FormatError, MilestoneType::fromJson(numericId));
        // The default is built in code, so its three texts are fixed here.
        QCOMPARE(MilestoneType::defaultType(), (MilestoneType{"1", "points", "POINTS SCORED"}));
    }

    // Covers the two forms of a user: the login reply, which is read leniently in places, and the
    // stored text, which must read back to an equal user.
    void userReadingAndStoredForm() {
        const User user =
            User::fromJson(parse(R"({"auth_token":"tok","user_id":5,"user_name":"   ","email":"a@b.c"})"));
        // A numeric id is turned into text, and a name of three spaces counts as blank, so the
        // e-mail takes its place.
        QCOMPARE(user.userId, QString("5"));
        QCOMPARE(user.userName, QString("a@b.c"));
        QCOMPARE(User::deserialize(user.serialize()), user);
        // The e-mail is not stored; where it was needed it has already become the name.
        QCOMPARE(user.serialize(), QString(R"({"auth_token":"tok","user_id":"5","user_name":"a@b.c"})"));

        const User named = User::fromJson(parse(R"({"auth_token":"t","user_name":"Ana"})"));
        QCOMPARE(named.userName, QString("Ana"));
        // A missing id becomes the text "null", so an emptiness test on userId would not notice
        // it.
        QCOMPARE(named.userId, QString("null"));
        // The token here is "t", so this looks for its value followed by a comma in the printable
        // form.
        QVERIFY(!named.toString().contains("t,"));

        QVERIFY_THROWS_EXCEPTION(FormatError, User::fromJson(parse(R"({"auth_token":1,"user_name":"A"})")));
        // An empty name with no e-mail to replace it is an error.
        QVERIFY_THROWS_EXCEPTION(FormatError, User::fromJson(parse(R"({"auth_token":"t","user_name":""})")));
        // Valid JSON, but an array where an object is needed.
        QVERIFY_THROWS_EXCEPTION(FormatError, User::deserialize("[1]"));

        // A blank e-mail standing in for a blank name: the stored form still reads back.
        const User blank = User::fromJson(parse(R"({"auth_token":"t","user_id":"5","user_name":" ","email":"  "})"));
        // The name had one space and the e-mail two, so the length tells which of them was taken.
        QCOMPARE(blank.userName, QString("  "));
        QCOMPARE(User::deserialize(blank.serialize()), blank);
    }
};

// Runs on a QCoreApplication, with no GUI. The moc include below is needed because the Q_OBJECT
// class is declared in a .cpp.
QTEST_GUILESS_MAIN(TestRecords)
#include "test_records.moc"
