// Access checks: an operation names only what belongs to the signed-in
// account (403 otherwise, nothing changed), and needs a valid token (401).
#include "server_fixture.h"

#include <QJsonArray>
#include <QTest>

namespace {

struct World {
    QString gym, event, category, route, milestone, participant, judgeCode;
};

// A fingerprint of everything an operation could change.
const QStringList kState = {
    "SELECT name, address, city, latitude FROM gyms ORDER BY id",
    "SELECT name, start_date, end_date, published, badge, gym_id, results_visibility, "
    "COALESCE(results_hidden_until, '') FROM events ORDER BY id",
    "SELECT event_id, name, code_hash, COALESCE(revoked_at, '') FROM judge_codes ORDER BY id",
    "SELECT name, fee, seats FROM categories ORDER BY id",
    "SELECT name, points, points_when_flashed, color_name, judged FROM routes ORDER BY id",
    "SELECT name, parameter, milestone_type_id FROM milestones ORDER BY id",
    "SELECT category_id, disqualified FROM registrations ORDER BY id",
    "SELECT participant_id, route_id, status, logged_at FROM ascents ORDER BY id",
    "SELECT name, email FROM participants ORDER BY id",
    "SELECT route_id, category_id, position FROM route_categories ORDER BY route_id, category_id",
    "SELECT id, password_hash FROM users ORDER BY id"};

} // namespace

class ServerAccessTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ServerFixture> f;
    // The requests under test are sent by intruder. In the row labels "my" and "their" are spoken
    // by the intruder, while the members mine and theirs are named from the owner's side: "their
    // gym" in a label is mine.gym.
    Account owner, intruder;
    World mine, theirs;

    World build(const Account& a) {
        World w;
        w.gym = f->postAs(a, "add_new_gym",
                          {{"name", "G"}, {"address", ""}, {"city", ""}, {"country", ""}, {"location", "1,2"}})
                    .json["data"]
                    .toObject()["gym_id"]
                    .toString();
        w.event = QString::number(
            f->postAs(a, "create_new_event", {{"gym_id", w.gym}}).json["data"].toObject()["event_id"].toInteger());
        w.category = f->postAs(a, "add_category", {{"event_id", w.event}}).json["data"].toObject()["id"].toString();
        w.route = f->postAs(a, "add_route", {{"event_id", w.event}}).json["data"].toObject()["id"].toString();
        w.milestone = f->postAs(a, "add_milestone", {{"event_id", w.event}}).json["data"].toObject()["id"].toString();
        w.participant = f->scalar("INSERT INTO participants (name) VALUES ('P') RETURNING id");
        w.judgeCode =
            f->postAs(a, "create_judge_code", {{"event_id", w.event}}).json["data"].toObject()["id"].toString();
        f->scalar("INSERT INTO registrations (event_id, participant_id, category_id) VALUES (?, ?, ?)",
                  {w.event.toLongLong(), w.participant.toLongLong(), w.category.toLongLong()});
        f->scalar("INSERT INTO ascents (participant_id, route_id, status, logged_at) VALUES (?, ?, 'completed', "
                  "'2030-01-01 10:00:00')",
                  {w.participant.toLongLong(), w.route.toLongLong()});
        return w;
    }

    // The operations that name something, with their fields; "$x" is replaced by
    // the owner's identifier x, "@x" by the intruder's own.
    static QList<QPair<QString, Fields>> namingOperations() {
        const Fields gymFields = {
            {"name", "X"}, {"address", "X"}, {"city", "X"}, {"country", "X"}, {"location", "0,0"}};
        return {
            {"gym_events", {{"gym_id", "$gym"}}},
            {"get_gym", {{"gym_id", "$gym"}}},
            {"save_gym", Fields{{"gym_id", "$gym"}} + gymFields},
            {"delete_gym", {{"gym_id", "$gym"}}},
            {"create_new_event", {{"gym_id", "$gym"}}},
            {"duplicate_last_event", {{"gym_id", "$gym"}}},
            {"get_event_summary", {{"event_id", "$event"}}},
            {"set_results_visibility",
             {{"event_id", "$event"}, {"visibility", "hidden_until"}, {"hidden_until", "2030-01-01 10:00"}}},
            {"create_judge_code", {{"event_id", "$event"}, {"name", "X"}}},
            {"get_judge_codes", {{"event_id", "$event"}}},
            {"revoke_judge_code (my code named with their event)",
             {{"event_id", "@event"}, {"judge_code_id", "$judge"}}},
            {"publish_event", {{"id", "$event"}, {"published_status", "1"}}},
            {"recalculate_event", {{"event_id", "$event"}}},
            {"delete_event", {{"id", "$event"}}},
            {"get_event_full", {{"event_id", "$event"}}},
            {"save_event",
             {{"id", "$event"},
              {"name", "X"},
              {"gym_id", ""},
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
              {"requires_checkin", "0"}}},
            {"save_event (into their gym)",
             {{"id", "@event"},
              {"name", "X"},
              {"gym_id", "$gym"},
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
              {"requires_checkin", "0"}}},
            {"get_routes", {{"event_id", "$event"}}},
            {"add_route", {{"event_id", "$event"}}},
            {"save_route",
             {{"id", "$route"},
              {"event_id", "$event"},
              {"name", "X"},
              {"difficulty", ""},
              {"color_name", "Red"},
              {"v_scale", ""},
              {"font_scale", ""},
              {"points", "1"},
              {"points_when_flashed", "1"},
              {"picture", ""},
              {"categories", ""},
              {"judged", "1"}}},
            {"save_route (their category on my route)",
             {{"id", "@route"},
              {"event_id", "@event"},
              {"name", "X"},
              {"difficulty", ""},
              {"color_name", "Red"},
              {"v_scale", ""},
              {"font_scale", ""},
              {"points", "1"},
              {"points_when_flashed", "1"},
              {"picture", ""},
              {"categories", "$category"}}},
            {"delete_route", {{"id", "$route"}}},
            {"update_route_points_for_color",
             {{"event_id", "$event"}, {"color", "Yellow"}, {"points_top", "5"}, {"points_flash", "6"}}},
            {"get_categories", {{"event_id", "$event"}}},
            {"add_category", {{"event_id", "$event"}}},
            {"save_category",
             {{"id", "$category"},
              {"name", "X"},
              {"description", ""},
              {"fee", "1"},
              {"id", "$category"},
              {"seats", "1"},
              {"event_id", "$event"}}},
            {"delete_category", {{"id", "$category"}}},
            {"get_milestones", {{"event_id", "$event"}}},
            {"add_milestone", {{"event_id", "$event"}}},
            {"save_milestone",
             {{"milestone_id", "$milestone"}, {"milestone_type_id", "1"}, {"name", "X"}, {"parameter", "1"}}},
            {"standings", {{"event_id", "$event"}, {"category_id", "$category"}}},
            {"standings (their category in my event)", {{"event_id", "@event"}, {"category_id", "$category"}}},
            {"milestone_standings", {{"event_id", "$event"}, {"milestone_id", "$milestone"}}},
            {"participant_details", {{"event_id", "$event"}, {"participant_id", "$participant"}}},
            {"participant_details (their participant in my event)",
             {{"event_id", "@event"}, {"participant_id", "$participant"}}},
            {"disqualify_participant", {{"event_id", "$event"}, {"participant_id", "$participant"}}},
            // After the disqualification: there is something to undo.
            {"reinstate_participant", {{"event_id", "$event"}, {"participant_id", "$participant"}}},
            {"reinstate_participant (their participant in my event)",
             {{"event_id", "@event"}, {"participant_id", "$participant"}}},
            {"update_participant_category",
             {{"category_id", "$category"}, {"participant_user_id", "$participant"}, {"event_id", "$event"}}},
            {"update_participant_category (their participant to my category)",
             {{"category_id", "@category"}, {"participant_user_id", "$participant"}, {"event_id", "@event"}}},
            {"reject_route", {{"participant_id", "$participant"}, {"route_id", "$route"}}},
            {"register_participant",
             {{"event_id", "$event"},
              {"category_id", "$category"},
              {"name", "X"},
              {"email", "x@example.com"},
              {"phone", ""}}},
            {"log_route",
             {{"event_id", "$event"},
              {"participant_id", "$participant"},
              {"route_id", "$route"},
              {"status", "flashed"}}},
            {"revoke_judge_code", {{"event_id", "$event"}, {"judge_code_id", "$judge"}}},
            // Last: the owner's own call really deletes it.
            {"delete_milestone", {{"milestone_id", "$milestone"}}},
        };
    }

    Fields resolve(const Fields& fields) const {
        Fields out;
        for (auto [k, v] : fields) {
            for (const auto& [w, prefix] :
                 {std::pair{&mine, QStringLiteral("$")}, std::pair{&theirs, QStringLiteral("@")}}) {
                if (v == prefix + "gym")
                    v = w->gym;
                else if (v == prefix + "event")
                    v = w->event;
                else if (v == prefix + "category")
                    v = w->category;
                else if (v == prefix + "route")
                    v = w->route;
                else if (v == prefix + "milestone")
                    v = w->milestone;
                else if (v == prefix + "participant")
                    v = w->participant;
                else if (v == prefix + "judge")
                    v = w->judgeCode;
            }
            out.append({k, v});
        }
        return out;
    }

private slots:
    // Runs once, not per data row, so the ids in mine and theirs hold for all tests. Both worlds
    // are in one database, so their ids differ, and a request that names the wrong one cannot hit
    // the right one by chance.
    void initTestCase() {
        f = std::make_unique<ServerFixture>();
        owner = f->account("owner@example.com");
        intruder = f->account("intruder@example.com");
        mine = build(owner);
        theirs = build(intruder);
    }
    void cleanupTestCase() { f.reset(); }

    void otherAccountsIdentifiersRefused_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<Fields>("fields");
        for (const auto& [name, fields] : namingOperations())
            QTest::newRow(qPrintable(name)) << name.section(' ', 0, 0) << fields;
    }
    void otherAccountsIdentifiersRefused() {
        QFETCH(QString, operation);
        QFETCH(Fields, fields);
        const QString before = f->fingerprint(kState);
        Reply r = f->postAs(intruder, operation, resolve(fields));
        QCOMPARE(r.status, 403);
        QCOMPARE(r.text("success"), "false");
        QCOMPARE(f->fingerprint(kState), before);
        // The owner may.
        if (!QTest::currentDataTag() || !QString(QTest::currentDataTag()).contains('('))
            QVERIFY(f->postAs(owner, operation, resolve(fields)).status == 200);
    }

    void tokenRequired_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("how");
        const QStringList ops = {"my_gyms",
                                 "gym_events",
                                 "get_gym",
                                 "save_gym",
                                 "add_new_gym",
                                 "delete_gym",
                                 "create_new_event",
                                 "duplicate_last_event",
                                 "change_password",
                                 "get_event_summary",
                                 "publish_event",
                                 "recalculate_event",
                                 "delete_event",
                                 "get_event_full",
                                 "save_event",
                                 "get_scoring_types",
                                 "upload_event_image",
                                 "get_gym_event_badges",
                                 "get_colors",
                                 "get_routes",
                                 "add_route",
                                 "save_route",
                                 "delete_route",
                                 "update_route_points_for_color",
                                 "get_categories",
                                 "add_category",
                                 "save_category",
                                 "delete_category",
                                 "get_milestone_types",
                                 "get_milestones",
                                 "add_milestone",
                                 "save_milestone",
                                 "delete_milestone",
                                 "standings",
                                 "milestone_standings",
                                 "participant_details",
                                 "disqualify_participant",
                                 "reinstate_participant",
                                 "reject_route",
                                 "update_participant_category",
                                 "register_participant",
                                 "log_route",
                                 "set_results_visibility",
                                 "create_judge_code",
                                 "get_judge_codes",
                                 "revoke_judge_code"};
        for (const auto& op : ops) {
            QTest::newRow(qPrintable(op + " without token")) << op << 0;
            QTest::newRow(qPrintable(op + " wrong token")) << op << 1;
            QTest::newRow(qPrintable(op + " another user's token")) << op << 2;
        }
    }
    void tokenRequired() {
        QFETCH(QString, operation);
        QFETCH(int, how);
        Fields fields = {{"gym_id", mine.gym}, {"event_id", mine.event}, {"id", mine.event}};
        if (how == 0)
            fields.prepend({"user_id", owner.userId});
        else if (how == 1)
            fields = Fields{{"token", owner.token.left(63) + "x"}, {"user_id", owner.userId}} + fields;
        else
            fields = Fields{{"token", intruder.token}, {"user_id", owner.userId}} + fields;
        const QString before = f->fingerprint(kState);
        Reply r = f->post(operation, fields);
        QCOMPARE(r.status, 401);
        QCOMPARE(f->fingerprint(kState), before);
    }
};

QTEST_GUILESS_MAIN(ServerAccessTest)
#include "server_access_test.moc"
