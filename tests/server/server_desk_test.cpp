// The registration desk of a paper competition over HTTPS: register_participant
// and log_route. A participant registered at the desk stands in the standings
// at once; every card entry moves the participant's total, the category's
// ranks and the milestones reached exactly as the recomputation from the
// ascents says; every refusal says why and changes nothing.
#include "results_sql.h"
#include "server_fixture.h"

#include <QDateTime>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTest>

#include <map>
#include <random>

namespace {

const QStringList kAscents = {"SELECT participant_id, route_id, status, logged_at FROM ascents ORDER BY id",
                              "SELECT total_points FROM registrations ORDER BY id"};
const QStringList kRegistrations = {"SELECT name, email, phone FROM participants ORDER BY id",
                                    "SELECT event_id, category_id FROM registrations ORDER BY id"};

QString now() {
    return QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss");
}

struct Route {
    QString id;
    int points, flash;
    QStringList categories; // none: open to all
};

// One milestone rule: 1 points, 2 tops, 3 flashes.
struct Rule {
    QString id;
    int kind, parameter;
};

} // namespace

class ServerDeskTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ServerFixture> f;
    Account owner, intruder;

    QString gym(const Account& a) {
        return f
            ->postAs(a, "add_new_gym",
                     {{"name", "Crux"}, {"address", ""}, {"city", ""}, {"country", ""}, {"location", "1,2"}})
            .json["data"]
            .toObject()["gym_id"]
            .toString();
    }
    QString event(const Account& a) {
        const Reply r = f->postAs(a, "create_new_event", {{"gym_id", gym(a)}});
        return QString::number(r.json["data"].toObject()["event_id"].toInteger());
    }
    QString category(const Account& a, const QString& event, const QString& name, const QString& seats = "0") {
        const QString id = f->postAs(a, "add_category", {{"event_id", event}}).json["data"].toObject()["id"].toString();
        const Reply saved = f->postAs(a, "save_category",
                                      {{"id", id},
                                       {"name", name},
                                       {"description", ""},
                                       {"fee", "0"},
                                       {"id", id},
                                       {"seats", seats},
                                       {"event_id", event}});
        return saved.text("success") == "true" ? id : QString();
    }
    QString route(const Account& a, const QString& event, const QString& name, int points, int flash,
                  const QStringList& categories) {
        const QString id = f->postAs(a, "add_route", {{"event_id", event}}).json["data"].toObject()["id"].toString();
        const Reply saved = f->postAs(a, "save_route",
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
        return saved.text("success") == "true" ? id : QString();
    }
    Rule milestone(const QString& event, int kind, int parameter) {
        const QString id =
            f->postAs(owner, "add_milestone", {{"event_id", event}}).json["data"].toObject()["id"].toString();
        f->postAs(owner, "save_milestone",
                  {{"milestone_id", id},
                   {"milestone_type_id", QString::number(kind)},
                   {"name", "Goal " + QString::number(parameter)},
                   {"parameter", QString::number(parameter)}});
        return {id, kind, parameter};
    }
    Reply signUp(const Account& a, const QString& event, const QString& category, const QString& name,
                 const QString& email, const QString& phone = {}, const Fields& confirmed = {}) {
        Fields fields{
            {"event_id", event}, {"category_id", category}, {"name", name}, {"email", email}, {"phone", phone}};
        fields.append(confirmed);
        return f->postAs(a, "register_participant", fields);
    }
    // The new participant's id; empty when refused.
    QString registered(const Account& a, const QString& event, const QString& category, const QString& name,
                       const QString& email) {
        const Reply r = signUp(a, event, category, name, email);
        return r.text("success") == "true" ? r.text("data") : QString();
    }
    Reply log(const Account& a, const QString& event, const QString& participant, const QString& route,
              const QString& status) {
        return f->postAs(
            a, "log_route",
            {{"event_id", event}, {"participant_id", participant}, {"route_id", route}, {"status", status}});
    }
    QJsonObject details(const QString& event, const QString& participant) {
        return f->postAs(owner, "participant_details", {{"event_id", event}, {"participant_id", participant}})
            .json["data"]
            .toObject();
    }

    // A category's standings as the operation answers them and as the
    // recomputation from every ascent gives them, one line per row.
    std::pair<QStringList, QStringList> standings(const QString& event, const QString& category) {
        QStringList answered, recomputed;
        for (const auto v :
             f->postAs(owner, "standings", {{"event_id", event}, {"category_id", category}}).json["data"].toArray()) {
            const QJsonObject row = v.toObject();
            answered << QStringList{row["ranking"].toString(), row["user_id"].toString(),
                                    row["participant_name"].toString(), row["total_points_verbose"].toString()}
                            .join(' ');
        }
        for (const QStringList& row :
             f->rows(topout::server::sql::kStandingsRecomputed, {event.toLongLong(), category.toLongLong()}))
            recomputed << QStringList{row[0], row[1], row[2], row[5] + (row[5] == "1" ? " point" : " points")}.join(
                ' ');
        return {answered, recomputed};
    }

    // "participant@minute" of everyone who reached the milestone, as
    // milestone_standings answers and as added up here from the stored
    // ascents in the order they were logged.
    std::pair<QStringList, QStringList> reached(const QString& event, const Rule& rule,
                                                const std::map<QString, Route>& routes) {
        QStringList answered, recomputed;
        for (const auto v : f->postAs(owner, "milestone_standings", {{"event_id", event}, {"milestone_id", rule.id}})
                                .json["data"]
                                .toArray())
            answered << v.toObject()["user_id"].toString() + "@" + v.toObject()["timestamp"].toString();
        std::map<QString, int> progress;
        std::map<QString, QString> when;
        for (const QStringList& a : f->rows("SELECT a.participant_id, a.route_id, a.status, a.logged_at FROM ascents a "
                                            "JOIN routes rt ON rt.id = a.route_id WHERE rt.event_id = ? "
                                            "ORDER BY a.logged_at, a.id",
                                            {event.toLongLong()})) {
            const Route& r = routes.at(a[1]);
            const bool flashed = a[2] == "flashed";
            int& p = progress[a[0]];
            p += rule.kind == 2 ? 1 : rule.kind == 3 ? int(flashed) : flashed ? r.flash : r.points;
            if (p >= rule.parameter && !when.count(a[0]))
                when[a[0]] = a[3].left(16);
        }
        for (const auto& [participant, at] : when)
            recomputed << participant + "@" + at;
        answered.sort();
        recomputed.sort();
        return {answered, recomputed};
    }

private slots:
    void initTestCase() {
        f = std::make_unique<ServerFixture>();
        owner = f->account("owner@example.com");
        intruder = f->account("intruder@example.com");
    }
    void cleanupTestCase() { f.reset(); }

    // The reply, what is stored, and the participant in the standings with
    // 0 points below those who scored, and in participant_details with the
    // routes of the category and those open to all.
    void registeredParticipantStandsAtOnce() {
        const QString ev = event(owner);
        const QString women = category(owner, ev, "Women"), men = category(owner, ev, "Men");
        const QString forAll = route(owner, ev, "Open to all", 100, 120, {});
        const QString womens = route(owner, ev, "Women's", 200, 240, {women});
        const QString both = route(owner, ev, "Both", 300, 360, {men, women});
        route(owner, ev, "Men's", 400, 480, {men});
        const QString bea = registered(owner, ev, women, "Bea", "bea@example.com");
        QCOMPARE(log(owner, ev, bea, womens, "completed").text("success"), "true");

        const Reply r = signUp(owner, ev, women, "Ana Pop", "ana@example.com", "+40 711 222 333");
        QCOMPARE(r.status, 200);
        QVERIFY(r.json["data"].isString());
        const QString ana = r.text("data");
        QCOMPARE(r.json, (QJsonObject{{"success", "true"}, {"msg", "Participant registered"}, {"data", ana}}));
        QVERIFY(ana.toLongLong() > bea.toLongLong());
        QCOMPARE(f->rows("SELECT p.name, p.email, p.phone, r.category_id, r.checked_in, r.disqualified "
                         "FROM registrations r JOIN participants p ON p.id = r.participant_id "
                         "WHERE r.event_id = ? AND r.participant_id = ?",
                         {ev.toLongLong(), ana.toLongLong()}),
                 (QList<QStringList>{{"Ana Pop", "ana@example.com", "+40 711 222 333", women, "1", "0"}}));

        const QJsonArray rows =
            f->postAs(owner, "standings", {{"event_id", ev}, {"category_id", women}}).json["data"].toArray();
        QStringList lines;
        for (const auto v : rows) {
            const QJsonObject o = v.toObject();
            lines << QStringList{o["ranking"].toString(),           o["user_id"].toString(),
                                 o["participant_name"].toString(),  o["participant_email"].toString(),
                                 o["participant_phone"].toString(), o["total_points_verbose"].toString()}
                         .join('|');
        }
        QCOMPARE(lines, (QStringList{"1|" + bea + "|Bea|bea@example.com||200 points",
                                     "2|" + ana + "|Ana Pop|ana@example.com|+40 711 222 333|0 points"}));
        QCOMPARE(f->postAs(owner, "standings", {{"event_id", ev}, {"category_id", men}}).json["data"].toArray().size(),
                 0);

        const QJsonObject d = details(ev, ana);
        QCOMPARE(d["category_id"].toString(), women);
        QCOMPARE(d["category_name"].toString(), "Women");
        QCOMPARE(d["disqualified"].toString(), "0");
        const QJsonObject board = d["scoreboard"].toObject();
        QCOMPARE(board["ranking"].toString(), "2");
        QCOMPARE(board["total_points"].toString(), "0");
        QStringList open;
        for (const auto v : board["routes"].toArray())
            open << v.toObject()["id"].toString() + ":" + v.toObject()["status"].toString() + ":" +
                        v.toObject()["timestamp"].toString();
        QCOMPARE(open, (QStringList{forAll + "::", womens + "::", both + "::"}));
    }

    // A category takes as many as its seats ("0" or empty: no limit); an
    // e-mail registers once an event, and again in another event.
    void seatsAndOneRegistrationPerEmail() {
        const QString ev = event(owner), later = event(owner);
        const QString two = category(owner, ev, "Two seats", "2"), open = category(owner, ev, "Open", "0"),
                      blank = category(owner, ev, "Blank", "");
        QVERIFY(!registered(owner, ev, two, "A", "a@example.com").isEmpty());
        QVERIFY(!registered(owner, ev, two, "B", "b@example.com").isEmpty());
        const Reply full = signUp(owner, ev, two, "C", "c@example.com");
        QCOMPARE(full.text("success"), "false");
        QCOMPARE(full.text("msg"), "Two seats has no seats left (2 of 2).");
        QCOMPARE(full.text("confirm_field"), "over_capacity");
        for (int i = 0; i < 3; ++i) {
            QVERIFY(!registered(owner, ev, open, "O", QStringLiteral("o%1@example.com").arg(i)).isEmpty());
            QVERIFY(!registered(owner, ev, blank, "E", QStringLiteral("e%1@example.com").arg(i)).isEmpty());
        }
        QVERIFY(!registered(owner, later, category(owner, later, "Open"), "A", "a@example.com").isEmpty());
        QCOMPARE(f->scalar("SELECT COUNT(*) FROM registrations WHERE event_id = ?", {ev.toLongLong()}), "8");
    }

    void registrationRefused_data() {
        QTest::addColumn<QString>("eventKey");
        QTest::addColumn<QString>("categoryKey");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("msg");
        const auto row = [](const char* tag, const char* ev, const char* cat, const QString& name, const QString& email,
                            const QString& phone, const QString& msg) {
            QTest::newRow(tag) << QString(ev) << QString(cat) << name << email << phone << msg;
        };
        row("e-mail registered, other case", "running", "men", "Ana", "ANA@example.com", "",
            "ANA@example.com is already registered in Women.");
        row("same name and e-mail, other case and blanks", "running", "men", " aNA ", "Ana@Example.com", "",
            "Ana@Example.com is already registered in Women.");
        row("no seats left", "running", "full", "Ana", "new@example.com", "", "Full has no seats left (1 of 1).");
        row("e-mail registered for another name", "running", "men", "Noah", "ana@example.com", "",
            "ana@example.com is already registered for Ana in Women.");
        row("category of another event", "running", "elsewhere", "Ana", "new@example.com", "",
            "The category is not one of this event.");
        row("category of another account", "running", "theirs", "Ana", "new@example.com", "", "Unknown category.");
        row("unknown category", "running", "unknown", "Ana", "new@example.com", "", "Unknown category.");
        row("event ended", "ended", "ended", "Ana", "new@example.com", "",
            "The event has ended; no one can register any more.");
        row("empty name", "running", "women", "", "new@example.com", "", "Name must not be empty.");
        row("blank name", "running", "women", "  ", "new@example.com", "", "Name must not be empty.");
        row("e-mail without @", "running", "women", "Ana", "ana.example.com", "",
            "ana.example.com is not an e-mail address.");
        row("e-mail without domain", "running", "women", "Ana", "ana@", "", "ana@ is not an e-mail address.");
        row("e-mail without name", "running", "women", "Ana", "@example.com", "",
            "@example.com is not an e-mail address.");
        row("e-mail with two @", "running", "women", "Ana", "ana@ex@ample.com", "",
            "ana@ex@ample.com is not an e-mail address.");
        row("e-mail with a space", "running", "women", "Ana", "ana pop@example.com", "",
            "ana pop@example.com is not an e-mail address.");
        row("name too long", "running", "women", QString(201, 'n'), "new@example.com", "",
            "Name is too long (at most 200 characters).");
        row("e-mail too long", "running", "women", "Ana", QString(243, 'e') + "@example.com", "",
            "E-mail is too long (at most 254 characters).");
        row("phone too long", "running", "women", "Ana", "new@example.com", QString(101, '1'),
            "Phone is too long (at most 100 characters).");
        row("control character in the name", "running", "women", "Ana\x01", "new@example.com", "",
            "Name contains a control character.");
        row("line break in the phone", "running", "women", "Ana", "new@example.com", "0711\n222",
            "Phone contains a control character.");
    }
    void registrationRefused() {
        QFETCH(QString, eventKey);
        QFETCH(QString, categoryKey);
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, phone);
        QFETCH(QString, msg);
        static const std::map<QString, QString> ids = [&] {
            std::map<QString, QString> m;
            m["running"] = event(owner);
            m["women"] = category(owner, m["running"], "Women");
            m["men"] = category(owner, m["running"], "Men");
            m["full"] = category(owner, m["running"], "Full", "1");
            registered(owner, m["running"], m["women"], "Ana", "ana@example.com");
            registered(owner, m["running"], m["full"], "Eva", "eva@example.com");
            m["elsewhere"] = category(owner, event(owner), "Women");
            m["ended"] = event(owner);
            f->scalar("UPDATE events SET start_date = '2020-05-01 09:00', end_date = '2020-05-01 18:00' WHERE id = ?",
                      {m["ended"].toLongLong()});
            m["ended category"] = category(owner, m["ended"], "Open");
            m["theirs"] = category(intruder, event(intruder), "Women");
            m["unknown"] = "987654";
            return m;
        }();
        const QString before = f->fingerprint(kRegistrations);
        const Reply r = signUp(owner, ids.at(eventKey), ids.at(categoryKey == "ended" ? "ended category" : categoryKey),
                               name, email, phone);
        QCOMPARE(r.status, 200);
        QCOMPARE(r.text("success"), "false");
        QCOMPARE(r.text("msg"), msg);
        QCOMPARE(f->fingerprint(kRegistrations), before);
    }

    // What the desk may overrule (a full category, an e-mail of another
    // name) is refused with the form field that says yes, and nothing is
    // stored; the same form with that field "1" registers. The same name
    // and e-mail twice is refused whatever is said; no e-mail is no e-mail
    // to share. Each step: category, name, e-mail, fields said yes to,
    // then the refusal's msg and field ("" for a registration).
    void questionsTheDeskMayOverrule_data() {
        QTest::addColumn<QList<QStringList>>("steps");
        QTest::newRow("family e-mail") << QList<QStringList>{
            {"women", "Noah Pop", "ANA.pop@example.com", "",
             "ANA.pop@example.com is already registered for Ana Pop in Women.", "shared_email"},
            {"women", "Noah Pop", "ANA.pop@example.com", "shared_email", "", ""},
            {"men", "Ioan Pop", "ana.pop@example.com", "shared_email", "", ""},
            {"men", "noah pop ", "ana.pop@example.com", "shared_email,over_capacity",
             "ana.pop@example.com is already registered in Women.", ""}};
        QTest::newRow("full category") << QList<QStringList>{
            {"two", "Zoë", "zoe@example.com", "", "Two has no seats left (2 of 2).", "over_capacity"},
            {"two", "Zoë", "zoe@example.com", "over_capacity", "", ""},
            {"two", "Ugo", "ugo@example.com", "", "Two has no seats left (3 of 2).", "over_capacity"},
            {"two", "Ugo", "ugo@example.com", "shared_email", "Two has no seats left (3 of 2).", "over_capacity"}};
        QTest::newRow("both questions, one after the other")
            << QList<QStringList>{{"two", "Ida Pop", "ana.pop@example.com", "",
                                   "ana.pop@example.com is already registered for Ana Pop in Women.", "shared_email"},
                                  {"two", "Ida Pop", "ana.pop@example.com", "shared_email",
                                   "Two has no seats left (2 of 2).", "over_capacity"},
                                  {"two", "Ida Pop", "ana.pop@example.com", "shared_email,over_capacity", "", ""}};
        QTest::newRow("without an e-mail") << QList<QStringList>{
            {"women", "Mia", "", "", "", ""},
            {"men", "Leo", "", "", "", ""},
            {"men", "MIA", "", "shared_email", "Mia is already registered in Women without an e-mail.", ""}};
        QTest::newRow("a yes that is not one") << QList<QStringList>{
            {"two", "Zoë", "zoe@example.com", "over_capacity=yes", "over_capacity must be \"1\" or \"0\".", ""},
            {"two", "Zoë", "zoe@example.com", "over_capacity=0", "Two has no seats left (2 of 2).", "over_capacity"}};
    }
    void questionsTheDeskMayOverrule() {
        QFETCH(QList<QStringList>, steps);
        const QString ev = event(owner);
        const std::map<QString, QString> categories{{"women", category(owner, ev, "Women")},
                                                    {"men", category(owner, ev, "Men")},
                                                    {"two", category(owner, ev, "Two", "2")}};
        QVERIFY(!registered(owner, ev, categories.at("women"), "Ana Pop", "ana.pop@example.com").isEmpty());
        QVERIFY(!registered(owner, ev, categories.at("two"), "A", "a@example.com").isEmpty());
        QVERIFY(!registered(owner, ev, categories.at("two"), "B", "b@example.com").isEmpty());
        for (const QStringList& step : steps) {
            Fields said;
            for (const QString& field : step[3].split(',', Qt::SkipEmptyParts)) {
                const QStringList named = field.split('=');
                said.append({named[0], named.value(1, "1")});
            }
            const QString before = f->fingerprint(kRegistrations);
            const Reply r = signUp(owner, ev, categories.at(step[0]), step[1], step[2], {}, said);
            const QString what = step.join(" / ");
            QVERIFY2(r.status == 200, qPrintable(what));
            if (step[4].isEmpty()) {
                QVERIFY2(r.text("success") == "true", qPrintable(what + ": " + r.text("msg")));
                QCOMPARE(f->scalar("SELECT p.name || '|' || p.email || '|' || r.category_id FROM registrations r "
                                   "JOIN participants p ON p.id = r.participant_id WHERE r.participant_id = ?",
                                   {r.text("data").toLongLong()}),
                         step[1] + "|" + step[2] + "|" + categories.at(step[0]));
            } else {
                QVERIFY2(r.text("success") == "false", qPrintable(what));
                QCOMPARE(r.text("msg"), step[4]);
                QCOMPARE(r.json.contains("confirm_field") ? r.text("confirm_field") : QString(), step[5]);
                QCOMPARE(f->fingerprint(kRegistrations), before);
            }
        }
    }

    // Card entries in random order, a status set, changed or cleared: after
    // each, the reply, the standings of every category and the participant's
    // scoreboard agree with the recomputation from the ascents, which hold
    // what was entered; the milestones reached agree with those added up
    // from the ascents in the order they were logged.
    void entriesMoveTotalsRanksAndMilestones_data() {
        QTest::addColumn<uint>("seed");
        for (uint seed : {1u, 7u, 2024u})
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }
    void entriesMoveTotalsRanksAndMilestones() {
        QFETCH(uint, seed);
        std::mt19937 rng(seed);
        const auto pick = [&](int n) { return int(rng() % uint32_t(n)); };

        const QString ev = event(owner);
        const QString women = category(owner, ev, "Women"), men = category(owner, ev, "Men");
        std::map<QString, Route> routes;
        const auto add = [&](int points, int flash, const QStringList& categories) {
            const QString id = route(owner, ev, "R" + QString::number(routes.size() + 1), points, flash, categories);
            routes[id] = Route{id, points, flash, categories};
        };
        // Few point values, so that totals tie often.
        add(100, 150, {});
        add(200, 250, {women, men});
        add(300, 350, {women});
        add(300, 400, {men});
        add(50, 50, {});
        add(100, 100, {women});
        const QList<Rule> rules = {milestone(ev, 1, 400), milestone(ev, 2, 3), milestone(ev, 3, 2)};

        std::map<QString, QString> categoryOf;
        for (int i = 0; i < 7; ++i) {
            const QString cat = i < 4 ? women : men;
            const QString p = registered(owner, ev, cat, "Climber " + QString::number(i % 3),
                                         QStringLiteral("c%1@example.com").arg(i));
            QVERIFY(!p.isEmpty());
            categoryOf[p] = cat;
        }
        std::vector<QString> participants;
        for (const auto& [p, cat] : categoryOf)
            participants.push_back(p);

        // What the cards said so far: participant → route → (status, time logged).
        std::map<QString, std::map<QString, std::pair<QString, QString>>> entered;
        static const QRegularExpression stamp("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$");
        for (int step = 1; step <= 120; ++step) {
            const QString p = participants[size_t(pick(int(participants.size())))];
            std::vector<QString> open;
            for (const auto& [id, r] : routes)
                if (r.categories.isEmpty() || r.categories.contains(categoryOf[p]))
                    open.push_back(id);
            const QString r = open[size_t(pick(int(open.size())))];
            const QString status = QStringList{"flashed", "completed", "flashed", "completed", ""}[pick(5)];
            const QString what = QStringLiteral("step %1: %2 on %3 %4").arg(step).arg(p, r, status);

            const QString before = now();
            const Reply reply = log(owner, ev, p, r, status);
            const QString after = now();
            QVERIFY2(reply.text("success") == "true", qPrintable(what + ": " + reply.raw));
            QCOMPARE(reply.text("msg"), "Route saved");
            const QJsonObject data = reply.json["data"].toObject();
            QCOMPARE(data.keys(), (QStringList{"ranking", "status", "timestamp", "total_points"}));
            for (const auto v : data)
                QVERIFY(v.isString());
            QCOMPARE(data["status"].toString(), status);

            // The stored ascent: new or changed ones get the entry's time, an
            // entry that changes nothing keeps the time it had.
            auto& mine = entered[p];
            const QList<QStringList> stored =
                f->rows("SELECT status, logged_at FROM ascents WHERE participant_id = ? AND route_id = ?",
                        {p.toLongLong(), r.toLongLong()});
            if (status.isEmpty()) {
                mine.erase(r);
                QCOMPARE(stored.size(), 0);
                QCOMPARE(data["timestamp"].toString(), "");
            } else {
                QCOMPARE(stored.size(), 1);
                QCOMPARE(stored[0][0], status);
                const QString at = stored[0][1];
                QVERIFY2(stamp.match(at).hasMatch(), qPrintable(at));
                if (mine.count(r) && mine[r].first == status)
                    QCOMPARE(at, mine[r].second);
                else
                    QVERIFY2(before <= at && at <= after, qPrintable(what + ": logged at " + at));
                mine[r] = {status, at};
                QCOMPARE(data["timestamp"].toString(), at.left(16));
            }

            // The total from the cards, the recomputed rank, the scoreboard.
            int total = 0;
            for (const auto& [route, entry] : mine)
                total += entry.first == "flashed" ? routes[route].flash : routes[route].points;
            QString rank;
            for (const QStringList& row :
                 f->rows(topout::server::sql::kStandingsRecomputed, {ev.toLongLong(), categoryOf[p].toLongLong()}))
                if (row[1] == p) {
                    rank = row[0];
                    QCOMPARE(row[5].toInt(), total);
                }
            QCOMPARE(data["total_points"].toString(), QString::number(total));
            QCOMPARE(data["ranking"].toString(), rank);
            const QJsonObject board = details(ev, p)["scoreboard"].toObject();
            QCOMPARE(board["total_points"].toString(), data["total_points"].toString());
            QCOMPARE(board["ranking"].toString(), data["ranking"].toString());

            for (const QString& cat : {women, men}) {
                const auto [answered, recomputed] = standings(ev, cat);
                if (answered != recomputed)
                    QFAIL(qPrintable(what + ": the standings differ from the recomputation"));
            }
            if (step % 20 == 0)
                for (const Rule& rule : rules) {
                    const auto [answered, recomputed] = reached(ev, rule, routes);
                    QCOMPARE(answered, recomputed);
                }
        }
        // Everything entered is stored, and nothing else.
        QStringList cards, ascents;
        for (const auto& [p, mine] : entered)
            for (const auto& [r, entry] : mine)
                cards << p + ":" + r + ":" + entry.first;
        for (const QStringList& a : f->rows("SELECT a.participant_id || ':' || a.route_id || ':' || a.status "
                                            "FROM ascents a JOIN routes rt ON rt.id = a.route_id WHERE rt.event_id = ?",
                                            {ev.toLongLong()}))
            ascents << a[0];
        cards.sort();
        ascents.sort();
        QCOMPARE(ascents, cards);
        // Each route tells how many climbers logged it and how many of them
        // flashed it, as the cards say.
        std::map<QString, std::pair<int, int>> counted; // route → (logged, flashed)
        for (const auto& [p, mine] : entered)
            for (const auto& [r, entry] : mine) {
                ++counted[r].first;
                counted[r].second += entry.first == "flashed";
            }
        for (const auto v : f->postAs(owner, "get_routes", {{"event_id", ev}}).json["data"].toArray()) {
            const QJsonObject r = v.toObject();
            const auto [logged, flashed] = counted[r["id"].toString()];
            QCOMPARE(r["logged_by"].toString(), QString::number(logged));
            QCOMPARE(r["flashed_by"].toString(), QString::number(flashed));
        }
        bool someReached = false;
        for (const Rule& rule : rules)
            someReached = someReached || !reached(ev, rule, routes).first.isEmpty();
        QVERIFY(someReached);
    }

    // The entry's time is when the milestone counts: a status entered again
    // keeps its time, a changed one takes the time of the change, a cleared
    // one stops counting.
    void milestonesFollowTheTimeOfTheEntry() {
        const QString ev = event(owner);
        const QString open = category(owner, ev, "Open");
        const QString r1 = route(owner, ev, "R1", 100, 150, {}), r2 = route(owner, ev, "R2", 200, 300, {});
        const Rule twoTops = milestone(ev, 2, 2);
        const std::map<QString, Route> routes = {{r1, {r1, 100, 150, {}}}, {r2, {r2, 200, 300, {}}}};
        const QString ana = registered(owner, ev, open, "Ana", "ana@example.com");
        QCOMPARE(log(owner, ev, ana, r1, "completed").text("success"), "true");
        QCOMPARE(log(owner, ev, ana, r2, "completed").text("success"), "true");
        f->scalar("UPDATE ascents SET logged_at = '2020-05-01 10:00:00' WHERE route_id = ?", {r1.toLongLong()});
        f->scalar("UPDATE ascents SET logged_at = '2020-05-01 10:05:00' WHERE route_id = ?", {r2.toLongLong()});
        QCOMPARE(reached(ev, twoTops, routes).first, QStringList{ana + "@2020-05-01 10:05"});

        Reply again = log(owner, ev, ana, r2, "completed");
        QCOMPARE(again.json["data"].toObject()["timestamp"].toString(), "2020-05-01 10:05");
        QCOMPARE(again.json["data"].toObject()["total_points"].toString(), "300");
        QCOMPARE(reached(ev, twoTops, routes).first, QStringList{ana + "@2020-05-01 10:05"});

        const QString before = now().left(16);
        Reply changed = log(owner, ev, ana, r1, "flashed");
        const QString after = now().left(16);
        const QString at = changed.json["data"].toObject()["timestamp"].toString();
        QVERIFY2(before <= at && at <= after, qPrintable(at));
        QCOMPARE(changed.json["data"].toObject()["total_points"].toString(), "350");
        QCOMPARE(reached(ev, twoTops, routes).first, QStringList{ana + "@" + at});
        QCOMPARE(details(ev, ana)["milestones"].toArray()[0].toObject()["image"].toString(), "tops.png");

        Reply cleared = log(owner, ev, ana, r1, "");
        QCOMPARE(cleared.json["data"].toObject(),
                 (QJsonObject{{"status", ""}, {"timestamp", ""}, {"total_points", "200"}, {"ranking", "1"}}));
        QCOMPARE(reached(ev, twoTops, routes).first, QStringList());
        QCOMPARE(details(ev, ana)["milestones"].toArray()[0].toObject()["image"].toString(), "tops_disabled.png");
        // Clearing a route without an ascent is no change.
        QCOMPARE(log(owner, ev, ana, r1, "").text("success"), "true");
        QCOMPARE(f->scalar("SELECT total_points FROM registrations WHERE participant_id = ?", {ana.toLongLong()}),
                 "200");
    }

    void entryRefused_data() {
        QTest::addColumn<QString>("participantKey");
        QTest::addColumn<QString>("routeKey");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("msg");
        const QString badStatus = "The status must be \"flashed\", \"completed\" or empty (no ascent).";
        QTest::newRow("unknown status") << "ana"
                                        << "open"
                                        << "topped" << badStatus;
        QTest::newRow("status in capitals") << "ana"
                                            << "open"
                                            << "Flashed" << badStatus;
        QTest::newRow("status with a space") << "ana"
                                             << "open"
                                             << " completed" << badStatus;
        QTest::newRow("route not open to the category") << "ana"
                                                        << "mens"
                                                        << "flashed"
                                                        << "Men's wall is not open to Women.";
        QTest::newRow("disqualified participant") << "dan"
                                                  << "open"
                                                  << "completed"
                                                  << "Dan is disqualified.";
        QTest::newRow("disqualified participant, clearing") << "dan"
                                                            << "open"
                                                            << ""
                                                            << "Dan is disqualified.";
        QTest::newRow("route of another event") << "ana"
                                                << "elsewhere"
                                                << "flashed"
                                                << "The route is not one of this event.";
        QTest::newRow("participant of another event") << "bob"
                                                      << "open"
                                                      << "flashed"
                                                      << "The participant is not registered in this event.";
        QTest::newRow("unknown participant") << "unknown"
                                             << "open"
                                             << "flashed"
                                             << "Unknown participant.";
        QTest::newRow("unknown route") << "ana"
                                       << "unknown"
                                       << "flashed"
                                       << "Unknown route.";
        QTest::newRow("another account's participant") << "theirs"
                                                       << "open"
                                                       << "flashed"
                                                       << "Unknown participant.";
        QTest::newRow("another account's route") << "ana"
                                                 << "theirs"
                                                 << "flashed"
                                                 << "Unknown route.";
    }
    void entryRefused() {
        QFETCH(QString, participantKey);
        QFETCH(QString, routeKey);
        QFETCH(QString, status);
        QFETCH(QString, msg);
        static QString ev;
        static const std::map<QString, QString> ids = [&] {
            std::map<QString, QString> m;
            ev = event(owner);
            const QString women = category(owner, ev, "Women"), men = category(owner, ev, "Men");
            m["open"] = route(owner, ev, "Open wall", 100, 150, {});
            m["mens"] = route(owner, ev, "Men's wall", 200, 250, {men});
            m["ana"] = registered(owner, ev, women, "Ana", "ana@example.com");
            m["dan"] = registered(owner, ev, women, "Dan", "dan@example.com");
            log(owner, ev, m["ana"], m["open"], "completed");
            log(owner, ev, m["dan"], m["open"], "flashed");
            f->postAs(owner, "disqualify_participant", {{"event_id", ev}, {"participant_id", m["dan"]}});
            const QString other = event(owner);
            const QString otherCategory = category(owner, other, "Open");
            m["elsewhere"] = route(owner, other, "Other wall", 100, 100, {});
            m["bob"] = registered(owner, other, otherCategory, "Bob", "bob@example.com");
            const QString theirs = event(intruder);
            m["theirs"] = registered(intruder, theirs, category(intruder, theirs, "Open"), "Tim", "tim@example.com");
            m["theirs route"] = route(intruder, theirs, "Their wall", 100, 100, {});
            m["unknown"] = "987654";
            return m;
        }();
        const QString participant = ids.at(participantKey);
        const QString routeId = ids.at(routeKey == "theirs" ? "theirs route" : routeKey);
        const QString before = f->fingerprint(kAscents);
        const Reply r = log(owner, ev, participant, routeId, status);
        QCOMPARE(r.status, 200);
        QCOMPARE(r.text("success"), "false");
        QCOMPARE(r.text("msg"), msg);
        QCOMPARE(f->fingerprint(kAscents), before);
    }
};

QTEST_GUILESS_MAIN(ServerDeskTest)
#include "server_desk_test.moc"
