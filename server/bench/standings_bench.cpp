// The standings of one category with 2,000 participants and 80 routes (about
// 69,000 ascents), over HTTPS on a kept connection to topout-server's own
// HttpServer, beside the bare SQL in the database's own shell, measured in
// the same run and paired run by run:
//   - the SQL the server runs (kept totals), and
//   - the plain recomputation from every ascent, the yardstick the server's
//     answer is held to.
// On SQLite the shell is sqlite3 and its figure is its own timer's CPU time
// (user + sys; the query runs on one thread, and the wall clock it prints
// has only millisecond steps). With --database the same data also goes into
// PostgreSQL (the same statements fill both), where the server runs on it
// and psql's \timing (the wall time from sending the query to its last row
// received, over the local socket) is the yardstick.
// Prints markdown table rows: median (min–max) of each side and of the
// per-run ratio.
//
// Leaves DIR as topout-server's data dir on SQLite (database, TLS material)
// and, with --database, DIR/postgresql as the data dir of a server on
// LOCATION; each holds a file load-fields (owner only) with what the load
// benchmark's requests need: token, user, event, category, a route and a
// participant.
//
//   topout-standings-bench DIR [RUNS] [--database LOCATION]
#include "api.h"
#include "db.h"
#include "figures.h"
#include "http_server.h"
#include "pg_db.h"
#include "results_sql.h"
#include "sqlite_db.h"
#include "tls_material.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace topout::server;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kParticipants = 2000;
constexpr int kRoutes = 80;

struct Data {
    int64_t user = 0, event = 0, category = 0, route = 0, participant = 0;
    size_t ascents = 0;
};

// The same statements fill SQLite and PostgreSQL, so that both hold the
// same rows (the random choices come from one seed).
Data fill(Db& db, int64_t user) {
    Data d;
    d.user = user;
    Transaction tx(db);
    const int64_t gym = *db.queryInt("INSERT INTO gyms (user_id, name) VALUES (?, 'Bench gym') RETURNING id", user);
    d.event = *db.queryInt("INSERT INTO events (gym_id, name, start_date, end_date, scoring_type) VALUES (?, 'Bench', "
                           "'2030-01-01 09:00', '2030-01-01 18:00', 'points') RETURNING id",
                           gym);
    for (const char* name : {"Open", "Youth", "Masters"}) {
        const int64_t id = *db.queryInt("INSERT INTO categories (event_id, name) VALUES (?, ?) RETURNING id", d.event,
                                        std::string(name));
        if (!d.category)
            d.category = id;
    }
    std::vector<int64_t> routeIds;
    for (int i = 0; i < kRoutes; ++i)
        routeIds.push_back(*db.queryInt("INSERT INTO routes (event_id, name, color_name, points, points_when_flashed) "
                                        "VALUES (?, ?, 'Red', ?, ?) RETURNING id",
                                        d.event, "R" + std::to_string(i), 100 + 10 * i, 120 + 12 * i));
    d.route = routeIds.front();
    std::mt19937 rng(42);
    Stmt r(db, "INSERT INTO registrations (event_id, participant_id, category_id, disqualified) VALUES (?, ?, ?, ?)");
    Stmt a(db, "INSERT INTO ascents (participant_id, route_id, status, logged_at) VALUES (?, ?, ?, ?)");
    for (int i = 0; i < kParticipants; ++i) {
        const int64_t pid = *db.queryInt("INSERT INTO participants (name, email, phone) VALUES (?, ?, '') RETURNING id",
                                         "Climber " + std::to_string(i), "c" + std::to_string(i) + "@example.com");
        if (i == 1)
            d.participant = pid; // one who is not disqualified
        r.reset();
        r.with(d.event, pid, d.category, i % 100 == 0 ? 1 : 0).run();
        std::vector<int64_t> mine = routeIds;
        std::shuffle(mine.begin(), mine.end(), rng);
        const int n = 10 + static_cast<int>(rng() % 50);
        for (int k = 0; k < n; ++k) {
            char at[32];
            std::snprintf(at, sizeof at, "2030-01-01 %02d:%02d:00", 9 + k / 10, (k * 6) % 60);
            a.reset();
            a.with(pid, mine[static_cast<size_t>(k)], rng() % 4 == 0 ? "flashed" : "completed", std::string(at)).run();
            ++d.ascents;
        }
    }
    tx.commit();
    db.exec("ANALYZE");
    return d;
}

std::string withIds(std::string sql, const Data& d) {
    for (auto [param, value] : {std::pair{"?1", d.event}, std::pair{"?2", d.category}})
        for (size_t pos; (pos = sql.find(param)) != std::string::npos;)
            sql.replace(pos, 2, std::to_string(value));
    return sql;
}

std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The milliseconds of each timed statement that command printed, in order:
// the sqlite3 shell's CPU time after `.timer on`, psql's `\timing on`.
std::vector<double> shellTimes(const std::string& command) {
    FILE* out = popen(command.c_str(), "r");
    if (!out)
        return {};
    std::vector<double> times;
    char line[512];
    while (std::fgets(line, sizeof line, out)) {
        double real = 0, user = 0, sys = 0, ms = 0;
        if (std::sscanf(line, "Run Time: real %lf user %lf sys %lf", &real, &user, &sys) == 3)
            times.push_back((user + sys) * 1000);
        else if (std::sscanf(line, "Time: %lf ms", &ms) == 1)
            times.push_back(ms);
    }
    pclose(out);
    return times;
}

// A script that runs each of the standings' two statements once untimed to
// warm up, then RUNS times timed; the rows go nowhere.
void writeShellScript(const fs::path& script, const Data& data, int runs, bool psql) {
    std::ofstream out(script);
    out << (psql ? "\\o /dev/null\n" : ".output /dev/null\n");
    for (const char* sql : {sql::kStandings, sql::kStandingsRecomputed}) {
        const std::string text = withIds(sql, data);
        out << (psql ? "\\timing off\n" : ".timer off\n") << text << ";\n" << (psql ? "\\timing on\n" : ".timer on\n");
        for (int i = 0; i < runs; ++i)
            out << text << ";\n";
    }
}

// One store with its data and topout-server's HTTPS front over it.
struct Side {
    fs::path dir;
    std::unique_ptr<Db> db;
    std::unique_ptr<Api> api;
    Data data;
    std::vector<double> https, bare, recomputed;
    size_t bytes = 0;
};

const std::string kEmail = "bench@example.com", kPassword = "bench password 1";

void prepare(Side& side, std::unique_ptr<Db> db) {
    side.db = std::move(db);
    side.api = std::make_unique<Api>(*side.db, side.dir / "uploads");
    side.data = fill(*side.db, side.api->createUser(kEmail, "Bench", kPassword));
}

// Signs in, writes DIR/load-fields and times RUNS standings calls (after one
// that warms the connection and the caches). False when a call failed.
bool measureHttps(Side& side, int runs) {
    topout::tls::loadOrCreate(side.dir / "tls");
    HttpServer server(*side.api, (side.dir / "tls" / topout::tls::kCertFileName).string(),
                      (side.dir / "tls" / topout::tls::kKeyFileName).string());
    const int port = server.bind("127.0.0.1", 0);
    std::thread thread([&] { server.run(); });
    struct Stop {
        HttpServer& server;
        std::thread& thread;
        ~Stop() {
            server.stop();
            thread.join();
        }
    } stop{server, thread};

    httplib::SSLClient client("127.0.0.1", port);
    client.set_ca_cert_path((side.dir / "tls" / topout::tls::kCaFileName).string().c_str());
    client.enable_server_certificate_verification(true);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    auto login =
        client.Post("/app/index.php/AdminApi/email_login",
                    httplib::MultipartFormDataItems{{"email", kEmail, "", ""}, {"password", kPassword, "", ""}});
    const auto key = login ? login->body.find("\"auth_token\":\"") : std::string::npos;
    if (!login || login->status != 200 || key == std::string::npos) {
        std::fprintf(stderr, "topout-standings-bench: signing in failed\n");
        return false;
    }
    const std::string token = login->body.substr(key + 14, login->body.find('"', key + 14) - key - 14);
    const Data& data = side.data;
    {
        std::ofstream fields(side.dir / "load-fields");
        fs::permissions(side.dir / "load-fields", fs::perms::owner_read | fs::perms::owner_write,
                        fs::perm_options::replace);
        fields << "token " << token << "\nuser_id " << data.user << "\nevent_id " << data.event << "\ncategory_id "
               << data.category << "\nroute_id " << data.route << "\nparticipant_id " << data.participant << "\n";
    }

    const httplib::MultipartFormDataItems form{{"token", token, "", ""},
                                               {"user_id", std::to_string(data.user), "", ""},
                                               {"event_id", std::to_string(data.event), "", ""},
                                               {"category_id", std::to_string(data.category), "", ""}};
    for (int i = 0; i <= runs; ++i) {
        const auto t0 = Clock::now();
        auto res = client.Post("/app/index.php/AdminApi/standings", form);
        const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (!res || res->status != 200 || res->body.find("\"success\":\"true\"") == std::string::npos) {
            std::fprintf(stderr, "topout-standings-bench: standings failed\n");
            return false;
        }
        side.bytes = res->body.size();
        if (i > 0)
            side.https.push_back(elapsed);
    }
    client.stop();
    return true;
}

bool measureShell(Side& side, const std::string& command, int runs, const char* shell) {
    const std::vector<double> times = shellTimes(command);
    if (times.size() != static_cast<size_t>(2 * runs)) {
        std::fprintf(stderr, "topout-standings-bench: %s gave %zu timings, not %d\n", shell, times.size(), 2 * runs);
        return false;
    }
    side.bare.assign(times.begin(), times.begin() + runs);
    side.recomputed.assign(times.begin() + runs, times.end());
    return true;
}

void makeDir(const fs::path& dir) {
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::optional<std::string> location;
    for (size_t i = 0; i < args.size(); ++i)
        if (args[i] == "--database" && i + 1 < args.size()) {
            location = args[i + 1];
            args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
            break;
        }
    if (args.empty() || args.size() > 2 || (!args.empty() && args[0].starts_with("--"))) {
        std::fprintf(stderr, "usage: topout-standings-bench DIR [RUNS] [--database LOCATION]\n");
        return 2;
    }
    const fs::path dir = args[0];
    const int runs = args.size() > 1 ? std::max(1, std::atoi(args[1].c_str())) : 21;
    fs::remove_all(dir);
    makeDir(dir);

    try {
        Side lite;
        lite.dir = dir;
        const fs::path database = dir / "topout.sqlite3";
        prepare(lite, std::make_unique<SqliteDb>(database.string()));
        std::optional<Side> pg;
        if (location) {
            pg.emplace();
            pg->dir = dir / "postgresql";
            makeDir(pg->dir);
            prepare(*pg, std::make_unique<PgDb>(*location));
        }

        if (!measureHttps(lite, runs) || (pg && !measureHttps(*pg, runs)))
            return 1;

        const fs::path liteScript = dir / "standings.sql";
        writeShellScript(liteScript, lite.data, runs, false);
        if (!measureShell(lite, "sqlite3 " + shellQuoted(database.string()) + " < " + shellQuoted(liteScript.string()),
                          runs, "the sqlite3 shell"))
            return 1;
        if (pg) {
            const fs::path pgScript = pg->dir / "standings.sql";
            writeShellScript(pgScript, pg->data, runs, true);
            if (!measureShell(*pg,
                              "psql -X -v ON_ERROR_STOP=1 -d " + shellQuoted(*location) + " < " +
                                  shellQuoted(pgScript.string()),
                              runs, "psql"))
                return 1;
        }

        std::printf("\nStandings of one category: %d participants (%d disqualified), %d routes, %zu ascents; "
                    "%zu bytes of JSON (median of %d)\n\n",
                    kParticipants, kParticipants / 100, kRoutes, lite.data.ascents, lite.bytes, runs);
        bench::printTableHeader();
        bench::printTableRow("(d) standings over HTTPS vs its bare SQL in the sqlite3 shell", lite.https, lite.bare,
                             "ms", 2);
        bench::printTableRow("standings over HTTPS vs the plain recomputation SQL in the sqlite3 shell (goal ≤ 0.25)",
                             lite.https, lite.recomputed, "ms", 2);
        if (pg) {
            bench::printTableRow("on PostgreSQL: standings over HTTPS vs its bare SQL in psql", pg->https, pg->bare,
                                 "ms", 2);
            bench::printTableRow(
                "on PostgreSQL: standings over HTTPS vs the plain recomputation SQL in psql (goal ≤ 0.25)", pg->https,
                pg->recomputed, "ms", 2);
            bench::printTableRow("standings over HTTPS: on PostgreSQL vs on SQLite", pg->https, lite.https, "ms", 2);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "topout-standings-bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
