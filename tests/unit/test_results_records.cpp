// Reading the results replies strictly: which keys may be missing, which
// must be text, and what the forms of the results operations send.
#include "await_task.h"
#include "cubits/dashboard/participant/milestone_progress.h"
#include "network/service/categories_page_service.h"
#include "network/service/milestones_reached_page_service.h"
#include "network/service/participant_detail_service.h"
#include "network/service/routes_page_service.h"
#include "network/service/standings_page_service.h"
#include "test_backend.h"

#include <QJsonArray>
#include <QtTest>

namespace {
// Checks how standings, milestone standings and participant details are read from JSON, and which
// form fields six results operations post. Each builder returns a fresh, complete reply, and most
// failing rows differ from it by one removed or replaced key. The data tables run such variants
// through reads(), which turns an exception into false. The last test scripts a TestBackend with
// the same builders, awaits every service call, and only then looks at the recorded requests.
QJsonObject standing() {
    return {{"ranking", "1"},
            {"user_id", "7"},
            {"participant_name", "Ana"},
            {"participant_email", "ana@crux.test"},
            {"participant_phone", "0711"},
            {"total_points_verbose", "1.200 pts"}};
}
// Built from standing() so the two shapes differ only by the total taken out and by the milestone
// id and time put in. The standingsEntry rows rely on that: each whole object reads as one record
// type and not as the other.
QJsonObject milestoneStanding() {
    QJsonObject json = standing();
    json.remove("total_points_verbose");
    json["milestone_id"] = "3";
    json["timestamp"] = "14.12.2026 10:15";
    return json;
}
// Numbers are given as text throughout, which is the form the strict readers accept.
QJsonObject routeDetail() {
    return {{"id", "5"},
            {"name", "Boulder 5"},
            {"color", "255,0,0"},
            {"color_name", "Red"},
            {"status", "flashed"},
            {"points_scored", "120"},
            {"points_scored_verbose", "120 pts"},
            {"timestamp", "10:15"}};
}
// The milestone has no "timestamp" on purpose: emptyIfAbsentFields expects it to read as empty
// text, while the "whole" row expects the detail to be accepted without it.
QJsonObject detail() {
    return {
        {"category_id", "2"},
        {"category_name", "Men"},
        {"scoreboard", QJsonObject{{"ranking", "4"}, {"total_points", "900"}, {"routes", QJsonArray{routeDetail()}}}},
        {"milestones", QJsonArray{QJsonObject{{"milestone_id", "1"},
                                              {"milestone_name", "Flash 5"},
                                              {"parameter", "5"},
                                              {"image", "flash_disabled.png"}}}}};
}
// Only whether reading throws matters here; the record itself is dropped. An exception not derived
// from std::exception would pass through and end the test.
template <class Record> bool reads(const QJsonObject& json) {
    try {
        (void)Record::fromJson(json);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
// The object is taken by value, so the caller's copy keeps the key and calls can be nested to drop
// several.
QJsonObject without(QJsonObject json, const QString& key) {
    json.remove(key);
    return json;
}
// Replaces the value, or inserts the key if it is absent. Passing QJsonValue::Null keeps the key
// with a null value, a different case from without().
QJsonObject with(QJsonObject json, const QString& key, const QJsonValue& value) {
    json[key] = value;
    return json;
}
} // namespace

class TestResultsRecords : public QObject {
    Q_OBJECT

private slots:
    void standingsEntry_data() {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<bool>("participant");        // reads as a standings entry
        QTest::addColumn<bool>("reachedParticipant"); // reads as a milestone standing
        QTest::newRow("whole") << standing() << true << false;
        QTest::newRow("whole milestone standing") << milestoneStanding() << false << true;
        QTest::newRow("no e-mail") << without(standing(), "participant_email") << true << false;
        QTest::newRow("no phone") << without(standing(), "participant_phone") << true << false;
        // A null phone is accepted just like a missing one.
        QTest::newRow("null phone") << with(standing(), "participant_phone", QJsonValue::Null) << true << false;
        // The number 1 is refused where the text "1" is read, so no conversion takes place.
        QTest::newRow("ranking as a number") << with(standing(), "ranking", 1) << false << false;
        // The phone may be missing from a standings entry but not from a milestone standing, so
        // the two records must not share one rule for it.
        QTest::newRow("milestone standing without phone")
            << without(milestoneStanding(), "participant_phone") << false << false;
        QTest::newRow("milestone standing without time") << without(milestoneStanding(), "timestamp") << false << false;
    }
    void standingsEntry() {
        QFETCH(QJsonObject, json);
        QFETCH(bool, participant);
        QFETCH(bool, reachedParticipant);
        QCOMPARE(reads<Participant>(json), participant);
        QCOMPARE(reads<MilestoneStanding>(json), reachedParticipant);
    }

    void emptyIfAbsentFields() {
        const Participant p =
            Participant::fromJson(without(without(standing(), "participant_email"), "participant_phone"));
        QCOMPARE(p.participantEmail, QString());
        QCOMPARE(p.participantPhone, QString());
        QJsonObject json = detail();
        QJsonObject board = json["scoreboard"].toObject();
        board.remove("ranking");
        board["total_points"] = QJsonValue::Null;
        QJsonArray routes{without(routeDetail(), "status")};
        board["routes"] = routes;
        json["scoreboard"] = board;
        const ParticipantDetail read = ParticipantDetail::fromJson(json);
        QVERIFY(!read.scoreboard.ranking);
        QVERIFY(!read.scoreboard.totalPoints);
        QCOMPARE(read.scoreboard.routes[0].status, QString());
        QCOMPARE(read.milestones[0].timestamp, QString());
        QCOMPARE(read.milestones[0].milestoneTypeId, QString()); // the default kind stands in
    }

    // Whether a milestone shows reached once the card went from what the
    // backend sent (`loaded`) to what is typed now.
    void milestoneShownReached_data() {
        using L = QStringList;
        QTest::addColumn<QString>("typeId");
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QStringList>("loaded");
        QTest::addColumn<QString>("loadedPoints");
        QTest::addColumn<QStringList>("now");
        QTest::addColumn<QString>("nowPoints");
        QTest::addColumn<bool>("reached");
        QTest::newRow("a third top") << "2"
                                     << "3"
                                     << "tops_disabled.png" << L{"flashed", "", "completed"} << "220"
                                     << L{"flashed", "completed", "completed"} << "220" << true;
        QTest::newRow("a flash is a top too")
            << "2"
            << "1"
            << "tops_disabled.png" << L{"", ""} << "0" << L{"flashed", ""} << "0" << true;
        QTest::newRow("a top is no flash")
            << "3"
            << "1"
            << "flashes_disabled.png" << L{"", ""} << "0" << L{"completed", ""} << "0" << false;
        QTest::newRow("points from the total")
            << "1"
            << "300"
            << "points_disabled.png" << L{"completed"} << "220" << L{"completed"} << "320" << true;
        QTest::newRow("no kind counts points")
            << ""
            << "100"
            << "points_disabled.png" << L{""} << "0" << L{"completed"} << "150" << true;
        QTest::newRow("a top taken back")
            << "2"
            << "2"
            << "tops.png" << L{"completed", "completed"} << "0" << L{"completed", ""} << "0" << false;
        QTest::newRow("a total that is no number: the backend's answer")
            << "1"
            << "300"
            << "points_disabled.png" << L{""} << "220" << L{"completed"} << "320 points" << false;
        QTest::newRow("a threshold that is no whole number: the backend's answer")
            << "2"
            << "2.5"
            << "tops_disabled.png" << L{""} << "0" << L{"completed", "completed", "completed"} << "0" << false;
        QTest::newRow("the backend counts otherwise: its answer holds")
            << "2"
            << "5"
            << "tops.png" << L{"completed"} << "0" << L{"completed", ""} << "0" << true;
        QTest::newRow("the backend leaves the climber out: its answer holds")
            << "2"
            << "1"
            << "tops_disabled.png" << L{"completed"} << "0" << L{"completed", "flashed"} << "0" << false;
    }
    void milestoneShownReached() {
        QFETCH(QString, typeId);
        QFETCH(QString, parameter);
        QFETCH(QString, image);
        QFETCH(QStringList, loaded);
        QFETCH(QString, loadedPoints);
        QFETCH(QStringList, now);
        QFETCH(QString, nowPoints);
        QFETCH(bool, reached);
        MilestoneParticipantDetail milestone;
        milestone.milestoneTypeId = typeId;
        milestone.parameter = parameter;
        milestone.image = image;
        QCOMPARE(shownReached(milestone, CardProgress::of(loaded, loadedPoints), CardProgress::of(now, nowPoints)),
                 reached);
    }

    void participantDetail_data() {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<bool>("reads");
        QJsonObject noRoutes = detail();
        // Total points are missing here too, but they may be, as emptyIfAbsentFields shows, so the
        // missing routes are what makes the row fail.
        noRoutes["scoreboard"] = QJsonObject{{"ranking", "1"}};
        QJsonObject routeWithoutColor = detail();
        routeWithoutColor["scoreboard"] = QJsonObject{{"routes", QJsonArray{without(routeDetail(), "color")}}};
        QJsonObject milestoneWithoutImage = detail();
        milestoneWithoutImage["milestones"] =
            QJsonArray{QJsonObject{{"milestone_id", "1"}, {"milestone_name", "A"}, {"parameter", "5"}}};
        QTest::newRow("whole") << detail() << true;
        QTest::newRow("no scoreboard") << without(detail(), "scoreboard") << false;
        QTest::newRow("scoreboard without routes") << noRoutes << false;
        QTest::newRow("route without colour") << routeWithoutColor << false;
        QTest::newRow("milestone without picture") << milestoneWithoutImage << false;
        QTest::newRow("category id as a number") << with(detail(), "category_id", 2) << false;
    }
    void participantDetail() {
        QFETCH(QJsonObject, json);
        QFETCH(bool, reads);
        // The fetched bool hides the template of the same name; the leading :: reaches the
        // template.
        QCOMPARE(::reads<ParticipantDetail>(json), reads);
    }

    void writtenInTableOrder() {
        // Compares text because the order of the keys counts, and a QJsonObject would sort them by
        // name.
        QCOMPARE(RouteParticipantDetail::fromJson(routeDetail()).toJson().toText(),
                 QString("{\"id\":\"5\",\"name\":\"Boulder 5\",\"color\":\"255,0,0\",\"color_name\":\"Red\","
                         "\"status\":\"flashed\",\"points_scored\":\"120\",\"points_scored_verbose\":\"120 pts\","
                         "\"timestamp\":\"10:15\"}"));
        const MilestoneStanding m = MilestoneStanding::fromJson(milestoneStanding());
        // Reading back goes through a QJsonObject, so equality shows that no field is lost on the
        // way. The text check after it covers the order: sorted by name, "milestone_id" would come
        // before "ranking".
        QCOMPARE(MilestoneStanding::fromJson(m.toJson().toObject()), m);
        QVERIFY(m.toJson().toText().startsWith("{\"ranking\":\"1\",\"user_id\":\"7\","));
    }

    // The forms of the six operations, and "success" read as exactly "true".
    void operationsSendTheirFields() {
        TestBackend backend;
        const User user{"tok-9", "17", "Ana"};
        backend.setJson("standings", {{"success", "true"}, {"data", QJsonArray{standing()}}});
        backend.setJson("milestone_standings", {{"success", "true"}, {"data", QJsonArray{milestoneStanding()}}});
        backend.setJson("participant_details", {{"success", "true"}, {"data", detail()}});
        backend.setJson("disqualify_participant", {{"success", "true"}});
        // Upper case is still text, so the reply is read and handed on unchanged. The number 1
        // scripted for reject_route is not text, and that call throws.
        backend.setJson("update_participant_category", {{"success", "TRUE"}});
        backend.setReply("reject_route", rawReply(200, "{\"success\":1}"));

        QCOMPARE(awaitTask(StandingsPageService().getCategoriesParticipantsList(user, "42", "2")).size(), 1);
        QCOMPARE(awaitTask(MilestonesReachedPageService().getMilestoneStandings(user, "42", "3")).size(), 1);
        QCOMPARE(awaitTask(ParticipantDetailService().getParticipantDetails(user, "42", "7")).categoryName,
                 QString("Men"));
        QCOMPARE(awaitTask(ParticipantDetailService().getDisqualifyParticipantResult(user, "42", "7")).success,
                 QString("true"));
        QCOMPARE(awaitTask(CategoriesPageService().getUpdateParticipantCategoryResult(user, "3", "7", "42")).success,
                 QString("TRUE")); // as sent: only "true" counts as done
        // The route id comes before the participant id in this call, while the form lists the
        // participant first; the "route_id" check below catches a swap.
        QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(RoutesPageService().getRejectRouteResult(user, "5", "7")));

        // Takes the first recorded request, so each operation must have been called above before
        // its names are asked for.
        const auto names = [&](const char* operation) { return backend.requests(operation)[0].fieldNames(); };
        QCOMPARE(names("standings"), QStringList({"token", "user_id", "event_id", "category_id"}));
        QCOMPARE(names("milestone_standings"), QStringList({"token", "user_id", "event_id", "milestone_id"}));
        QCOMPARE(names("participant_details"), QStringList({"token", "user_id", "event_id", "participant_id"}));
        QCOMPARE(names("disqualify_participant"), QStringList({"token", "user_id", "event_id", "participant_id"}));
        QCOMPARE(names("update_participant_category"),
                 QStringList({"token", "user_id", "category_id", "participant_user_id", "event_id"}));
        QCOMPARE(names("reject_route"), QStringList({"token", "user_id", "participant_id", "route_id"}));
        QCOMPARE(backend.requests("reject_route")[0].field("route_id"), QString("5"));
        QCOMPARE(backend.requests("update_participant_category")[0].field("participant_user_id"), QString("7"));
    }
};

QTEST_GUILESS_MAIN(TestResultsRecords)
#include "test_results_records.moc"
