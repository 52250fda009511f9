// The standings of one category with 2,000 participants and 80 routes (about
// 69,000 ascents), over HTTPS on a kept connection to topout-server's own
// HttpServer, beside the bare SQL in the sqlite3 shell, measured in the same
// run and paired run by run:
//   - the SQL the server runs (kept totals), and
//   - the plain recomputation from every ascent, the yardstick the server's
//     answer is held to.
// The shell's figure is its own timer's CPU time (user + sys; the query runs
// on one thread, and the wall clock it prints has only millisecond steps).
// Prints markdown table rows: median (min–max) of each side and of the
// per-run ratio.
//
// Leaves DIR as topout-server's data dir (database, TLS material) and writes
// DIR/load-fields (owner only) with what the load benchmark's requests need:
// token, user, event, category and a route.
//
//   topout-standings-bench DIR [RUNS]
#include "api.h"
#include "db.h"
#include "sqlite_db.h"
#include "figures.h"
#include "http_server.h"
#include "results_sql.h"
#include "tls_material.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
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
    int64_t user = 0, event = 0, category = 0, route = 0;
    size_t ascents = 0;
};

Data fill(Db& db, int64_t user) {
    Data d;
    d.user = user;
    Transaction tx(db);
    db.run("INSERT INTO gyms (user_id, name) VALUES (?, 'Bench gym')", user);
    db.run("INSERT INTO events (gym_id, name, start_date, end_date, scoring_type) VALUES (?, 'Bench', "
           "'2030-01-01 09:00', '2030-01-01 18:00', 'points')",
           db.lastInsertId());
    d.event = db.lastInsertId();
    for (const char* name : {"Open", "Youth", "Masters"})
        db.run("INSERT INTO categories (event_id, name) VALUES (?, ?)", d.event, name);
    d.category = *db.queryInt("SELECT MIN(id) FROM categories WHERE event_id = ?", d.event);
    std::vector<int64_t> routeIds;
    for (int i = 0; i < kRoutes; ++i) {
        db.run("INSERT INTO routes (event_id, name, color_name, points, points_when_flashed) VALUES (?, ?, 'Red', "
               "?, ?)",
               d.event, "R" + std::to_string(i), 100 + 10 * i, 120 + 12 * i);
        routeIds.push_back(db.lastInsertId());
    }
    d.route = routeIds.front();
    std::mt19937 rng(42);
    Stmt p(db, "INSERT INTO participants (name, email, phone) VALUES (?, ?, '')");
    Stmt r(db, "INSERT INTO registrations (event_id, participant_id, category_id, disqualified) VALUES (?, ?, ?, ?)");
    Stmt a(db, "INSERT INTO ascents (participant_id, route_id, status, logged_at) VALUES (?, ?, ?, ?)");
    for (int i = 0; i < kParticipants; ++i) {
        p.reset();
        p.with("Climber " + std::to_string(i), "c" + std::to_string(i) + "@example.com").run();
        const int64_t pid = db.lastInsertId();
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

// The CPU milliseconds of each statement the sqlite3 shell ran from script,
// in order, after `.timer on`.
std::vector<double> shellTimes(const fs::path& database, const fs::path& script) {
    const std::string command = "sqlite3 '" + database.string() + "' < '" + script.string() + "'";
    FILE* out = popen(command.c_str(), "r");
    if (!out)
        return {};
    std::vector<double> times;
    char line[512];
    while (std::fgets(line, sizeof line, out)) {
        double real = 0, user = 0, sys = 0;
        if (std::sscanf(line, "Run Time: real %lf user %lf sys %lf", &real, &user, &sys) == 3)
            times.push_back((user + sys) * 1000);
    }
    pclose(out);
    return times;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: topout-standings-bench DIR [RUNS]\n");
        return 2;
    }
    const fs::path dir = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 21;
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);

    const fs::path database = dir / "topout.sqlite3";
    SqliteDb db(database.string());
    Api api(db, dir / "uploads");
    const std::string email = "bench@example.com", password = "bench password 1";
    const Data data = fill(db, api.createUser(email, "Bench", password));

    // topout-server's HTTPS front on a free port, as the server program runs it.
    topout::tls::loadOrCreate(dir / "tls");
    HttpServer server(api, (dir / "tls" / topout::tls::kCertFileName).string(),
                      (dir / "tls" / topout::tls::kKeyFileName).string());
    const int port = server.bind("127.0.0.1", 0);
    std::thread thread([&] { server.run(); });
    const auto stopServer = [&] {
        server.stop();
        thread.join();
    };

    httplib::SSLClient client("127.0.0.1", port);
    client.set_ca_cert_path((dir / "tls" / topout::tls::kCaFileName).string().c_str());
    client.enable_server_certificate_verification(true);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    auto login = client.Post("/app/index.php/AdminApi/email_login",
                             httplib::MultipartFormDataItems{{"email", email, "", ""}, {"password", password, "", ""}});
    const auto key = login ? login->body.find("\"auth_token\":\"") : std::string::npos;
    if (!login || login->status != 200 || key == std::string::npos) {
        std::fprintf(stderr, "topout-standings-bench: signing in failed\n");
        stopServer();
        return 1;
    }
    const std::string token = login->body.substr(key + 14, login->body.find('"', key + 14) - key - 14);
    {
        std::ofstream fields(dir / "load-fields");
        fs::permissions(dir / "load-fields", fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
        fields << "token " << token << "\nuser_id " << data.user << "\nevent_id " << data.event << "\ncategory_id "
               << data.category << "\nroute_id " << data.route << "\n";
    }

    const httplib::MultipartFormDataItems form{{"token", token, "", ""},
                                               {"user_id", std::to_string(data.user), "", ""},
                                               {"event_id", std::to_string(data.event), "", ""},
                                               {"category_id", std::to_string(data.category), "", ""}};
    std::vector<double> https;
    size_t bytes = 0;
    for (int i = 0; i <= runs; ++i) { // the first one warms the connection and the caches
        const auto t0 = Clock::now();
        auto res = client.Post("/app/index.php/AdminApi/standings", form);
        const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (!res || res->status != 200 || res->body.find("\"success\":\"true\"") == std::string::npos) {
            std::fprintf(stderr, "topout-standings-bench: standings failed\n");
            stopServer();
            return 1;
        }
        bytes = res->body.size();
        if (i > 0)
            https.push_back(elapsed);
    }
    client.stop();
    stopServer();

    // The shell runs each query once to warm up, then RUNS times.
    const fs::path script = dir / "standings.sql";
    {
        std::ofstream out(script);
        out << ".output /dev/null\n";
        for (const char* sql : {sql::kStandings, sql::kStandingsRecomputed}) {
            const std::string text = withIds(sql, data);
            out << ".timer off\n" << text << ";\n.timer on\n";
            for (int i = 0; i < runs; ++i)
                out << text << ";\n";
        }
    }
    const std::vector<double> shell = shellTimes(database, script);
    if (shell.size() != static_cast<size_t>(2 * runs)) {
        std::fprintf(stderr, "topout-standings-bench: the sqlite3 shell gave %zu timings, not %d\n", shell.size(),
                     2 * runs);
        return 1;
    }
    const std::vector<double> bare(shell.begin(), shell.begin() + runs), recomputed(shell.begin() + runs, shell.end());

    std::printf("\nStandings of one category: %d participants (%d disqualified), %d routes, %zu ascents; "
                "%zu bytes of JSON (median of %d)\n\n",
                kParticipants, kParticipants / 100, kRoutes, data.ascents, bytes, runs);
    bench::printTableHeader();
    bench::printTableRow("(d) standings over HTTPS vs its bare SQL in the sqlite3 shell", https, bare, "ms", 2);
    bench::printTableRow("standings over HTTPS vs the plain recomputation SQL in the sqlite3 shell (goal ≤ 0.25)",
                         https, recomputed, "ms", 2);
    return 0;
}
