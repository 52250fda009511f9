// The change record of an event: every change of a line and every action on
// a registration, by the desk, an administrator or a climber, is one row
// with its actor, before and after; a repeat that changes nothing and a
// refused change record nothing; get_event_changes reads the rows in pages,
// only for the event's own account; the record names people by name, never
// by e-mail or phone. Also participant_details' "logged_by" per line.
#include "participant_api.h"
#include "server_fixture.h"

#ifndef Q_MOC_RUN // moc cannot read the C++20 concepts of these headers
#include "api.h"
#endif

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QThread>

#include <functional>
#include <memory>

using namespace topout::server;

namespace {

constexpr const char* kHost = "topout.test";
constexpr const char* kPassword = "climbing is fun";

QString minute(qint64 secondsFromNow) {
    return QDateTime::currentDateTime().addSecs(secondsFromNow).toString("yyyy-MM-dd HH:mm");
}

// Waits out the last seconds of a minute, so that a check-in code made now
// is read in the same minute by the server.
void awayFromMinuteTurn() {
    while (QTime::currentTime().second() >= 57)
        QThread::msleep(200);
}

// A row of the record as one text: actor kind, actor, action, participant
// id and name, route id and name, before, after.
QString rowText(const QJsonObject& r) {
    QStringList parts;
    for (const char* key : {"actor_kind", "actor", "action", "participant_id", "participant_name", "route_id",
                            "route_name", "before", "after"})
        parts << r[key].toString();
    return parts.join('|');
}

} // namespace

class ServerChangesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ServerFixture> f;
    std::unique_ptr<ParticipantApi> web;
    Account owner, intruder;

    // An account whose record shows its name.
    Account named(const QString& email, const QString& name) {
        f->api().createUser(email.toStdString(), name.toStdString(), kPassword);
        const QJsonObject data =
            f->post("email_login", {{"email", email}, {"password", kPassword}}).json["data"].toObject();
        return Account{email, kPassword, data["user_id"].toString(), data["auth_token"].toString()};
    }

    // ---- the climbers' API, in process
    struct Answer {
        int status = 0;
        QJsonObject json;
        std::optional<std::string> sessionToken;
    };
    Answer post(const QString& path, const QJsonObject& body, const std::string& token = {},
                const QString& judgeCode = {}) {
        WebRequest req;
        if (!judgeCode.isEmpty())
            req.authorization = "Bearer " + judgeCode.toStdString();
        req.method = "POST";
        req.path = path.toStdString();
        req.body = QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString();
        req.sessionToken = token;
        req.origin = std::string("https://") + kHost;
        req.host = kHost;
        req.publicBase = std::string("https://") + kHost;
        req.clientAddress = "192.0.2.7";
        const WebReply r = web->handle(req);
        return {r.status, QJsonDocument::fromJson(QByteArray::fromStdString(r.body)).object(), r.sessionToken};
    }

    // ---- the event's setup, through the administrators' operations
    QString event(bool requiresCheckIn) {
        const QString gym =
            f->postAs(owner, "add_new_gym",
                      {{"name", "Crux"}, {"address", ""}, {"city", ""}, {"country", ""}, {"location", "1,2"}})
                .json["data"]
                .toObject()["gym_id"]
                .toString();
        const QString id = QString::number(
            f->postAs(owner, "create_new_event", {{"gym_id", gym}}).json["data"].toObject()["event_id"].toInteger());
        f->scalar("UPDATE events SET start_date = ?, end_date = ?, requires_checkin = ? WHERE id = ?",
                  {minute(-3600), minute(3600), requiresCheckIn ? 1 : 0, id.toLongLong()});
        f->postAs(owner, "publish_event", {{"id", id}, {"published_status", "1"}});
        return id;
    }
    QString category(const QString& event, const QString& name) {
        const QString id =
            f->postAs(owner, "add_category", {{"event_id", event}}).json["data"].toObject()["id"].toString();
        f->postAs(owner, "save_category",
                  {{"id", id}, {"name", name}, {"description", ""}, {"fee", "0"}, {"seats", "0"}, {"event_id", event}});
        return id;
    }
    // A judge code of the event; the code.
    QString judgeCode(const QString& event, const QString& name) {
        return f->postAs(owner, "create_judge_code", {{"event_id", event}, {"name", name}})
            .json["data"]
            .toObject()["code"]
            .toString();
    }
    QString route(const QString& event, const QString& name, const QStringList& categories = {}, bool judged = false) {
        const QString id =
            f->postAs(owner, "add_route", {{"event_id", event}}).json["data"].toObject()["id"].toString();
        f->postAs(owner, "save_route",
                  {{"id", id},
                   {"event_id", event},
                   {"name", name},
                   {"difficulty", ""},
                   {"color_name", "Red"},
                   {"v_scale", ""},
                   {"font_scale", ""},
                   {"points", "100"},
                   {"points_when_flashed", "120"},
                   {"picture", ""},
                   {"categories", categories.join(',')},
                   {"judged", judged ? "1" : "0"}});
        return id;
    }
    Answer judgeLog(const QString& code, const QString& entryId, const QString& participant, const QString& route,
                    const QString& status) {
        return post("judge/log",
                    {{"entryId", entryId},
                     {"participantId", participant.toLongLong()},
                     {"routeId", route.toLongLong()},
                     {"status", status}},
                    {}, code);
    }
    Reply register_(const QString& event, const QString& category, const QString& name, const QString& email,
                    const QString& phone) {
        return f->postAs(
            owner, "register_participant",
            {{"event_id", event}, {"category_id", category}, {"name", name}, {"email", email}, {"phone", phone}});
    }
    Reply logRoute(const QString& event, const QString& participant, const QString& route, const QString& status,
                   const QString& via = {}) {
        Fields fields{{"event_id", event}, {"participant_id", participant}, {"route_id", route}, {"status", status}};
        if (!via.isEmpty())
            fields.append({"via", via});
        return f->postAs(owner, "log_route", fields);
    }
    Reply changes(const Account& a, const QString& event, const QString& afterId = {}) {
        Fields fields{{"event_id", event}};
        if (!afterId.isNull())
            fields.append({"after_id", afterId});
        return f->postAs(a, "get_event_changes", fields);
    }
    QJsonArray rows(const QString& event, const QString& afterId = {}) {
        return changes(owner, event, afterId).json["data"].toArray();
    }

private slots:
    void initTestCase() {
        f = std::make_unique<ServerFixture>();
        web = std::make_unique<ParticipantApi>(f->api());
        owner = named("olga@example.com", "Olga Admin");
        intruder = f->account("intruder@example.com");
    }
    void cleanupTestCase() {
        web.reset();
        f.reset();
    }

    // One call after another on one event, each with the row it records
    // ("" for none): every change records one row with its actor, before and
    // after; a repeat or a refusal records nothing.
    void everyChangeRecordsOneRow() {
        const QString ev = event(true);
        const QString open = category(ev, "Open"), youth = category(ev, "Youth");
        const QString slab = route(ev, "Slab"), roof = route(ev, "Roof", {youth});
        const QString arete = route(ev, "Arete", {}, true);
        const QString judge = judgeCode(ev, "");
        const QString admin = "administrator|Olga Admin|";
        QString dan, cora;
        std::string coraToken;
        const auto success = [](const Reply& r) { return r.status == 200 && r.text("success") == "true"; };
        const auto taken = [](const Answer& a) { return a.status == 200; };
        const auto line = [&](const QString& who, const QString& id, const QString& name, const QString& route,
                              const QString& routeName, const QString& before, const QString& after) {
            return who + "line|" + id + "|" + name + "|" + route + "|" + routeName + "|" + before + "|" + after;
        };
        const auto entry = [&](const QString& entryId, const QString& routeId, const QString& status) {
            return post("events/" + ev + "/log",
                        {{"entryId", entryId}, {"routeId", routeId.toLongLong()}, {"status", status}}, coraToken);
        };

        struct Step {
            const char* what;
            std::function<bool()> call; // true: the call was taken
            bool taken;
            std::function<QString()> row; // the row it records, "" for none
        };
        const auto none = [] { return QString(); };
        const std::vector<Step> steps = {
            {"the desk registers",
             [&] {
                 const Reply r = register_(ev, open, "Dan Desk", "dan@example.com", "+40 712 345 678");
                 dan = r.text("data");
                 return success(r);
             },
             true, [&] { return "desk|Desk|register|" + dan + "|Dan Desk|||" + "|Open"; }},
            {"the same card typed twice",
             [&] { return success(register_(ev, open, "Dan Desk", "dan@example.com", "+40 712 345 678")); }, false,
             none},
            {"the desk's scorecard sets a top", [&] { return success(logRoute(ev, dan, slab, "completed", "desk")); },
             true, [&] { return line("desk|Desk|", dan, "Dan Desk", slab, "Slab", "Not climbed", "Top"); }},
            {"the same top again", [&] { return success(logRoute(ev, dan, slab, "completed", "desk")); }, true, none},
            {"an administrator makes it a flash", [&] { return success(logRoute(ev, dan, slab, "flashed")); }, true,
             [&] { return line(admin, dan, "Dan Desk", slab, "Slab", "Top", "Flash"); }},
            {"a route not open to the category", [&] { return success(logRoute(ev, dan, roof, "completed")); }, false,
             none},
            {"the organisers reject the line",
             [&] {
                 return success(f->postAs(owner, "reject_route", {{"route_id", slab}, {"participant_id", dan}}));
             },
             true, [&] { return admin + "reject|" + dan + "|Dan Desk|" + slab + "|Slab|Flash|Rejected"; }},
            {"rejected twice",
             [&] {
                 return success(f->postAs(owner, "reject_route", {{"route_id", slab}, {"participant_id", dan}}));
             },
             false, none},
            {"the desk clears the rejected line", [&] { return success(logRoute(ev, dan, slab, "", "desk")); }, true,
             [&] { return line("desk|Desk|", dan, "Dan Desk", slab, "Slab", "Rejected", "Not climbed"); }},
            {"cleared again", [&] { return success(logRoute(ev, dan, slab, "", "desk")); }, true, none},
            {"disqualified",
             [&] {
                 return success(
                     f->postAs(owner, "disqualify_participant", {{"event_id", ev}, {"participant_id", dan}}));
             },
             true, [&] { return admin + "disqualify|" + dan + "|Dan Desk|||" + "|Disqualified"; }},
            {"disqualified twice",
             [&] {
                 return success(
                     f->postAs(owner, "disqualify_participant", {{"event_id", ev}, {"participant_id", dan}}));
             },
             true, none},
            {"a line of the disqualified", [&] { return success(logRoute(ev, dan, slab, "completed", "desk")); }, false,
             none},
            {"reinstated",
             [&] {
                 return success(f->postAs(owner, "reinstate_participant", {{"event_id", ev}, {"participant_id", dan}}));
             },
             true, [&] { return admin + "reinstate|" + dan + "|Dan Desk|||Disqualified|"; }},
            {"reinstated twice",
             [&] {
                 return success(f->postAs(owner, "reinstate_participant", {{"event_id", ev}, {"participant_id", dan}}));
             },
             false, none},
            {"moved to another category",
             [&] {
                 return success(f->postAs(owner, "update_participant_category",
                                          {{"category_id", youth}, {"participant_user_id", dan}, {"event_id", ev}}));
             },
             true, [&] { return admin + "move|" + dan + "|Dan Desk|||Open|Youth"; }},
            {"moved to the category they are in",
             [&] {
                 return success(f->postAs(owner, "update_participant_category",
                                          {{"category_id", youth}, {"participant_user_id", dan}, {"event_id", ev}}));
             },
             true, none},
            {"a climber registers",
             [&] {
                 const Answer up =
                     post("signup", {{"name", "Cora Climber"}, {"email", "cora@example.com"}, {"password", kPassword}});
                 coraToken = up.sessionToken.value_or("");
                 const Answer r = post("events/" + ev + "/register", {{"categoryId", open.toLongLong()}}, coraToken);
                 cora = QString::number(r.json["participantId"].toInteger());
                 return taken(r);
             },
             true, [&] { return "climber|Cora Climber|register|" + cora + "|Cora Climber|||" + "|Open"; }},
            {"registered twice",
             [&] {
                 return taken(post("events/" + ev + "/register", {{"categoryId", open.toLongLong()}}, coraToken));
             },
             false, none},
            {"a line before the check-in", [&] { return taken(entry("e1", slab, "top")); }, false, none},
            {"checks in",
             [&] {
                 awayFromMinuteTurn();
                 return taken(post("events/" + ev + "/checkin", {{"payload", "TOPOUT-CI" + minute(0) + "%" + ev + "&"}},
                                   coraToken));
             },
             true, [&] { return "climber|Cora Climber|check_in|" + cora + "|Cora Climber|||" + "|Checked in"; }},
            {"checks in again",
             [&] {
                 awayFromMinuteTurn();
                 return taken(post("events/" + ev + "/checkin", {{"payload", "TOPOUT-CI" + minute(0) + "%" + ev + "&"}},
                                   coraToken));
             },
             true, none},
            {"a route not on the card", [&] { return taken(entry("e2", roof, "top")); }, false, none},
            {"the climber logs a top", [&] { return taken(entry("e3", slab, "top")); }, true,
             [&] { return line("climber|Cora Climber|", cora, "Cora Climber", slab, "Slab", "Not climbed", "Top"); }},
            {"the phone sends the entry again", [&] { return taken(entry("e3", slab, "top")); }, true, none},
            {"a new entry with the same top", [&] { return taken(entry("e4", slab, "top")); }, true, none},
            {"the climber makes it a flash", [&] { return taken(entry("e5", slab, "flash")); }, true,
             [&] { return line("climber|Cora Climber|", cora, "Cora Climber", slab, "Slab", "Top", "Flash"); }},
            {"the climber clears it", [&] { return taken(entry("e6", slab, "none")); }, true,
             [&] { return line("climber|Cora Climber|", cora, "Cora Climber", slab, "Slab", "Flash", "Not climbed"); }},
            {"a climber's line on a judged route", [&] { return taken(entry("e7", arete, "top")); }, false, none},
            {"a judge logs a top", [&] { return taken(judgeLog(judge, "j1", cora, arete, "top")); }, true,
             [&] { return line("judge|Judge 1|", cora, "Cora Climber", arete, "Arete", "Not climbed", "Top"); }},
            {"the judge's phone sends the entry again",
             [&] { return taken(judgeLog(judge, "j1", cora, arete, "top")); }, true, none},
            {"a judge's line on a route that is not judged",
             [&] { return taken(judgeLog(judge, "j2", cora, slab, "top")); }, false, none},
            {"the organisers reject the judge's line",
             [&] {
                 return success(f->postAs(owner, "reject_route", {{"route_id", arete}, {"participant_id", cora}}));
             },
             true, [&] { return admin + "reject|" + cora + "|Cora Climber|" + arete + "|Arete|Top|Rejected"; }},
            {"the judge sets it again", [&] { return taken(judgeLog(judge, "j3", cora, arete, "flash")); }, true,
             [&] { return line("judge|Judge 1|", cora, "Cora Climber", arete, "Arete", "Rejected", "Flash"); }},
        };

        const QRegularExpression at("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$");
        QString lastId = "0";
        for (const Step& step : steps) {
            QVERIFY2(step.call() == step.taken, step.what);
            const QJsonArray added = rows(ev, lastId);
            const QString expected = step.row();
            QVERIFY2(added.size() == (expected.isEmpty() ? 0 : 1),
                     qPrintable(QString(step.what) + ": " + QJsonDocument(added).toJson(QJsonDocument::Compact)));
            if (expected.isEmpty())
                continue;
            const QJsonObject row = added[0].toObject();
            QCOMPARE(rowText(row), expected);
            QVERIFY(at.match(row["at"].toString()).hasMatch());
            QVERIFY(row["id"].toString().toLongLong() > lastId.toLongLong());
            lastId = row["id"].toString();
        }

        // Nobody's e-mail or phone: not in the reply, not in the table.
        const QByteArray all = changes(owner, ev).raw;
        for (const char* secret : {"@", "dan@example", "cora@example", "712 345", "+40"})
            QVERIFY2(!all.contains(secret), secret);
        for (const QStringList& r : f->rows("SELECT actor, participant_name, route_name, before, after FROM changes"))
            for (const QString& value : r)
                QVERIFY2(!value.contains('@') && !value.contains("712"), qPrintable(value));
    }

    // after_id pages through the record, 5,000 rows a call at most, oldest
    // first; another account's event is refused and shows nothing.
    void pagesAndAccess() {
        const QString ev = event(false);
        const QString other = event(false);
        f->scalar(R"SQL(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5002)
INSERT INTO changes (event_id, at, actor_kind, actor, action, participant_id, participant_name, route_id,
                     route_name, before, after)
SELECT CASE WHEN i = 2 THEN CAST(?2 AS BIGINT) ELSE CAST(?1 AS BIGINT) END, '2030-01-01 10:00:00', 'desk', 'Desk',
       'line', i, 'P', CAST(NULL AS BIGINT), '',
       'Not climbed', 'Top'
FROM n)SQL",
                  {ev.toLongLong(), other.toLongLong()});

        const Reply first = changes(owner, ev);
        QCOMPARE(first.status, 200);
        QCOMPARE(first.text("success"), "true");
        const QJsonArray page = first.json["data"].toArray();
        QCOMPARE(page.size(), 5000);
        qint64 previous = 0;
        for (const QJsonValue& v : page) {
            const QJsonObject r = v.toObject();
            QVERIFY(r["id"].toString().toLongLong() > previous);
            previous = r["id"].toString().toLongLong();
            QVERIFY(r["participant_id"].toString() != "2"); // the other event's row
        }
        QCOMPARE(page[0].toObject()["participant_id"].toString(), "1");
        QCOMPARE(page[0].toObject()["route_id"].toString(), "");
        const QJsonArray rest = rows(ev, QString::number(previous));
        QCOMPARE(rest.size(), 1);
        QCOMPARE(rest[0].toObject()["participant_id"].toString(), "5002");
        QCOMPARE(rows(ev, rest[0].toObject()["id"].toString()).size(), 0);
        QCOMPARE(rows(ev, "0"), page);
        QCOMPARE(rows(ev, page[1].toObject()["id"].toString())[0].toObject(), page[2].toObject());
        QCOMPARE(rows(other).size(), 1);

        const Reply refused = changes(intruder, ev);
        QCOMPARE(refused.status, 403);
        QCOMPARE(refused.text("success"), "false");
        QVERIFY(!refused.json.contains("data"));
    }

    // participant_details names the judge code that set a line, "" for a
    // line nobody or somebody else set; a line set by anyone else is no
    // judge's.
    void loggedByTheJudge() {
        const QString ev = event(false);
        const QString open = category(ev, "Open");
        const QString slab = route(ev, "Slab", {}, true), roof = route(ev, "Roof", {}, true);
        const QString dan = register_(ev, open, "Dan", "", "").text("data");
        judgeCode(ev, "");
        const QString judge = judgeCode(ev, "");
        QCOMPARE(judgeLog(judge, "j1", dan, slab, "top").status, 200);
        QVERIFY(success(logRoute(ev, dan, roof, "completed")));

        QSet<QString> keys;
        const auto loggedBy = [&] {
            QStringList out;
            const QJsonObject details =
                f->postAs(owner, "participant_details", {{"event_id", ev}, {"participant_id", dan}})
                    .json["data"]
                    .toObject();
            for (const QJsonValue& v : details["scoreboard"].toObject()["routes"].toArray()) {
                const QJsonObject r = v.toObject();
                for (const QString& key : r.keys())
                    keys << key;
                out << r["name"].toString() + "=" + r["logged_by"].toString();
            }
            return out;
        };
        QCOMPARE(loggedBy(), (QStringList{"Slab=Judge 2", "Roof="}));
        // The line is the judge's until someone else sets it, even to the
        // same value; it changes nothing in the record then.
        const QString recorded = f->scalar("SELECT COUNT(*) FROM changes");
        QVERIFY(success(logRoute(ev, dan, slab, "completed", "desk")));
        QCOMPARE(loggedBy(), (QStringList{"Slab=", "Roof="}));
        QCOMPARE(f->scalar("SELECT COUNT(*) FROM changes"), recorded);
        // Every key the lines had before stays.
        QCOMPARE(keys, (QSet<QString>{"color", "color_name", "id", "logged_by", "name", "points_scored",
                                      "points_scored_verbose", "status", "timestamp"}));
    }

private:
    static bool success(const Reply& r) { return r.status == 200 && r.text("success") == "true"; }
};

QTEST_GUILESS_MAIN(ServerChangesTest)
#include "server_changes_test.moc"
