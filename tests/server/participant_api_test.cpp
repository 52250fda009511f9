// The climbers' API (docs/climbers_app.md) called in process through
// ParticipantApi::handle, beside the administrators' operations over HTTPS
// on the same server: accounts and sessions, the Origin check, registering,
// checking in, the card and its entries (each taken once), the organisers'
// rejections, and public replies that never carry an e-mail or a phone;
// the results the organisers hide, the public live results, judged routes
// and the judges' codes and calls.
#include "participant_api.h"
#include "server_fixture.h"
#include "test_store.h"

#ifndef Q_MOC_RUN // moc cannot read the C++20 concepts of these headers
#include "api.h"
#include "clock.h"
#include "crypto.h"
#include "db.h"
#endif

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>
#include <optional>

using namespace topout::server;

namespace {

constexpr const char* kHost = "topout.test";
constexpr const char* kPassword = "climbing is fun";

struct Answer {
    int status = 0;
    QByteArray raw;
    QJsonObject json;
    std::optional<std::string> sessionToken;
    bool personal = false;
    int sharedFor = 0;
    QString msg() const { return json["msg"].toString(); }
};

// Moves the server's clock for a while (the clock is the process's).
struct MovedClock {
    explicit MovedClock(qint64 seconds) { setClockOffset(std::chrono::seconds(seconds)); }
    ~MovedClock() { setClockOffset(std::chrono::seconds(0)); }
};

QString minute(qint64 secondsFromNow) {
    return QDateTime::currentDateTime().addSecs(secondsFromNow).toString("yyyy-MM-dd HH:mm");
}

QString checkInCode(const QString& minute, const QString& eventId) {
    return "TOPOUT-CI" + minute + "%" + eventId + "&";
}

// Waits out the last seconds of a minute, so that a code made now is read
// in the same minute by the server.
void awayFromMinuteTurn() {
    while (QTime::currentTime().second() >= 57)
        QThread::msleep(200);
}

// Every key of a JSON value, at any depth.
void keysOf(const QJsonValue& v, QStringList& out) {
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            out << it.key();
            keysOf(it.value(), out);
        }
    } else if (v.isArray()) {
        for (const QJsonValue& item : v.toArray())
            keysOf(item, out);
    }
}

} // namespace

class ParticipantApiTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ServerFixture> f;
    std::unique_ptr<ParticipantApi> web;
    Account owner;
    int climbers = 0;

    Answer call(const QString& method, const QString& path, const QJsonObject& body = {}, const std::string& token = {},
                const std::optional<std::string>& origin = std::string("https://") + kHost,
                const std::string& authorization = {}) {
        WebRequest req;
        req.authorization = authorization;
        req.method = method.toStdString();
        req.path = path.toStdString();
        req.body = method == "POST" ? QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString() : "";
        req.sessionToken = token;
        req.origin = origin.value_or("");
        req.host = kHost;
        req.publicBase = std::string("https://") + kHost;
        req.clientAddress = "192.0.2.7";
        const WebReply r = web->handle(req);
        Answer out{r.status, QByteArray::fromStdString(r.body), {}, r.sessionToken, r.personal, r.sharedFor};
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(out.raw, &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            qWarning("not a JSON object: %s", out.raw.constData());
        out.json = doc.object();
        return out;
    }
    Answer get(const QString& path, const std::string& token = {}) { return call("GET", path, {}, token); }
    Answer post(const QString& path, const QJsonObject& body, const std::string& token = {}) {
        return call("POST", path, body, token);
    }

    // A new climber, signed up; their session token.
    std::string climber(const QString& name = "Ana") {
        const Answer r = post("signup", {{"name", name},
                                         {"email", QStringLiteral("climber%1@example.com").arg(++climbers)},
                                         {"password", kPassword}});
        return r.sessionToken.value_or("");
    }

    // ---- the event's setup, through the administrators' operations
    QString event(const QString& start, const QString& end, bool requiresCheckIn = false, bool published = true) {
        const QString gym =
            f->postAs(
                 owner, "add_new_gym",
                 {{"name", "Crux"}, {"address", "1 Wall St"}, {"city", "Cluj"}, {"country", "RO"}, {"location", "1,2"}})
                .json["data"]
                .toObject()["gym_id"]
                .toString();
        const QString id = QString::number(
            f->postAs(owner, "create_new_event", {{"gym_id", gym}}).json["data"].toObject()["event_id"].toInteger());
        f->scalar("UPDATE events SET start_date = ?, end_date = ?, requires_checkin = ? WHERE id = ?",
                  {start, end, requiresCheckIn ? 1 : 0, id.toLongLong()});
        if (published)
            f->postAs(owner, "publish_event", {{"id", id}, {"published_status", "1"}});
        return id;
    }
    QString running(bool requiresCheckIn = false) { return event(minute(-3600), minute(3600), requiresCheckIn); }
    QString category(const QString& event, const QString& name, const QString& seats = "0") {
        const QString id =
            f->postAs(owner, "add_category", {{"event_id", event}}).json["data"].toObject()["id"].toString();
        f->postAs(
            owner, "save_category",
            {{"id", id}, {"name", name}, {"description", ""}, {"fee", "10"}, {"seats", seats}, {"event_id", event}});
        return id;
    }
    QString route(const QString& event, const QString& name, int points, int flash,
                  const QStringList& categories = {}) {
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
                   {"points", QString::number(points)},
                   {"points_when_flashed", QString::number(flash)},
                   {"picture", ""},
                   {"categories", categories.join(',')}});
        return id;
    }
    Reply deskLog(const QString& event, const QString& participant, const QString& route, const QString& status) {
        return f->postAs(
            owner, "log_route",
            {{"event_id", event}, {"participant_id", participant}, {"route_id", route}, {"status", status}});
    }

    // A judge's call with the code ("Authorization: Bearer CODE").
    Answer judge(const QString& method, const QString& path, const std::string& code, const QJsonObject& body = {}) {
        return call(method, "judge/" + path, body, {}, std::string("https://") + kHost, "Bearer " + code);
    }
    Answer judgeLog(const std::string& code, const QString& entry, const QString& participant, const QString& route,
                    const QString& status) {
        return judge("POST", "log", code,
                     {{"entryId", entry},
                      {"participantId", participant.toLongLong()},
                      {"routeId", route.toLongLong()},
                      {"status", status}});
    }
    // A new judge code of the event: the reply's data.
    QJsonObject judgeCode(const QString& event, const QString& name = {}) {
        return f->postAs(owner, "create_judge_code", {{"event_id", event}, {"name", name}}).json["data"].toObject();
    }
    void setJudged(const QString& route, const QString& event, const QString& judged) {
        const QJsonObject r = routeRecord(event, route);
        QStringList categories;
        for (const QJsonValue& x : r["categories"].toArray())
            categories << x.toObject()["id"].toString();
        QCOMPARE(f->postAs(owner, "save_route",
                           {{"id", route},
                            {"event_id", event},
                            {"name", r["name"].toString()},
                            {"color_name", r["color_name"].toString()},
                            {"points", r["points"].toString()},
                            {"points_when_flashed", r["points_when_flashed"].toString()},
                            {"categories", categories.join(',')},
                            {"judged", judged}})
                     .text("success"),
                 "true");
    }
    QJsonObject routeRecord(const QString& event, const QString& route) {
        for (const QJsonValue& v : f->postAs(owner, "get_routes", {{"event_id", event}}).json["data"].toArray())
            if (v.toObject()["id"].toString() == route)
                return v.toObject();
        return {};
    }

    // The climber registered (and checked in) in the category; their participant id.
    QString joined(const std::string& token, const QString& event, const QString& category, bool checkIn = true) {
        const Answer r = post("events/" + event + "/register", {{"categoryId", category.toLongLong()}}, token);
        if (checkIn && !r.json["checkedIn"].toBool()) {
            awayFromMinuteTurn();
            post("events/" + event + "/checkin", {{"payload", checkInCode(minute(0), event)}}, token);
        }
        return QString::number(r.json["participantId"].toInteger());
    }
    Answer log(const std::string& token, const QString& event, const QString& entry, const QString& route,
               const QString& status) {
        return post("events/" + event + "/log",
                    {{"entryId", entry}, {"routeId", route.toLongLong()}, {"status", status}}, token);
    }
    QJsonObject lineOf(const QJsonObject& card, const QString& route) {
        for (const QJsonValue& v : card["routes"].toArray())
            if (QString::number(v.toObject()["id"].toInteger()) == route)
                return v.toObject();
        return {};
    }

private slots:
    void initTestCase() {
        f = std::make_unique<ServerFixture>();
        web = std::make_unique<ParticipantApi>(f->api());
        owner = f->account("owner@example.com");
    }
    void cleanupTestCase() {
        web.reset();
        f.reset();
    }

    // Sign-up, me, sign-out, sign-in; a climber has a participant of their
    // own, even when the desk registered someone with their e-mail.
    void accountLifecycle() {
        const QString ev = running();
        const QString open = category(ev, "Open");
        f->postAs(
            owner, "register_participant",
            {{"event_id", ev}, {"category_id", open}, {"name", "Bea"}, {"email", "bea@example.com"}, {"phone", ""}});
        const QString deskParticipant = f->scalar("SELECT MAX(id) FROM participants");

        const Answer up = post("signup", {{"name", "Bea"}, {"email", "Bea@Example.com"}, {"password", kPassword}});
        QCOMPARE(up.status, 200);
        QVERIFY(up.personal);
        QVERIFY(up.sessionToken && up.sessionToken->size() >= 32);
        const QJsonObject climber = up.json["climber"].toObject();
        QCOMPARE(climber["name"].toString(), "Bea");
        QCOMPARE(climber["email"].toString(), "Bea@Example.com");
        QVERIFY(climber["id"].toInteger() > 0);
        QCOMPARE(get("me", *up.sessionToken).json, up.json);
        QVERIFY(f->scalar("SELECT participant_id FROM climbers WHERE id = ?", {climber["id"].toInteger()}) !=
                deskParticipant);
        // The stored session is the token's hash, never the token.
        QCOMPARE(f->scalar("SELECT COUNT(*) FROM climber_sessions WHERE token_hash = ?",
                           {QString::fromStdString(*up.sessionToken)}),
                 "0");
        QCOMPARE(get("events/" + ev + "/me", *up.sessionToken).json, (QJsonObject{{"registered", false}}));

        const Answer taken = post("signup", {{"name", "B"}, {"email", "bEA@example.COM"}, {"password", kPassword}});
        QCOMPARE(taken.status, 409);
        QCOMPARE(taken.msg(), "An account with this e-mail exists. Sign in instead.");
        QVERIFY(!taken.sessionToken);

        const Answer out = post("signout", {}, *up.sessionToken);
        QCOMPARE(out.status, 200);
        QCOMPARE(out.json, QJsonObject());
        QCOMPARE(out.sessionToken, std::optional<std::string>(""));
        QCOMPARE(get("me", *up.sessionToken).status, 401);

        const Answer wrong = post("signin", {{"email", "bea@example.com"}, {"password", "climbing is FUN"}});
        QCOMPARE(wrong.status, 401);
        QCOMPARE(wrong.msg(), "E-mail or password is wrong.");
        const Answer in = post("signin", {{"email", "BEA@example.com"}, {"password", kPassword}});
        QCOMPARE(in.status, 200);
        QCOMPARE(in.json["climber"].toObject(), climber);
        QVERIFY(in.sessionToken && *in.sessionToken != *up.sessionToken);
        QCOMPARE(get("me", *in.sessionToken).status, 200);
    }

    void signUpRefusals_data() {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("msg");
        const auto row = [](const char* name, const QJsonObject& body, const QString& msg) {
            QTest::newRow(name) << body << msg;
        };
        row("short password", {{"name", "C"}, {"email", "c@example.com"}, {"password", "1234567"}},
            "The password needs at least 8 characters.");
        row("no e-mail", {{"name", "C"}, {"email", "c.example.com"}, {"password", kPassword}},
            "c.example.com is not an e-mail address.");
        row("blank name", {{"name", "  "}, {"email", "c@example.com"}, {"password", kPassword}},
            "Name must not be empty.");
        row("long name", {{"name", QString(101, 'x')}, {"email", "c@example.com"}, {"password", kPassword}},
            "Name is too long (at most 100 characters).");
        row("name not a text", {{"name", 5}, {"email", "c@example.com"}, {"password", kPassword}},
            "name must be a text.");
        row("no password", {{"name", "C"}, {"email", "c@example.com"}}, "password must be a text.");
    }
    void signUpRefusals() {
        QFETCH(QJsonObject, body);
        QFETCH(QString, msg);
        const QString before = f->scalar("SELECT COUNT(*) FROM climbers");
        const Answer r = post("signup", body);
        QCOMPARE(r.status, 400);
        QCOMPARE(r.msg(), msg);
        QVERIFY(!r.sessionToken);
        QCOMPARE(f->scalar("SELECT COUNT(*) FROM climbers"), before);
    }

    void unreadableBodies_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not JSON") << QByteArray("{\"name\":");
        QTest::newRow("an array") << QByteArray("[1,2]");
        QTest::newRow("empty") << QByteArray();
    }
    void unreadableBodies() {
        QFETCH(QByteArray, body);
        WebRequest req{"POST", "signup", body.toStdString(), "", std::string("https://") + kHost, kHost, "", "", ""};
        const WebReply r = web->handle(req);
        QCOMPARE(r.status, 400);
        QCOMPARE(QJsonDocument::fromJson(QByteArray::fromStdString(r.body))["msg"].toString(),
                 "The request is not a JSON object.");
    }

    void sessionsRefused_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("none") << "none";
        QTest::newRow("forged") << "forged";
        QTest::newRow("expired") << "expired";
        QTest::newRow("signed out") << "signed out";
    }
    void sessionsRefused() {
        QFETCH(QString, kind);
        std::string token = climber();
        if (kind == "none")
            token.clear();
        else if (kind == "forged")
            token = std::string(64, 'a');
        else if (kind == "expired")
            f->scalar("UPDATE climber_sessions SET expires_at = '2000-01-01 00:00:00' "
                      "WHERE climber_id = (SELECT MAX(id) FROM climbers)");
        else
            post("signout", {}, token);
        const QString ev = running();
        const QString open = category(ev, "Open");
        const QString r1 = route(ev, "R1", 100, 120);
        const Answer me = get("me", token);
        QCOMPARE(me.status, 401);
        QCOMPARE(me.msg(), "Sign in first.");
        QCOMPARE(get("events/" + ev + "/card", token).status, 401);
        QCOMPARE(get("events/" + ev + "/me", token).status, 401);
        QCOMPARE(post("events/" + ev + "/register", {{"categoryId", open.toLongLong()}}, token).status, 401);
        QCOMPARE(log(token, ev, "e-1", r1, "top").status, 401);
        QCOMPARE(f->scalar("SELECT COUNT(*) FROM registrations WHERE event_id = ?", {ev.toLongLong()}), "0");
    }

    void crossOriginWritesRefused_data() {
        QTest::addColumn<QString>("origin"); // "-": none
        QTest::newRow("none") << "-";
        QTest::newRow("another site") << "https://evil.example";
        QTest::newRow("plain http") << QStringLiteral("http://%1").arg(kHost);
        QTest::newRow("another port") << QStringLiteral("https://%1:8443").arg(kHost);
        QTest::newRow("null") << "null";
    }
    void crossOriginWritesRefused() {
        QFETCH(QString, origin);
        const std::string token = climber();
        const QString ev = running();
        const QString open = category(ev, "Open");
        const auto from = origin == "-" ? std::optional<std::string>() : origin.toStdString();
        const QString climbersBefore = f->scalar("SELECT COUNT(*) FROM climbers");
        for (const auto& [path, body] : QList<QPair<QString, QJsonObject>>{
                 {"events/" + ev + "/register", {{"categoryId", open.toLongLong()}}},
                 {"signup", {{"name", "X"}, {"email", "x@example.com"}, {"password", kPassword}}},
                 {"signout", {}}}) {
            const Answer r = call("POST", path, body, token, from);
            QCOMPARE(r.status, 403);
            QCOMPARE(r.msg(), "Refused: the request did not come from this site.");
            QVERIFY(!r.sessionToken);
        }
        QCOMPARE(f->scalar("SELECT COUNT(*) FROM registrations WHERE event_id = ?", {ev.toLongLong()}), "0");
        QCOMPARE(f->scalar("SELECT COUNT(*) FROM climbers"), climbersBefore);
        QCOMPARE(get("me", token).status, 200); // still signed in
        // Reads need no Origin.
        QCOMPARE(call("GET", "events/" + ev, {}, {}, std::nullopt).status, 200);
    }

    // A name is text: markup comes back as it was typed, inside JSON text.
    void markupComesBackVerbatim() {
        const QString name = "<script>alert(\"x\")</script> & <b>Bo</b>";
        const Answer up = post("signup", {{"name", name}, {"email", "markup@example.com"}, {"password", kPassword}});
        QCOMPARE(up.status, 200);
        QCOMPARE(up.json["climber"].toObject()["name"].toString(), name);
        const QString ev = running();
        joined(*up.sessionToken, ev, category(ev, "Open"));
        const QJsonObject standings = get("events/" + ev + "/standings").json;
        QCOMPARE(standings["categories"][0]["rows"][0]["name"].toString(), name);
    }

    void registering_data() {
        QTest::addColumn<QString>("which"); // the category asked for
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("msg");
        QTest::newRow("open seats") << "roomy" << 200 << "Registered in Roomy";
        QTest::newRow("full") << "full" << 409 << "This category is full.";
        QTest::newRow("ended event") << "ended" << 409 << "This event has ended.";
        QTest::newRow("registered already") << "again" << 409 << "You are registered in Roomy already.";
        QTest::newRow("another event's category") << "other" << 404 << "This category is not one of this event.";
        QTest::newRow("unpublished event") << "unpublished" << 404 << "No such event.";
        QTest::newRow("no such event") << "missing" << 404 << "No such event.";
    }
    void registering() {
        QFETCH(QString, which);
        QFETCH(int, status);
        QFETCH(QString, msg);
        const std::string token = climber();
        QString ev = running(true);
        const QString roomy = category(ev, "Roomy", "5");
        QString asked = roomy;
        if (which == "full") {
            asked = category(ev, "Tiny", "1");
            joined(climber("First"), ev, asked);
        } else if (which == "ended") {
            ev = event(minute(-7200), minute(-3600));
            asked = category(ev, "Open");
        } else if (which == "again") {
            joined(token, ev, roomy);
        } else if (which == "other") {
            asked = category(running(), "Elsewhere");
        } else if (which == "unpublished") {
            ev = event(minute(-3600), minute(3600), false, false);
            asked = category(ev, "Open");
        } else if (which == "missing") {
            ev = "999999";
        }
        const QString before = f->scalar("SELECT COUNT(*) FROM registrations");
        const Answer r = post("events/" + ev + "/register", {{"categoryId", asked.toLongLong()}}, token);
        QCOMPARE(r.status, status);
        QCOMPARE(r.msg(), msg);
        if (status != 200) {
            QCOMPARE(f->scalar("SELECT COUNT(*) FROM registrations"), before);
            return;
        }
        QCOMPARE(r.json["registered"].toBool(), true);
        QCOMPARE(r.json["category"].toObject(), (QJsonObject{{"id", roomy.toLongLong()}, {"name", "Roomy"}}));
        QCOMPARE(r.json["checkedIn"].toBool(), false); // the event asks for a check-in
        QCOMPARE(r.json["disqualified"].toBool(), false);
        QJsonObject me = r.json;
        me.remove("msg");
        QCOMPARE(get("events/" + ev + "/me", token).json, me);
        const QJsonObject details =
            f->postAs(owner, "participant_details",
                      {{"event_id", ev}, {"participant_id", QString::number(me["participantId"].toInteger())}})
                .json["data"]
                .toObject();
        QCOMPARE(details["category_name"].toString(), "Roomy");
        const QJsonArray categories = get("events/" + ev).json["categories"].toArray();
        QCOMPARE(categories[0].toObject()["seatsLeft"].toInt(), 4);
    }

    void checkingIn_data() {
        QTest::addColumn<QString>("code"); // $ID: this event's id; $OTHER: another's; $NOW / $BEFORE / $OLD: minutes
        QTest::addColumn<bool>("registered");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("msg");
        QTest::newRow("this minute") << "TOPOUT-CI$NOW%$ID&" << true << 200 << "Checked in";
        QTest::newRow("the minute before") << "TOPOUT-CI$BEFORE%$ID&" << true << 200 << "Checked in";
        QTest::newRow("two minutes old") << "TOPOUT-CI$OLD%$ID&" << true << 409
                                         << "This code has expired. Scan the code on the screen now.";
        QTest::newRow("another event's code")
            << "TOPOUT-CI$NOW%$OTHER&" << true << 409 << "This code is not from this event.";
        QTest::newRow("not registered") << "TOPOUT-CI$NOW%$ID&" << false << 409 << "Register before you check in.";
        for (const char* garbage : {"hello", "TOPOUT-CI", "TOPOUT-CI$NOW%$ID", "TOPOUT-CI$NOW%&", "TOPOUT-CI$NOW%x1&",
                                    "TOPOUT-CI2030-13-01 10:00%$ID&", "TOPOUT-CI$NOW:00%$ID&", "topout-ci$NOW%$ID&"})
            QTest::newRow(garbage) << garbage << true << 400 << "This is not a Topout check-in code.";
    }
    void checkingIn() {
        QFETCH(QString, code);
        QFETCH(bool, registered);
        QFETCH(int, status);
        QFETCH(QString, msg);
        const std::string token = climber();
        const QString ev = running(true);
        const QString open = category(ev, "Open");
        if (registered)
            QCOMPARE(post("events/" + ev + "/register", {{"categoryId", open.toLongLong()}}, token).status, 200);
        code.replace("$OTHER", running(true)).replace("$ID", ev);
        awayFromMinuteTurn();
        code.replace("$NOW", minute(0)).replace("$BEFORE", minute(-60)).replace("$OLD", minute(-120));
        const Answer r = post("events/" + ev + "/checkin", {{"payload", code}}, token);
        QCOMPARE(r.status, status);
        QCOMPARE(r.msg(), msg);
        const QJsonObject me = get("events/" + ev + "/me", token).json;
        QCOMPARE(me["checkedIn"].toBool(), status == 200);
        if (status != 200)
            return;
        QCOMPARE(r.json["checkedIn"].toBool(), true);
        // Once in, a second scan says so again.
        awayFromMinuteTurn();
        const Answer again = post("events/" + ev + "/checkin", {{"payload", checkInCode(minute(0), ev)}}, token);
        QCOMPARE(again.status, 200);
        QCOMPARE(again.msg(), "Checked in");
    }

    // The rules of the desk's log_route, and the organisers' rejection. A
    // refusal changes nothing.
    void logRefusals_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("msg");
        QTest::newRow("not checked in") << "not checked in" << 409 << "Check in before you log routes.";
        QTest::newRow("before the start") << "future" << 409 << "The event has not started yet.";
        QTest::newRow("after the end") << "ended" << 409 << "The event has ended.";
        QTest::newRow("disqualified") << "disqualified" << 409 << "You are disqualified.";
        QTest::newRow("route of another category") << "closed route" << 409 << "This route is not on your card.";
        QTest::newRow("route of another event") << "foreign route" << 404 << "This route is not on your card.";
        QTest::newRow("rejected") << "rejected" << 409 << "Rejected by the organisers";
        QTest::newRow("not registered") << "not registered" << 409 << "Register before you log routes.";
    }
    void logRefusals() {
        QFETCH(QString, setup);
        QFETCH(int, status);
        QFETCH(QString, msg);
        const std::string token = climber();
        const bool checkIn = setup == "not checked in";
        QString ev = setup == "future"  ? event(minute(3600), minute(7200), checkIn)
                     : setup == "ended" ? event(minute(-7200), minute(-3600), checkIn)
                                        : running(checkIn);
        const QString open = category(ev, "Open"), other = category(ev, "Other");
        QString target = route(ev, "R1", 100, 120);
        const QString closed = route(ev, "Others only", 300, 360, {other});
        QString participant;
        if (setup != "not registered")
            participant = joined(token, ev, open, !checkIn);
        if (setup == "ended") {
            // Registering an ended event is refused: put the registration in by hand.
            const QString p = f->scalar("SELECT participant_id FROM climbers ORDER BY id DESC LIMIT 1");
            f->scalar("INSERT INTO registrations (event_id, participant_id, category_id, checked_in, registered_at) "
                      "VALUES (?, ?, ?, 1, '2020-01-01 10:00:00')",
                      {ev.toLongLong(), p.toLongLong(), open.toLongLong()});
        }
        if (setup == "disqualified")
            f->postAs(owner, "disqualify_participant", {{"event_id", ev}, {"participant_id", participant}});
        if (setup == "closed route")
            target = closed;
        if (setup == "foreign route")
            target = route(running(), "Elsewhere", 100, 100);
        if (setup == "rejected") {
            QCOMPARE(log(token, ev, "first", target, "top").status, 200);
            const Reply rejected =
                f->postAs(owner, "reject_route", {{"route_id", target}, {"participant_id", participant}});
            QCOMPARE(rejected.json, (QJsonObject{{"success", "true"}, {"msg", "Route rejected."}}));
        }
        const QString before = f->fingerprint({"SELECT participant_id, route_id, status FROM ascents ORDER BY id",
                                               "SELECT id, total_points FROM registrations ORDER BY id"});
        const Answer r = log(token, ev, "entry-1", target, "flash");
        QCOMPARE(r.status, status);
        QCOMPARE(r.msg(), msg);
        QCOMPARE(f->fingerprint({"SELECT participant_id, route_id, status FROM ascents ORDER BY id",
                                 "SELECT id, total_points FROM registrations ORDER BY id"}),
                 before);
        // A refused entry is answered the same way again.
        const Answer again = log(token, ev, "entry-1", target, "flash");
        QCOMPARE(again.status, r.status);
        QCOMPARE(again.raw, r.raw);
    }

    void badLogInput_data() {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("msg");
        const QString entry = "entryId must be 1 to 64 letters, digits or dashes.";
        QTest::newRow("no entry id") << QJsonObject{{"routeId", 1}, {"status", "top"}} << "entryId must be a text.";
        QTest::newRow("empty entry id") << QJsonObject{{"entryId", ""}, {"routeId", 1}, {"status", "top"}} << entry;
        QTest::newRow("long entry id") << QJsonObject{{"entryId", QString(65, 'a')}, {"routeId", 1}, {"status", "top"}}
                                       << entry;
        QTest::newRow("entry id with a space")
            << QJsonObject{{"entryId", "a b"}, {"routeId", 1}, {"status", "top"}} << entry;
        QTest::newRow("route id negative")
            << QJsonObject{{"entryId", "a"}, {"routeId", -1}, {"status", "top"}} << "routeId must be an id.";
        QTest::newRow("route id fraction")
            << QJsonObject{{"entryId", "a"}, {"routeId", 1.5}, {"status", "top"}} << "routeId must be an id.";
        QTest::newRow("unknown status") << QJsonObject{{"entryId", "a"}, {"routeId", 1}, {"status", "completed"}}
                                        << "status must be \"none\", \"top\" or \"flash\".";
    }
    void badLogInput() {
        QFETCH(QJsonObject, body);
        QFETCH(QString, msg);
        const Answer r = post("events/1/log", body, climber());
        QCOMPARE(r.status, 400);
        QCOMPARE(r.msg(), msg);
    }

    // An entry id is taken once: a repeat gets the first answer and moves
    // nothing, even when it asks for something else. Another climber's
    // entries, under the same ids, touch only their own card.
    void entriesTakenOnce() {
        const QString ev = running();
        const QString open = category(ev, "Open");
        const QString r1 = route(ev, "R1", 100, 150), r2 = route(ev, "R2", 200, 250);
        const std::string ana = climber("Ana"), bo = climber("Bo");
        const QString anaId = joined(ana, ev, open), boId = joined(bo, ev, open);

        const Answer first = log(ana, ev, "a-1", r1, "flash");
        QCOMPARE(first.status, 200);
        QVERIFY(first.personal);
        QCOMPARE(first.json["total"].toInt(), 150);
        QCOMPARE(first.json["rank"].toInt(), 1);
        const QJsonObject line = first.json["route"].toObject();
        QCOMPARE(line["status"].toString(), "flash");
        QCOMPARE(line["points"].toInt(), 100);
        QCOMPARE(line["flashPoints"].toInt(), 150);
        QCOMPARE(line["color"].toObject(), (QJsonObject{{"name", "Red"}, {"rgb", "#d2232a"}}));
        QCOMPARE(line["rejected"].toBool(), false);

        const Answer repeat = log(ana, ev, "a-1", r1, "top");
        QCOMPARE(repeat.status, 200);
        QCOMPARE(repeat.raw, first.raw);
        QCOMPARE(f->scalar("SELECT status FROM ascents WHERE participant_id = ? AND route_id = ?",
                           {anaId.toLongLong(), r1.toLongLong()}),
                 "flashed");
        QCOMPARE(log(ana, ev, "a-2", r2, "top").json["total"].toInt(), 350);
        QCOMPARE(log(ana, ev, "a-1", r1, "none").raw, first.raw);
        QCOMPARE(get("events/" + ev + "/card", ana).json["total"].toInt(), 350);

        // Bo uses the same entry ids and routes: his own lines move, not Ana's.
        const QJsonObject anaCard = get("events/" + ev + "/card", ana).json;
        const Answer boFirst = log(bo, ev, "a-1", r1, "top");
        QCOMPARE(boFirst.status, 200);
        QCOMPARE(boFirst.json["total"].toInt(), 100);
        QCOMPARE(boFirst.json["rank"].toInt(), 2);
        QCOMPARE(log(bo, ev, "a-2", r2, "none").json["total"].toInt(), 100);
        QCOMPARE(get("events/" + ev + "/card", ana).json, anaCard);
        QCOMPARE(f->scalar("SELECT total_points FROM registrations WHERE participant_id = ?", {anaId.toLongLong()}),
                 "350");
        QCOMPARE(f->scalar("SELECT total_points FROM registrations WHERE participant_id = ?", {boId.toLongLong()}),
                 "100");
        // A request naming a participant does not make it theirs: no member names one.
        QCOMPARE(post("events/" + ev + "/log",
                      {{"entryId", "b-9"},
                       {"routeId", r2.toLongLong()},
                       {"status", "none"},
                       {"participantId", anaId.toLongLong()}},
                      bo)
                     .status,
                 200);
        QCOMPARE(get("events/" + ev + "/card", ana).json, anaCard);

        // Taking away a line.
        const Answer none = log(ana, ev, "a-3", r1, "none");
        QCOMPARE(none.json["route"].toObject()["status"].toString(), "none");
        QCOMPARE(none.json["total"].toInt(), 200);
    }

    // The card: routes open to the category, then the others the climber has
    // a line on; the total and rank of the standings; the milestones.
    void cardReadsAsTheStandings() {
        const QString ev = running(true);
        const QString open = category(ev, "Open"), other = category(ev, "Other");
        const QString forAll = route(ev, "For all", 100, 120);
        const QString othersOnly = route(ev, "Others", 300, 360, {other});
        const QString mine = route(ev, "Mine", 200, 240, {open});
        const QString milestone =
            f->postAs(owner, "add_milestone", {{"event_id", ev}}).json["data"].toObject()["id"].toString();
        f->postAs(owner, "save_milestone",
                  {{"milestone_id", milestone}, {"milestone_type_id", "1"}, {"name", "Goal"}, {"parameter", "300"}});
        const std::string token = climber();
        const QString participant = joined(token, ev, open);
        QCOMPARE(deskLog(ev, participant, othersOnly, "completed").text("success"), "false"); // not open to Open
        f->scalar("INSERT INTO ascents (participant_id, route_id, status, logged_at) VALUES (?, ?, 'completed', ?)",
                  {participant.toLongLong(), othersOnly.toLongLong(),
                   QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss")});
        QCOMPARE(log(token, ev, "m-1", mine, "top").status, 200);

        const Answer card = get("events/" + ev + "/card", token);
        QCOMPARE(card.status, 200);
        QVERIFY(card.personal);
        QStringList order;
        for (const QJsonValue& v : card.json["routes"].toArray())
            order << v.toObject()["name"].toString() + ":" + v.toObject()["status"].toString();
        QCOMPARE(order, (QStringList{"For all:none", "Mine:top", "Others:top"}));
        QCOMPARE(card.json["total"].toInt(), 500);
        QCOMPARE(card.json["rank"].toInt(), 1);
        QCOMPARE(card.json["checkedIn"].toBool(), true);
        QCOMPARE(card.json["requiresCheckIn"].toBool(), true);
        QCOMPARE(card.json["disqualified"].toBool(), false);
        const QJsonObject reached = card.json["milestones"][0].toObject();
        QCOMPARE(reached["name"].toString(), "Goal");
        QVERIFY(!reached["reachedAt"].isNull());
        QCOMPARE(reached["picture"].toString(),
                 QStringLiteral("https://%1/app/uploads/milestones/points.png").arg(kHost));

        f->postAs(owner, "disqualify_participant", {{"event_id", ev}, {"participant_id", participant}});
        const QJsonObject dq = get("events/" + ev + "/card", token).json;
        QVERIFY(dq["rank"].isNull());
        QCOMPARE(dq["disqualified"].toBool(), true);
        QVERIFY(dq["milestones"][0].toObject()["reachedAt"].isNull());
        QCOMPARE(get("events/" + ev + "/card", climber()).status, 409); // not registered
        (void)forAll;
    }

    // reject_route keeps the rejection: the climber's line shows it and the
    // phone cannot log the route again; the administrators' replies stay as
    // they were; the desk's log_route still sets the line and lifts it.
    void rejectedStaysRejected() {
        const QString ev = running();
        const QString open = category(ev, "Open");
        const QString r1 = route(ev, "R1", 100, 120), r2 = route(ev, "R2", 50, 60);
        const std::string token = climber();
        const QString participant = joined(token, ev, open);
        QCOMPARE(log(token, ev, "r-1", r1, "top").status, 200);
        QCOMPARE(log(token, ev, "r-2", r2, "top").status, 200);

        const Reply rejected = f->postAs(owner, "reject_route", {{"route_id", r1}, {"participant_id", participant}});
        QCOMPARE(rejected.json, (QJsonObject{{"success", "true"}, {"msg", "Route rejected."}}));
        const Reply twice = f->postAs(owner, "reject_route", {{"route_id", r1}, {"participant_id", participant}});
        QCOMPARE(twice.json,
                 (QJsonObject{{"success", "false"}, {"msg", "The participant has not logged this route."}}));
        const QJsonObject details =
            f->postAs(owner, "participant_details", {{"event_id", ev}, {"participant_id", participant}})
                .json["data"]
                .toObject();
        QCOMPARE(details["scoreboard"].toObject()["total_points"].toString(), "50");
        for (const QJsonValue& v : details["scoreboard"].toObject()["routes"].toArray())
            if (v.toObject()["id"].toString() == r1)
                QCOMPARE(v.toObject()["status"].toString(), "");

        const QJsonObject card = get("events/" + ev + "/card", token).json;
        QCOMPARE(lineOf(card, r1)["rejected"].toBool(), true);
        QCOMPARE(lineOf(card, r1)["status"].toString(), "none");
        QCOMPARE(card["total"].toInt(), 50);
        for (const QString status : {"top", "flash", "none"}) {
            const Answer again = log(token, ev, "r-again-" + status, r1, status);
            QCOMPARE(again.status, 409);
            QCOMPARE(again.msg(), "Rejected by the organisers");
        }
        QCOMPARE(log(token, ev, "r-3", r2, "flash").status, 200); // other routes as before

        const Reply desk = deskLog(ev, participant, r1, "completed");
        QCOMPARE(desk.text("success"), "true");
        QCOMPARE(desk.json["data"].toObject()["total_points"].toString(), "160");
        const QJsonObject after = get("events/" + ev + "/card", token).json;
        QCOMPARE(lineOf(after, r1)["rejected"].toBool(), false);
        QCOMPARE(lineOf(after, r1)["status"].toString(), "top");
        QCOMPARE(log(token, ev, "r-4", r1, "flash").json["total"].toInt(), 180);
    }

    // Public replies carry no one's e-mail or phone, not as a key and not as
    // a value.
    void publicRepliesCarryNoContacts() {
        const QString ev = running();
        const QString open = category(ev, "Open");
        f->postAs(owner, "register_participant",
                  {{"event_id", ev},
                   {"category_id", open},
                   {"name", "Desk"},
                   {"email", "desk@example.com"},
                   {"phone", "+40 700 000 111"}});
        const std::string token = climber("Phone");
        joined(token, ev, open);
        const QString email = f->scalar("SELECT email FROM climbers ORDER BY id DESC LIMIT 1");
        f->postAs(owner, "disqualify_participant",
                  {{"event_id", ev},
                   {"participant_id",
                    f->scalar("SELECT MIN(participant_id) FROM registrations WHERE event_id = ?", {ev.toLongLong()})}});

        for (const QString& path : {QString("events"), "events/" + ev, "events/" + ev + "/standings", "live/" + ev}) {
            const Answer r = get(path);
            QCOMPARE(r.status, 200);
            QVERIFY(!r.personal);
            QStringList keys;
            keysOf(r.json, keys);
            QVERIFY2(!keys.contains("email") && !keys.contains("phone"), qPrintable(path));
            QVERIFY2(!r.raw.contains("desk@example.com") && !r.raw.contains("700 000") &&
                         !r.raw.contains(email.toUtf8()),
                     qPrintable(path));
        }
        const QJsonArray rows = get("events/" + ev + "/standings").json["categories"][0]["rows"].toArray();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].toObject()["name"].toString(), "Phone");
        QCOMPARE(rows[0].toObject()["rank"].toInt(), 1);
        QCOMPARE(rows[1].toObject()["disqualified"].toBool(), true);
        QVERIFY(rows[1].toObject()["rank"].isNull());

        // The list holds this published running event, not an unpublished or ended one.
        const QString hidden = event(minute(-3600), minute(3600), false, false);
        const QString ended = event(minute(-7200), minute(-3600));
        QStringList listed;
        for (const QJsonValue& v : get("events").json["events"].toArray())
            listed << QString::number(v.toObject()["id"].toInteger());
        QVERIFY(listed.contains(ev));
        QVERIFY(!listed.contains(hidden) && !listed.contains(ended));
        QCOMPARE(get("events/" + hidden).status, 404);
        QCOMPARE(get("events/" + hidden + "/standings").status, 404);
        QCOMPARE(get("events/" + ended).json["ended"].toBool(), true);
    }

    // What the organisers choose about their results, as the climbers and
    // the public read them, with the server's clock moved around the time
    // they are hidden until. The administrators' standings answer all.
    void resultsHidden_data() {
        QTest::addColumn<QString>("visibility");
        QTest::addColumn<int>("untilHours"); // hidden until now + this
        QTest::addColumn<int>("clockHours"); // the server's clock moved by this
        QTest::addColumn<bool>("hidden");
        QTest::newRow("shown") << "shown" << 0 << 0 << false;
        QTest::newRow("hidden") << "hidden" << 0 << 0 << true;
        QTest::newRow("hidden until later") << "hidden_until" << 2 << 0 << true;
        QTest::newRow("hidden until a time passed") << "hidden_until" << -1 << 0 << false;
        QTest::newRow("the clock moved past the time") << "hidden_until" << 2 << 3 << false;
        QTest::newRow("the clock moved back before it") << "hidden_until" << -1 << -2 << true;
    }
    void resultsHidden() {
        QFETCH(QString, visibility);
        QFETCH(int, untilHours);
        QFETCH(int, clockHours);
        QFETCH(bool, hidden);
        const QString ev = event(minute(-5 * 3600), minute(5 * 3600));
        const QString open = category(ev, "Open");
        const QString r1 = route(ev, "R1", 100, 150);
        const std::string token = climber("Ana");
        joined(token, ev, open);
        QCOMPARE(log(token, ev, "h-0", r1, "top").status, 200);
        const QString until = minute(untilHours * 3600);
        Fields fields{{"event_id", ev}, {"visibility", visibility}};
        if (visibility == "hidden_until")
            fields.append({"hidden_until", until});
        QCOMPARE(f->postAs(owner, "set_results_visibility", fields).json,
                 (QJsonObject{{"success", "true"}, {"msg", "Results settings saved"}}));
        const QJsonObject summary = f->postAs(owner, "get_event_summary", {{"event_id", ev}}).json["data"].toObject();
        QCOMPARE(summary["results_visibility"].toString(), visibility);
        QCOMPARE(summary["results_hidden_until"].toString(), visibility == "hidden_until" ? until : QString());

        const MovedClock moved(clockHours * 3600);
        const QJsonValue expected = !hidden                  ? QJsonValue(false)
                                    : visibility == "hidden" ? QJsonValue(QJsonObject{{"until", QJsonValue::Null}})
                                                             : QJsonValue(QJsonObject{{"until", until}});
        for (const QString& path : {"events/" + ev + "/standings", "live/" + ev}) {
            const Answer r = get(path);
            QCOMPARE(r.status, 200);
            QCOMPARE(r.json["hidden"], expected);
            const QJsonObject first = r.json["categories"][0].toObject();
            QCOMPARE(first["name"].toString(), "Open");
            QCOMPARE(first["rows"].toArray().size(), hidden ? 0 : 1);
        }
        const Answer card = get("events/" + ev + "/card", token);
        QCOMPARE(card.json["hidden"], expected);
        QCOMPARE(card.json["total"].toInt(), 100);
        QCOMPARE(card.json["rank"].isNull(), hidden);
        const Answer logged = log(token, ev, "h-1", r1, "flash");
        QCOMPARE(logged.status, 200);
        QCOMPARE(logged.json["hidden"], expected);
        QCOMPARE(logged.json["total"].toInt(), 150);
        QCOMPARE(logged.json["rank"].isNull(), hidden);
        const QJsonArray rows =
            f->postAs(owner, "standings", {{"event_id", ev}, {"category_id", open}}).json["data"].toArray();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].toObject()["ranking"].toString(), "1");
    }

    // topout-server --clock-offset-file: the seconds the file holds move the
    // clock, read again each time the file changes; missing, empty or not
    // a number is no move.
    void clockOffsetFile() {
        const QString ev = running();
        f->postAs(owner, "set_results_visibility",
                  {{"event_id", ev}, {"visibility", "hidden_until"}, {"hidden_until", minute(1800)}});
        const auto hidden = [&] { return get("events/" + ev + "/standings").json["hidden"].isObject(); };
        QTemporaryDir dir;
        const QString path = dir.path() + "/offset";
        const auto write = [&](const QByteArray& text) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(text);
        };
        struct Dropped {
            ~Dropped() { useClockOffsetFile(""); }
        } dropped;
        useClockOffsetFile(path.toStdString()); // missing
        QVERIFY(hidden());
        write("3600\n");
        QVERIFY(!hidden());
        write("-7200");
        QVERIFY(hidden());
        write("+3600");
        QVERIFY(!hidden());
        write("");
        QVERIFY(hidden());
        write("an hour");
        QVERIFY(hidden());
    }

    void resultsVisibilityRefused_data() {
        QTest::addColumn<Fields>("fields");
        QTest::addColumn<QString>("msg");
        QTest::newRow("unknown") << Fields{{"visibility", "sometimes"}}
                                 << "visibility must be \"shown\", \"hidden_until\" or \"hidden\".";
        QTest::newRow("no time") << Fields{{"visibility", "hidden_until"}}
                                 << "Hidden until needs a time as yyyy-MM-dd HH:mm.";
        QTest::newRow("not a time") << Fields{{"visibility", "hidden_until"}, {"hidden_until", "2030-13-01 10:00"}}
                                    << "Hidden until must be a date as yyyy-MM-dd HH:mm.";
    }
    void resultsVisibilityRefused() {
        QFETCH(Fields, fields);
        QFETCH(QString, msg);
        const QString ev = running();
        const Reply r = f->postAs(owner, "set_results_visibility", Fields{{"event_id", ev}} + fields);
        QCOMPARE(r.json, (QJsonObject{{"success", "false"}, {"msg", msg}}));
        QCOMPARE(f->scalar("SELECT results_visibility FROM events WHERE id = ?", {ev.toLongLong()}), "shown");
        // A time given with another visibility is not kept.
        f->postAs(owner, "set_results_visibility",
                  {{"event_id", ev}, {"visibility", "hidden"}, {"hidden_until", "2030-01-01 10:00"}});
        QCOMPARE(f->scalar("SELECT COALESCE(results_hidden_until, '-') FROM events WHERE id = ?", {ev.toLongLong()}),
                 "-");
    }

    // The public live results: who is where, nothing to reach anyone by, no
    // participant's id; kept by caches for a moment.
    void liveResults() {
        const QString ev = running();
        const QString open = category(ev, "Open");
        const QString r1 = route(ev, "R1", 100, 150);
        f->postAs(owner, "register_participant",
                  {{"event_id", ev},
                   {"category_id", open},
                   {"name", "Desk"},
                   {"email", "desk.live@example.com"},
                   {"phone", "+40 700 000 222"}});
        const std::string token = climber("Phone");
        const QString participant = joined(token, ev, open);
        QCOMPARE(log(token, ev, "l-1", r1, "flash").status, 200);

        const Answer live = get("live/" + ev);
        QCOMPARE(live.status, 200);
        QVERIFY(!live.personal);
        QCOMPARE(live.sharedFor, 2);
        const QJsonObject about = live.json["event"].toObject();
        QCOMPARE(QString::number(about["id"].toInteger()), ev);
        QCOMPARE(about["gym"].toObject(), (QJsonObject{{"name", "Crux"}, {"city", "Cluj"}}));
        QCOMPARE(live.json["hidden"], QJsonValue(false));
        const QJsonArray rows = live.json["categories"][0]["rows"].toArray();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].toObject(),
                 (QJsonObject{{"rank", 1}, {"name", "Phone"}, {"points", 150}, {"disqualified", false}}));
        QStringList keys;
        keysOf(live.json, keys);
        QVERIFY(!keys.contains("participantId") && !keys.contains("email") && !keys.contains("phone"));
        QVERIFY(!live.raw.contains("desk.live@example.com") && !live.raw.contains("700 000"));
        for (const QJsonValue& row : rows) // no row says who it is but by name
            QCOMPARE(row.toObject().keys(), (QStringList{"disqualified", "name", "points", "rank"}));
        (void)participant;

        const QString unpublished = event(minute(-3600), minute(3600), false, false);
        for (const QString& path : {"live/" + unpublished, QString("live/999999"), QString("live/x")}) {
            const Answer none = get(path);
            QCOMPARE(none.status, 404);
            QCOMPARE(none.msg(), "No such event.");
        }
        QCOMPARE(post("live/" + ev, {}).status, 405);
    }

    // A judged route: the organisers mark it (a save without the field keeps
    // it), the climber's card shows it and their phone cannot log it; the
    // desk's and the administrators' log_route still set it.
    void judgedRoutes() {
        const QString ev = running();
        const QString open = category(ev, "Open");
        const QString judged = route(ev, "Judged", 100, 150), free = route(ev, "Free", 50, 60);
        QCOMPARE(routeRecord(ev, judged)["judged"].toString(), "0");
        setJudged(judged, ev, "1");
        QCOMPARE(routeRecord(ev, judged)["judged"].toString(), "1");
        route(ev, "Other", 10, 10); // saves without the field
        f->postAs(owner, "save_route",
                  {{"id", judged},
                   {"event_id", ev},
                   {"name", "Judged"},
                   {"color_name", "Red"},
                   {"points", "100"},
                   {"points_when_flashed", "150"},
                   {"categories", ""}});
        QCOMPARE(routeRecord(ev, judged)["judged"].toString(), "1");
        const Reply wrong = f->postAs(owner, "save_route",
                                      {{"id", judged},
                                       {"event_id", ev},
                                       {"name", "Judged"},
                                       {"color_name", "Red"},
                                       {"points", "100"},
                                       {"points_when_flashed", "150"},
                                       {"categories", ""},
                                       {"judged", "yes"}});
        QCOMPARE(wrong.json, (QJsonObject{{"success", "false"}, {"msg", "judged must be \"1\" or \"0\"."}}));
        QCOMPARE(routeRecord(ev, judged)["judged"].toString(), "1");

        const std::string token = climber();
        const QString participant = joined(token, ev, open);
        const QJsonObject card = get("events/" + ev + "/card", token).json;
        QCOMPARE(lineOf(card, judged)["judged"].toBool(), true);
        QCOMPARE(lineOf(card, free)["judged"].toBool(), false);
        for (int i = 0; i < 2; ++i) { // the refusal is kept for its entry id
            const Answer refused = log(token, ev, "j-1", judged, "top");
            QCOMPARE(refused.status, 409);
            QCOMPARE(refused.msg(), "This route is judged: a judge logs it.");
        }
        QCOMPARE(log(token, ev, "j-2", free, "top").status, 200);
        const Reply desk = deskLog(ev, participant, judged, "flashed");
        QCOMPARE(desk.text("success"), "true");
        QCOMPARE(desk.json["data"].toObject()["total_points"].toString(), "200");
        QCOMPARE(lineOf(get("events/" + ev + "/card", token).json, judged)["status"].toString(), "flash");
        QCOMPARE(log(token, ev, "j-1", judged, "none").status, 409); // the kept refusal, nothing changed
        setJudged(judged, ev, "0");
        QCOMPARE(log(token, ev, "j-3", judged, "none").json["total"].toInt(), 50);
    }

    // Judge codes: shown once, kept only as their SHA-256, each valid for
    // its own event until it is revoked or the event ends; the codes are no
    // climber's session and a climber's session is no judge code.
    void judgeCodes() {
        const QString ev = running(), other = running();
        const QString end = f->scalar("SELECT substr(end_date, 1, 16) FROM events WHERE id = ?", {ev.toLongLong()});
        const QJsonObject first = judgeCode(ev);
        QCOMPARE(first["name"].toString(), "Judge 1");
        const std::string code = first["code"].toString().toStdString();
        QVERIFY(QRegularExpression("^[A-Za-z0-9_-]{32}$").match(first["code"].toString()).hasMatch());
        QCOMPARE(first["link"].toString(), f->baseUrl() + "/judge#" + first["code"].toString());
        QCOMPARE(first["expires_at"].toString(), end);
        QCOMPARE(judgeCode(ev, "Wall A")["name"].toString(), "Wall A");
        const QJsonObject third = judgeCode(ev, "  ");
        QCOMPARE(third["name"].toString(), "Judge 3");
        QVERIFY(third["code"].toString() != first["code"].toString());
        const Reply longName = f->postAs(owner, "create_judge_code", {{"event_id", ev}, {"name", QString(41, 'x')}});
        QCOMPARE(longName.text("success"), "false");

        const Reply list = f->postAs(owner, "get_judge_codes", {{"event_id", ev}});
        QCOMPARE(list.text("success"), "true");
        const QJsonArray codes = list.json["data"].toArray();
        QCOMPARE(codes.size(), 3);
        QCOMPARE(codes[0].toObject()["id"].toString(), first["id"].toString());
        QCOMPARE(codes[0].toObject()["expires_at"].toString(), end);
        QCOMPARE(codes[0].toObject()["revoked"].toString(), "0");
        QVERIFY(!codes[0].toObject()["created_at"].toString().isEmpty());
        QVERIFY(!list.raw.contains(first["code"].toString().toUtf8()));
        // Stored as its hash only: the code is nowhere in the database.
        QCOMPARE(f->scalar("SELECT COUNT(*) FROM judge_codes WHERE code_hash = ?",
                           {QString::fromStdString(crypto::sha256Hex(code))}),
                 "1");
        QCOMPARE(f->scalar("SELECT COUNT(*) FROM judge_codes WHERE code_hash = ? OR name = ? OR created_at = ?",
                           {first["code"].toString(), first["code"].toString(), first["code"].toString()}),
                 "0");
        if (!TestStore::postgres()) {
            QByteArray bytes;
            for (const char* file : {"/topout.sqlite3", "/topout.sqlite3-wal"}) {
                QFile db(f->dataDir() + file);
                if (db.open(QIODevice::ReadOnly))
                    bytes += db.readAll();
            }
            QVERIFY(!bytes.isEmpty());
            QVERIFY(!bytes.contains(QByteArray::fromStdString(code)));
        }

        const Answer me = judge("GET", "me", code);
        QCOMPARE(me.status, 200);
        QVERIFY(me.personal);
        QCOMPARE(me.json["judge"].toObject(),
                 (QJsonObject{{"id", first["id"].toString().toLongLong()}, {"name", "Judge 1"}}));
        QCOMPARE(QString::number(me.json["event"].toObject()["id"].toInteger()), ev);
        QCOMPARE(me.json["event"].toObject()["end"].toString(), end);

        // Not a judge's credential: nothing, another scheme, a guess, a climber's session.
        const std::string token = climber();
        const auto refusedAsJudge = [&](const Answer& a) {
            QCOMPARE(a.status, 401);
            QCOMPARE(a.msg(), "This judge code is not valid (revoked or expired).");
        };
        refusedAsJudge(call("GET", "judge/me", {}, token));
        refusedAsJudge(call("GET", "judge/me", {}, {}, std::string("https://") + kHost, "Basic " + code));
        refusedAsJudge(judge("GET", "me", token));
        refusedAsJudge(judge("GET", "me", code.substr(0, 31) + (code[31] == 'A' ? "B" : "A")));
        // Not a climber's session.
        QCOMPARE(get("me", code).status, 401);
        QCOMPARE(get("events/" + ev + "/card", code).status, 401);

        // Another event's code: 403 for its organisers, and it reads and sets nothing of this event.
        const QJsonObject elsewhere = judgeCode(other);
        QCOMPARE(
            f->postAs(owner, "revoke_judge_code", {{"event_id", ev}, {"judge_code_id", elsewhere["id"].toString()}})
                .status,
            403);
        QCOMPARE(f->postAs(owner, "revoke_judge_code", {{"event_id", ev}, {"judge_code_id", "999999"}}).status, 403);
        const QString r1 = route(ev, "R1", 100, 150);
        setJudged(r1, ev, "1");
        const QString open = category(ev, "Open");
        const QString participant = joined(token, ev, open);
        const std::string otherCode = elsewhere["code"].toString().toStdString();
        QCOMPARE(judge("GET", "routes/" + r1, otherCode).status, 404);
        const Answer across = judgeLog(otherCode, "x-1", participant, r1, "top");
        QCOMPARE(across.status, 404);
        QCOMPARE(across.msg(), "No such route.");
        QCOMPARE(f->scalar("SELECT COUNT(*) FROM ascents WHERE participant_id = ?", {participant.toLongLong()}), "0");
        QCOMPARE(judge("GET", "routes/" + r1, code).status, 200);

        // Revoked: refused at once, an entry id already taken too.
        QCOMPARE(judgeLog(code, "k-1", participant, r1, "top").status, 200);
        QCOMPARE(
            f->postAs(owner, "revoke_judge_code", {{"event_id", ev}, {"judge_code_id", first["id"].toString()}}).json,
            (QJsonObject{{"success", "true"}, {"msg", "Judge code revoked"}}));
        refusedAsJudge(judge("GET", "me", code));
        refusedAsJudge(judgeLog(code, "k-1", participant, r1, "top"));
        QCOMPARE(
            f->postAs(owner, "get_judge_codes", {{"event_id", ev}}).json["data"][0].toObject()["revoked"].toString(),
            "1");
        // Expired with its event, and none made for an ended event.
        const std::string thirdCode = third["code"].toString().toStdString();
        QCOMPARE(judge("GET", "me", thirdCode).status, 200);
        {
            const MovedClock moved(2 * 3600);
            refusedAsJudge(judge("GET", "me", thirdCode));
            const Reply ended = f->postAs(owner, "create_judge_code", {{"event_id", ev}});
            QCOMPARE(ended.json, (QJsonObject{{"success", "false"},
                                              {"msg", "The event has ended: judges can no longer log routes."}}));
        }
        QCOMPARE(judge("GET", "me", thirdCode).status, 200);
    }

    // A judge sets the lines of the judged routes for the climbers of the
    // code's event, under the climbers' rules; each entry is taken once per
    // judge code, apart from the climbers' entries and other judges'.
    void judgesLog() {
        const QString ev = running(true);
        const QString open = category(ev, "Open"), youth = category(ev, "Youth");
        const QString judged = route(ev, "Judged", 100, 150, {open}), free = route(ev, "Free", 50, 60);
        setJudged(judged, ev, "1");
        const std::string ana = climber("Ana"), bo = climber("bo"), cy = climber("Cy"), dee = climber("Dee");
        const QString anaId = joined(ana, ev, open), boId = joined(bo, ev, open);
        const QString cyId = joined(cy, ev, youth), deeId = joined(dee, ev, open, false);
        const QJsonObject wall = judgeCode(ev, "Wall");
        const std::string code = wall["code"].toString().toStdString();
        const std::string second = judgeCode(ev)["code"].toString().toStdString();

        const Answer me = judge("GET", "me", code);
        QCOMPARE(me.json["event"].toObject()["requiresCheckIn"].toBool(), true);
        const QJsonArray routes = me.json["routes"].toArray();
        QCOMPARE(routes.size(), 1);
        QCOMPARE(routes[0].toObject(), (QJsonObject{{"id", judged.toLongLong()},
                                                    {"name", "Judged"},
                                                    {"color", QJsonObject{{"name", "Red"}, {"rgb", "#d2232a"}}},
                                                    {"points", 100},
                                                    {"flashPoints", 150}}));

        const Answer first = judgeLog(code, "e-1", anaId, judged, "flash");
        QCOMPARE(first.status, 200);
        QCOMPARE(first.json["participantId"].toInteger(), anaId.toLongLong());
        QCOMPARE(first.json["total"].toInt(), 150);
        QCOMPARE(first.json["route"].toObject()["status"].toString(), "flash");
        QCOMPARE(first.json["route"].toObject()["judged"].toBool(), true);
        QCOMPARE(f->scalar("SELECT judge_code_id FROM ascents WHERE participant_id = ?", {anaId.toLongLong()}),
                 wall["id"].toString());
        // A repeat is answered the same and changes nothing.
        QCOMPARE(judgeLog(code, "e-1", anaId, judged, "none").raw, first.raw);
        QCOMPARE(lineOf(get("events/" + ev + "/card", ana).json, judged)["status"].toString(), "flash");
        // The same entry id from another judge, or from a climber, is an entry of its own.
        QCOMPARE(judgeLog(second, "e-1", boId, judged, "top").json["total"].toInt(), 100);
        QCOMPARE(log(ana, ev, "e-1", free, "top").json["total"].toInt(), 200);

        const QJsonObject onRoute = judge("GET", "routes/" + judged, code).json;
        QStringList seen;
        for (const QJsonValue& v : onRoute["climbers"].toArray()) {
            const QJsonObject c = v.toObject();
            seen << QStringLiteral("%1:%2:%3:%4:%5")
                        .arg(c["name"].toString(), c["status"].toString(), c["category"].toObject()["name"].toString())
                        .arg(c["open"].toBool())
                        .arg(c["checkedIn"].toBool());
        }
        QCOMPARE(seen,
                 (QStringList{"Ana:flash:Open:1:1", "bo:top:Open:1:1", "Cy:none:Youth:0:1", "Dee:none:Open:1:0"}));
        QCOMPARE(judge("GET", "routes/" + free, code).status, 404);

        struct Case {
            QString participant, route, msg;
            int status;
        };
        const QString far = running();
        QCOMPARE(f->postAs(owner, "register_participant",
                           {{"event_id", far},
                            {"category_id", category(far, "Elsewhere")},
                            {"name", "Far"},
                            {"email", ""},
                            {"phone", ""}})
                     .text("success"),
                 "true");
        const QString stranger = f->scalar("SELECT MAX(id) FROM participants");
        for (const Case& c : {Case{anaId, free, "No such route.", 404}, Case{anaId, "999999", "No such route.", 404},
                              Case{stranger, judged, "This climber is not registered in this event.", 404},
                              Case{cyId, judged, "This route is not on this climber's card.", 409},
                              Case{deeId, judged, "This climber has not checked in.", 409}}) {
            const Answer refused = judgeLog(code, "r-" + c.participant + "-" + c.route, c.participant, c.route, "top");
            QCOMPARE(refused.status, c.status);
            QCOMPARE(refused.msg(), c.msg);
        }
        f->postAs(owner, "disqualify_participant", {{"event_id", ev}, {"participant_id", boId}});
        QCOMPARE(judgeLog(code, "dq", boId, judged, "none").msg(), "This climber is disqualified.");
        QCOMPARE(call("POST", "judge/log",
                      {{"entryId", "o-1"},
                       {"participantId", anaId.toLongLong()},
                       {"routeId", judged.toLongLong()},
                       {"status", "top"}},
                      {}, std::string("https://evil.example"), "Bearer " + code)
                     .status,
                 403);
        QCOMPARE(judgeLog(code, "bad id!", anaId, judged, "top").status, 400);
        QCOMPARE(judgeLog(code, "s-1", anaId, judged, "done").status, 400);
        QCOMPARE(judge("POST", "me", code).status, 405);
        QCOMPARE(judge("GET", "log", code).status, 405);

        // A rejection of the line is lifted by the judge, as by the desk.
        QCOMPARE(f->postAs(owner, "reject_route", {{"route_id", judged}, {"participant_id", anaId}}).text("success"),
                 "true");
        QCOMPARE(lineOf(get("events/" + ev + "/card", ana).json, judged)["rejected"].toBool(), true);
        const Answer lifted = judgeLog(code, "e-2", anaId, judged, "top");
        QCOMPARE(lifted.status, 200);
        QCOMPARE(lifted.json["route"].toObject()["rejected"].toBool(), false);
        QCOMPARE(lifted.json["total"].toInt(), 150);
        // Anyone else's log takes the judge off the line.
        QCOMPARE(deskLog(ev, anaId, judged, "flashed").text("success"), "true");
        QCOMPARE(f->scalar("SELECT COALESCE(judge_code_id, 0) FROM ascents WHERE participant_id = ? AND route_id = ?",
                           {anaId.toLongLong(), judged.toLongLong()}),
                 "0");
    }

    void unknownAddresses_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::newRow("nothing") << "GET"
                                 << "" << 404;
        QTest::newRow("unknown") << "GET"
                                 << "admin" << 404;
        QTest::newRow("event id not a number") << "GET"
                                               << "events/abc" << 404;
        QTest::newRow("event id zero") << "GET"
                                       << "events/0" << 404;
        QTest::newRow("too deep") << "GET"
                                  << "events/1/card/2" << 404;
        QTest::newRow("trailing slash") << "GET"
                                        << "events/1/" << 404;
        QTest::newRow("GET of a write") << "GET"
                                        << "signin" << 405;
        QTest::newRow("POST of a read") << "POST"
                                        << "events/1/card" << 405;
        QTest::newRow("DELETE") << "DELETE"
                                << "me" << 405;
    }
    void unknownAddresses() {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        const Answer r = call(method, path, {});
        QCOMPARE(r.status, status);
        QVERIFY(!r.msg().isEmpty());
    }

    // Ten failed sign-ins for an e-mail and the next is refused, even with
    // the right password; the administrators' sign-ins count apart.
    void signInThrottled() {
        const Answer up = post("signup", {{"name", "T"}, {"email", "throttled@example.com"}, {"password", kPassword}});
        QCOMPARE(up.status, 200);
        for (int i = 0; i < 10; ++i)
            QCOMPARE(post("signin", {{"email", "throttled@example.com"}, {"password", "wrong password"}}).status, 401);
        const Answer refused = post("signin", {{"email", "THROTTLED@example.com"}, {"password", kPassword}});
        QCOMPARE(refused.status, 429);
        QCOMPARE(refused.msg(), "Too many failed sign-ins for this e-mail. Try again later.");
        QVERIFY(!refused.sessionToken);
        const Answer signUpAgain =
            post("signup", {{"name", "T"}, {"email", "throttled@example.com"}, {"password", kPassword}});
        QCOMPARE(signUpAgain.status, 429);
        // An administrator with the same e-mail signs in as ever.
        const Account admin = f->account("throttled@example.com");
        QVERIFY(!admin.token.isEmpty());
    }

    // A database of schema version 3 is upgraded in place, through 4 and 5, its
    // data kept.
    void upgradesFromVersion3() {
        QTemporaryDir dir;
        TestStore store(dir.path().toStdString());
        {
            auto db = store.open();
            Api api(*db, (dir.path() + "/uploads").toStdString());
            db->run("INSERT INTO participants (name, email, phone) VALUES ('Kept', '', '')");
            db->exec(kBackToSchemaV4);
            db->exec(
                "DROP TABLE phone_entries; DROP TABLE rejections; DROP TABLE climber_sessions; DROP TABLE climbers; "
                "UPDATE schema_info SET version = 3");
            if (db->kind() == Db::Kind::SQLite)
                db->exec("DROP INDEX registrations_participant");
        }
        auto db = store.open();
        Api api(*db, (dir.path() + "/uploads").toStdString());
        QCOMPARE(db->queryInt("SELECT version FROM schema_info").value_or(0), int64_t(kSchemaVersion));
        QCOMPARE(db->queryText("SELECT name FROM participants").value_or(""), std::string("Kept"));
        ParticipantApi climbersApi(api);
        WebRequest req{"POST",      "signup",    R"({"name":"N","email":"n@example.com","password":"long enough"})",
                       "",          "https://h", "h",
                       "https://h", "",          ""};
        QCOMPARE(climbersApi.handle(req).status, 200);
    }
};

QTEST_GUILESS_MAIN(ParticipantApiTest)
#include "participant_api_test.moc"
