// The standings read the totals the database keeps per registration. They
// must always equal the standings added up from the ascents: random events,
// participants and ascents, then random changes of every kind that moves a
// total (ascents logged, changed, moved and rejected, route points changed,
// routes removed, registrations added, moved, removed and disqualified,
// recalculation, registrations and card entries at the desk), comparing both
// after each change. Calls go straight to Api on a throwaway database. The
// same fixture serves the database's other promises: calls from many threads
// at once, a backup taken while writes go on, and the upgrade of an older
// schema.
#ifndef Q_MOC_RUN // moc cannot read the C++20 concepts of these headers
#include "api.h"
#include "db.h"
#include "results_sql.h"
#include "sqlite_db.h"
#include "test_store.h"
#endif

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <atomic>
#include <memory>
#include <random>
#include <thread>

using namespace topout::server;

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Puts a recomputed total into the wording of the operation's "total_points_verbose", since the
// two are compared as text: 0 gives "0 points", 1 gives "1 point".
QString pointsText(int64_t n) {
    return QString::number(n) + (n == 1 ? " point" : " points");
}

class Competition {
public:
    explicit Competition(const QString& dir, uint32_t seed) : rng_(seed) {
        store_ = std::make_unique<TestStore>(dir.toStdString());
        db_ = store_->open();
        api_ = std::make_unique<Api>(*db_, (dir + "/uploads").toStdString());
        userId_ = api_->createUser("owner@example.com", "Owner", "correct horse 42");
        const QJsonObject login =
            call("email_login", {{"email", "owner@example.com"}, {"password", "correct horse 42"}});
        token_ = login["data"].toObject()["auth_token"].toString().toStdString();
    }

    Db& db() { return *db_; }
    Api& api() { return *api_; }

    // The two insertions at the front leave the order token, user_id, then the caller's fields. A
    // status other than 200 is only logged, so callers notice a failure by what the returned
    // object lacks; a body that is not a JSON object gives an empty one. After construction this
    // only reads the members, and several threads call it at once.
    QJsonObject call(const std::string& operation, Fields fields) {
        if (!token_.empty()) {
            fields.insert(fields.begin(), {"user_id", std::to_string(userId_)});
            fields.insert(fields.begin(), {"token", token_});
        }
        ApiRequest request;
        request.fields = std::move(fields);
        const ApiReply reply = api_->handle(operation, request);
        if (reply.status != 200)
            qWarning() << operation.c_str() << reply.status << reply.body.c_str();
        return QJsonDocument::fromJson(QByteArray::fromStdString(reply.body)).object();
    }

    // Two events of one gym, so that a participant's ascents in one never count in the other.
    void fill() {
        const int64_t gym = *db_->queryInt("INSERT INTO gyms (user_id, name) VALUES (?, 'Crux') RETURNING id", userId_);
        static const char* const names[] = {"anna", "Anna", "Émile", "bob", "Bob", "Zoë", "chen", "Ólafur"};
        static const char* const colors[] = {"Red", "Blue", "Green"};
        for (int e = 0; e < 2; ++e) {
            const int64_t event =
                *db_->queryInt("INSERT INTO events (gym_id, name, start_date, end_date, scoring_type) "
                               "VALUES (?, 'Cup', '2030-01-01 09:00', '2030-01-01 18:00', 'points') "
                               "RETURNING id",
                               gym);
            events_.push_back(event);
            for (int k = 0; k < 3; ++k)
                db_->run("INSERT INTO categories (event_id, name) VALUES (?, 'Category')", event);
            for (int r = 0; r < 12; ++r)
                db_->run("INSERT INTO routes (event_id, name, color_name, points, points_when_flashed) "
                         "VALUES (?, 'Route', ?, ?, ?)",
                         event, colors[r % 3], points(), points());
        }
        for (int p = 0; p < 60; ++p) {
            const int64_t participant =
                *db_->queryInt("INSERT INTO participants (name, email, phone) VALUES (?, ?, ?) RETURNING id",
                               names[pick(8)], "p" + std::to_string(p) + "@example.com", "+40 7" + std::to_string(p));
            for (int64_t event : events_)
                if (pick(4) != 0)
                    register_(participant, event);
        }
        for (int a = 0; a < 600; ++a)
            logAscent();
    }

    // One random change; returns what it was, for a failure message.
    std::string change() {
        switch (pick(16)) {
        case 0:
        case 1:
            logAscent();
            return "ascent logged";
        case 2:
            db_->run("UPDATE ascents SET status = CASE status WHEN 'flashed' THEN 'completed' ELSE 'flashed' END "
                     "WHERE id = ?",
                     any("SELECT id FROM ascents"));
            return "ascent status changed";
        case 3:
            // Not onto a route the participant logged already.
            db_->run("UPDATE ascents SET route_id = ?1 WHERE id = ?2 AND NOT EXISTS (SELECT 1 FROM ascents o "
                     "WHERE o.route_id = ?1 AND o.participant_id = ascents.participant_id)",
                     any("SELECT id FROM routes"), any("SELECT id FROM ascents"));
            return "ascent moved to another route";
        case 4: {
            Stmt s(*db_, "SELECT a.route_id, a.participant_id FROM ascents a JOIN routes rt ON rt.id = a.route_id "
                         "JOIN registrations r ON r.participant_id = a.participant_id AND r.event_id = rt.event_id "
                         "ORDER BY random() LIMIT 1");
            if (s.step())
                call("reject_route",
                     {{"route_id", std::to_string(s.integer(0))}, {"participant_id", std::to_string(s.integer(1))}});
            return "route rejected";
        }
        case 5: {
            const int64_t route = any("SELECT id FROM routes");
            call("save_route", {{"id", std::to_string(route)},
                                {"name", "Route"},
                                {"color_name", "Red"},
                                {"points", std::to_string(points())},
                                {"points_when_flashed", std::to_string(points())},
                                {"categories", ""}});
            return "route points saved";
        }
        case 6:
            call("update_route_points_for_color", {{"event_id", std::to_string(events_[pick(2)])},
                                                   {"color", "Blue"},
                                                   {"points_top", std::to_string(points())},
                                                   {"points_flash", std::to_string(points())}});
            return "points for a colour";
        case 7: {
            Stmt s(*db_, "SELECT event_id, participant_id FROM registrations ORDER BY random() LIMIT 1");
            if (s.step())
                call("update_participant_category",
                     {{"event_id", std::to_string(s.integer(0))},
                      {"participant_user_id", std::to_string(s.integer(1))},
                      {"category_id",
                       std::to_string(*db_->queryInt(
                           "SELECT id FROM categories WHERE event_id = ? ORDER BY random() LIMIT 1", s.integer(0)))}});
            return "category moved";
        }
        case 8: {
            if (pick(3) != 0)
                return "nothing";
            Stmt s(*db_, "SELECT event_id, participant_id, disqualified FROM registrations ORDER BY random() LIMIT 1");
            if (!s.step())
                return "nothing";
            const bool undo = s.integer(2) != 0;
            call(undo ? "reinstate_participant" : "disqualify_participant",
                 {{"event_id", std::to_string(s.integer(0))}, {"participant_id", std::to_string(s.integer(1))}});
            return undo ? "disqualification undone" : "disqualified";
        }
        case 9:
            if (pick(4) != 0)
                return "nothing";
            db_->run("DELETE FROM routes WHERE id = ?", any("SELECT id FROM routes"));
            return "route removed with its ascents";
        case 10: {
            const int64_t participant = any("SELECT id FROM participants");
            const int64_t event = events_[pick(2)];
            if (db_->queryInt("SELECT 1 FROM registrations WHERE participant_id = ? AND event_id = ?", participant,
                              event))
                db_->run("DELETE FROM registrations WHERE participant_id = ? AND event_id = ?", participant, event);
            else
                register_(participant, event);
            return "registration added or removed";
        }
        case 12:
            if (pick(3) != 0)
                return "nothing";
            db_->run("UPDATE routes SET event_id = ?, points = ? WHERE id = ?", events_[pick(2)], points(),
                     any("SELECT id FROM routes"));
            return "route moved to an event, with new points";
        case 11:
            // Not to a participant registered in the event already.
            db_->run("UPDATE registrations SET participant_id = ?1 WHERE id = ?2 AND NOT EXISTS (SELECT 1 FROM "
                     "registrations o WHERE o.participant_id = ?1 AND o.event_id = registrations.event_id)",
                     any("SELECT id FROM participants"), any("SELECT id FROM registrations"));
            return "registration given to another participant";
        case 14: {
            // A card entry at the desk: set, changed or cleared.
            Stmt s(*db_, "SELECT r.event_id, r.participant_id, rt.id FROM registrations r "
                         "JOIN routes rt ON rt.event_id = r.event_id ORDER BY random() LIMIT 1");
            if (s.step())
                call("log_route", {{"event_id", std::to_string(s.integer(0))},
                                   {"participant_id", std::to_string(s.integer(1))},
                                   {"route_id", std::to_string(s.integer(2))},
                                   {"status", std::array{"flashed", "completed", ""}[size_t(pick(3))]}});
            return "card entry";
        }
        case 15: {
            const int64_t event = events_[pick(2)];
            const auto category =
                db_->queryInt("SELECT id FROM categories WHERE event_id = ? ORDER BY random() LIMIT 1", event);
            const std::string n = std::to_string(rng_());
            call("register_participant", {{"event_id", std::to_string(event)},
                                          {"category_id", std::to_string(category.value_or(0))},
                                          {"name", "Desk " + n},
                                          {"email", "desk" + n + "@example.com"},
                                          {"phone", ""}});
            return "registered at the desk";
        }
        default:
            call("recalculate_event", {{"event_id", std::to_string(events_[pick(2)])}});
            return "recalculated";
        }
    }

    // Every category's standings as the operation answers them and as the
    // recomputation gives them, one line per row.
    std::pair<QStringList, QStringList> standings() {
        QStringList fast, recomputed;
        for (int64_t event : events_) {
            Stmt categories(*db_, "SELECT id FROM categories WHERE event_id = ? ORDER BY id");
            categories.with(event);
            while (categories.step()) {
                const int64_t category = categories.integer(0);
                const QJsonObject reply =
                    call("standings", {{"event_id", std::to_string(event)}, {"category_id", std::to_string(category)}});
                for (const auto& v : reply["data"].toArray()) {
                    const QJsonObject row = v.toObject();
                    fast << QStringList{QString::number(category),
                                        row["ranking"].toString(),
                                        row["user_id"].toString(),
                                        row["participant_name"].toString(),
                                        row["participant_email"].toString(),
                                        row["participant_phone"].toString(),
                                        row["total_points_verbose"].toString()}
                                .join(" | ");
                }
                Stmt s(*db_, sql::kStandingsRecomputed);
                s.bind(1, event).bind(2, category);
                while (s.step())
                    recomputed << QStringList{QString::number(category),         QString::number(s.integer(0)),
                                              QString::number(s.integer(1)),     QString::fromStdString(s.text(2)),
                                              QString::fromStdString(s.text(3)), QString::fromStdString(s.text(4)),
                                              pointsText(s.integer(5))}
                                      .join(" | ");
                // The disqualified close the list, without a rank, by their
                // points as the ascents add up.
                Stmt dq(*db_, R"SQL(
SELECT p.id, p.name, p.email, p.phone,
       COALESCE((SELECT SUM(CASE a.status WHEN 'flashed' THEN rt.points_when_flashed ELSE rt.points END)
                 FROM ascents a JOIN routes rt ON rt.id = a.route_id
                 WHERE a.participant_id = p.id AND rt.event_id = ?1), 0) AS total
FROM registrations r JOIN participants p ON p.id = r.participant_id
WHERE r.event_id = ?1 AND r.category_id = ?2 AND r.disqualified <> 0
ORDER BY total DESC, lower(p.name), p.id)SQL");
                dq.bind(1, event).bind(2, category);
                while (dq.step())
                    recomputed << QStringList{QString::number(category),          QStringLiteral("DQ"),
                                              QString::number(dq.integer(0)),     QString::fromStdString(dq.text(1)),
                                              QString::fromStdString(dq.text(2)), QString::fromStdString(dq.text(3)),
                                              pointsText(dq.integer(4))}
                                      .join(" | ");
            }
        }
        return {fast, recomputed};
    }

    // Each registered participant's scoreboard rank and total, and the same
    // from the recomputed standings (or "DQ" and the recomputed sum).
    std::pair<QStringList, QStringList> scoreboards() {
        QStringList fast, recomputed;
        Stmt r(*db_, "SELECT event_id, participant_id, category_id, disqualified FROM registrations ORDER BY id");
        while (r.step()) {
            const int64_t event = r.integer(0), participant = r.integer(1);
            const QJsonObject board =
                call("participant_details",
                     {{"event_id", std::to_string(event)}, {"participant_id", std::to_string(participant)}})["data"]
                    .toObject()["scoreboard"]
                    .toObject();
            fast << board["ranking"].toString() + " " + board["total_points"].toString();
            const int64_t sum = db_->queryInt("SELECT COALESCE(SUM(CASE a.status WHEN 'flashed' THEN "
                                              "rt.points_when_flashed ELSE rt.points END), 0) FROM ascents a "
                                              "JOIN routes rt ON rt.id = a.route_id "
                                              "WHERE a.participant_id = ? AND rt.event_id = ?",
                                              participant, event)
                                    .value_or(0);
            QString rank = QStringLiteral("DQ");
            if (r.integer(3) == 0) {
                Stmt s(*db_, sql::kStandingsRecomputed);
                s.bind(1, event).bind(2, r.integer(2));
                while (s.step())
                    if (s.integer(1) == participant)
                        rank = QString::number(s.integer(0));
            }
            recomputed << rank + " " + QString::number(sum);
        }
        return {fast, recomputed};
    }

private:
    int pick(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }
    // Few distinct values, so that totals tie often.
    int points() { return 10 * pick(6); }
    int64_t any(const char* sql) {
        const auto rows =
            db_->queryInt((std::string("SELECT COUNT(*) FROM (") + sql + ") AS picked").c_str()).value_or(0);
        if (rows == 0)
            return 0;
        return db_->queryInt((std::string(sql) + " ORDER BY 1 LIMIT 1 OFFSET ?").c_str(), pick(int(rows))).value_or(0);
    }
    void register_(int64_t participant, int64_t event) {
        db_->run("INSERT INTO registrations (event_id, participant_id, category_id, disqualified) "
                 "VALUES (?, ?, (SELECT id FROM categories WHERE event_id = ? ORDER BY id LIMIT 1 OFFSET ?), ?)",
                 event, participant, event, pick(3), pick(10) == 0 ? 1 : 0);
    }
    void logAscent() {
        // Any participant on any route: some are not registered in the route's event (yet).
        db_->run("INSERT INTO ascents (participant_id, route_id, status, logged_at) "
                 "VALUES (?, ?, ?, '2030-01-01 10:00:00') ON CONFLICT DO NOTHING",
                 any("SELECT id FROM participants"), any("SELECT id FROM routes"),
                 pick(3) == 0 ? "flashed" : "completed");
    }

    std::mt19937 rng_;
    std::unique_ptr<TestStore> store_;
    std::unique_ptr<Db> db_;
    std::unique_ptr<Api> api_;
    int64_t userId_ = 0;
    std::string token_;
    std::vector<int64_t> events_;
};

} // namespace

class ServerStandingsTest : public QObject {
    Q_OBJECT

private slots:
    void keptTotalsEqualTheRecomputation_data() {
        QTest::addColumn<uint>("seed");
        for (uint seed : {1u, 7u, 2024u})
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }
    void keptTotalsEqualTheRecomputation() {
        QFETCH(uint, seed);
        QTemporaryDir dir;
        Competition competition(dir.path(), seed);
        competition.fill();
        auto [fast, recomputed] = competition.standings();
        // Two empty lists would be equal, so this makes sure there is something to compare.
        QVERIFY(!fast.isEmpty());
        QCOMPARE(fast, recomputed);
        // Comparing after each single change lets the failure name the step and the kind of change
        // that broke the totals, before later changes can hide it.
        for (int step = 1; step <= 300; ++step) {
            const std::string what = competition.change();
            std::tie(fast, recomputed) = competition.standings();
            if (fast != recomputed)
                QFAIL(qPrintable(
                    QStringLiteral("standings differ after step %1 (%2)").arg(step).arg(QString::fromStdString(what))));
            // Less often than the standings, because each registration costs a call and, unless
            // disqualified, a recomputation of its whole category. With 300 steps this runs six
            // times.
            if (step % 50 == 0) {
                auto [boards, expected] = competition.scoreboards();
                QCOMPARE(boards, expected);
            }
        }
    }

    // Calls from several threads at once, as the server's workers make them:
    // reads beside writes, each answered, none refused for a busy database,
    // and the kept totals still right afterwards.
    void callsFromManyThreadsAllSucceed() {
        QTemporaryDir dir;
        Competition competition(dir.path(), 11);
        competition.fill();
        const std::string event = std::to_string(*competition.db().queryInt("SELECT MIN(id) FROM events"));
        const std::string category =
            std::to_string(*competition.db().queryInt("SELECT MIN(id) FROM categories WHERE event_id = ?", event));
        // Counted atomically and checked after the join, because Qt Test's checks return from the
        // function they stand in and would not end the test from inside a thread.
        std::atomic<int> failures = 0;
        std::vector<std::thread> threads;
        // The thread number is captured by value because the loop goes on changing it. The rest is
        // captured by reference and outlives the threads, which are joined below.
        for (int t = 0; t < 6; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < 40; ++i) {
                    QJsonObject reply;
                    // Spreads the kinds of call over the threads: at i = 0, threads 0 and 3 write
                    // points, 1 and 4 read standings, 2 and 5 read routes, and each moves on to
                    // the next kind with i. Six threads of 40 calls make 240 in all.
                    if ((i + t) % 3 == 0)
                        reply =
                            competition.call("update_route_points_for_color", {{"event_id", event},
                                                                               {"color", "Red"},
                                                                               {"points_top", std::to_string(i)},
                                                                               {"points_flash", std::to_string(t)}});
                    else if ((i + t) % 3 == 1)
                        reply = competition.call("standings", {{"event_id", event}, {"category_id", category}});
                    else
                        reply = competition.call("get_routes", {{"event_id", event}});
                    if (reply["success"].toString() != QStringLiteral("true"))
                        ++failures;
                }
            });
        // Failures and totals are read only once no thread is writing.
        for (auto& thread : threads)
            thread.join();
        QCOMPARE(failures.load(), 0);
        // Which write came last is not known, but whatever points it left, the kept totals must
        // agree with them.
        auto [fast, recomputed] = competition.standings();
        QCOMPARE(fast, recomputed);
    }

    // A backup taken while six threads add categories is a whole database
    // of one moment: it passes the integrity check, holds a count of
    // categories between the counts before and after, and an Api on a copy
    // of it starts and answers from it.
    void backupWhileWritesGoOn() {
        if (TestStore::postgres())
            QSKIP("an SQLite file's backup; PostgreSQL's is pg_dump's");
        QTemporaryDir dir;
        Competition competition(dir.path(), 5);
        competition.fill();
        const std::string event = std::to_string(*competition.db().queryInt("SELECT MIN(id) FROM events"));
        const int64_t before = *competition.db().queryInt("SELECT COUNT(*) FROM categories");
        std::atomic<bool> done = false;
        std::vector<std::thread> writers;
        for (int t = 0; t < 6; ++t)
            writers.emplace_back([&] {
                while (!done)
                    competition.call("add_category", {{"event_id", event}});
            });
        QTRY_VERIFY(*competition.db().queryInt("SELECT COUNT(*) FROM categories") > before);
        const std::string file = (dir.path() + "/copy/topout.sqlite3").toStdString();
        QVERIFY(QDir().mkpath(dir.path() + "/copy"));
        {
            SqliteDb source((dir.path() + "/topout.sqlite3").toStdString(), Db::Access::ReadOnly);
            backupDatabase(source, file);
        }
        done = true;
        for (auto& writer : writers)
            writer.join();
        const int64_t after = *competition.db().queryInt("SELECT COUNT(*) FROM categories");

        QCOMPARE(QFileInfo(QString::fromStdString(file)).permissions() &
                     (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
        SqliteDb copy(file);
        QCOMPARE(copy.queryText("PRAGMA integrity_check").value_or(""), std::string("ok"));
        const int64_t copied = *copy.queryInt("SELECT COUNT(*) FROM categories");
        QVERIFY2(copied > before && copied <= after,
                 qPrintable(QStringLiteral("%1 < %2 < %3").arg(before).arg(copied).arg(after)));
        Api api(copy, (dir.path() + "/copy/uploads").toStdString());
        QCOMPARE(copy.queryInt("SELECT COUNT(*) FROM users").value_or(0), int64_t(1));
    }

    // A database of the first schema version gets its totals when it is
    // upgraded. Made by taking the kept totals out of a current one.
    void upgradeAddsUpExistingTotals() {
        if (TestStore::postgres())
            QSKIP("an SQLite database of the first schema version");
        QTemporaryDir dir;
        {
            Competition competition(dir.path(), 3);
            competition.fill();
            Db& db = competition.db();
            Stmt triggers(db, "SELECT name FROM sqlite_schema WHERE type = 'trigger'");
            std::vector<std::string> names;
            while (triggers.step())
                names.push_back(triggers.text(0));
            QVERIFY(names.size() >= 5);
            for (const auto& name : names)
                db.exec("DROP TRIGGER \"" + name + "\"");
            db.exec(kBackToSchemaV4);
            db.exec(
                "DROP TABLE climber_sessions; DROP TABLE climbers; DROP TABLE rejections; DROP TABLE phone_entries; "
                "DROP INDEX registrations_participant; "
                "ALTER TABLE registrations DROP COLUMN total_points; DROP TABLE pictures; "
                "DROP TABLE sign_in_failures; DROP INDEX users_email_folded; DROP INDEX ascents_route_status; "
                "CREATE INDEX ascents_route ON ascents(route_id); UPDATE schema_info SET version = 1");
        }
        SqliteDb db((dir.path() + "/topout.sqlite3").toStdString());
        Api api(db, (dir.path() + "/uploads").toStdString()); // upgrades the schema
        QCOMPARE(db.queryInt("SELECT version FROM schema_info").value_or(0), int64_t(kSchemaVersion));
        QVERIFY(db.queryInt("SELECT COUNT(*) FROM registrations WHERE total_points > 0").value_or(0) > 0);
        QStringList differences;
        Stmt c(db, "SELECT event_id, id FROM categories");
        while (c.step()) {
            Stmt kept(db, sql::kStandings), again(db, sql::kStandingsRecomputed);
            kept.bind(1, c.integer(0)).bind(2, c.integer(1));
            again.bind(1, c.integer(0)).bind(2, c.integer(1));
            while (kept.step()) {
                QVERIFY(again.step());
                if (kept.integer(0) != again.integer(1) || kept.integer(4) != again.integer(5))
                    differences << QString::number(kept.integer(0));
            }
            QVERIFY(!again.step());
        }
        QCOMPARE(differences, QStringList());
    }
};

QTEST_GUILESS_MAIN(ServerStandingsTest)
#include "server_standings_test.moc"
