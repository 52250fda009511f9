// Standings of one category with 2,000 participants and 80 routes: median
// latency of the "standings" operation over HTTPS and of its SQL in-process.
// Leaves the database and a script for the sqlite3 shell behind for comparison:
//   sqlite3 DIR/topout.sqlite3 < DIR/standings.sql
#include "api.h"
#include "db.h"
#include "http_server.h"
#include "results_sql.h"
#include "tls_material.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>
#include <vector>

using namespace topout::server;
using Clock = std::chrono::steady_clock;

static double medianMs(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int main(int argc, char** argv) {
    const int participants = 2000, routes = 80, runs = argc > 2 ? std::atoi(argv[2]) : 51;
    const std::filesystem::path dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path() / "topout-bench";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);

    Db db((dir / "topout.sqlite3").string());
    Api api(db, dir / "uploads");
    const std::string password = "bench password 1";
    const int64_t user = api.createUser("bench@example.com", "Bench", password);

    int64_t event = 0, category = 0;
    size_t ascents = 0;
    {
        Transaction tx(db);
        db.run("INSERT INTO gyms (user_id, name) VALUES (?, 'Bench gym')", user);
        db.run("INSERT INTO events (gym_id, name, start_date, end_date, scoring_type) VALUES (?, 'Bench', "
               "'2030-01-01 09:00', '2030-01-01 18:00', 'points')",
               db.lastInsertId());
        event = db.lastInsertId();
        for (const char* name : {"Open", "Youth", "Masters"})
            db.run("INSERT INTO categories (event_id, name) VALUES (?, ?)", event, name);
        category = *db.queryInt("SELECT MIN(id) FROM categories WHERE event_id = ?", event);
        std::vector<int64_t> routeIds;
        for (int i = 0; i < routes; ++i) {
            db.run("INSERT INTO routes (event_id, name, color_name, points, points_when_flashed) VALUES (?, ?, 'Red', "
                   "?, ?)",
                   event, "R" + std::to_string(i), 100 + 10 * i, 120 + 12 * i);
            routeIds.push_back(db.lastInsertId());
        }
        std::mt19937 rng(42);
        Stmt p(db, "INSERT INTO participants (name, email, phone) VALUES (?, ?, '')");
        Stmt r(db,
               "INSERT INTO registrations (event_id, participant_id, category_id, disqualified) VALUES (?, ?, ?, ?)");
        Stmt a(db, "INSERT INTO ascents (participant_id, route_id, status, logged_at) VALUES (?, ?, ?, ?)");
        for (int i = 0; i < participants; ++i) {
            p.reset();
            p.with("Climber " + std::to_string(i), "c" + std::to_string(i) + "@example.com").run();
            const int64_t pid = db.lastInsertId();
            r.reset();
            r.with(event, pid, category, i % 100 == 0 ? 1 : 0).run();
            std::vector<int64_t> mine = routeIds;
            std::shuffle(mine.begin(), mine.end(), rng);
            const int n = 10 + static_cast<int>(rng() % 50);
            for (int k = 0; k < n; ++k) {
                char at[32];
                std::snprintf(at, sizeof at, "2030-01-01 %02d:%02d:00", 9 + k / 10, (k * 6) % 60);
                a.reset();
                a.with(pid, mine[static_cast<size_t>(k)], rng() % 4 == 0 ? "flashed" : "completed", std::string(at))
                    .run();
                ++ascents;
            }
        }
        tx.commit();
    }
    db.exec("ANALYZE");
    std::printf("data: 1 category, %d participants (20 disqualified), %d routes, %zu ascents\n", participants, routes,
                ascents);

    // The SQL alone, in-process.
    std::vector<double> sqlTimes;
    size_t rows = 0;
    for (int i = 0; i < runs; ++i) {
        auto t0 = Clock::now();
        Stmt s(db, sql::kStandings);
        s.bind(1, event).bind(2, category);
        rows = 0;
        while (s.step())
            ++rows;
        sqlTimes.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    std::printf("standings SQL in-process: median %.2f ms over %d runs (%zu rows)\n", medianMs(sqlTimes), runs, rows);

    // The whole operation over HTTPS.
    const auto material = topout::tls::loadOrCreate(dir / "tls");
    HttpServer server(api, (dir / "tls" / topout::tls::kCertFileName).string(),
                      (dir / "tls" / topout::tls::kKeyFileName).string());
    const int port = server.bind("127.0.0.1", 0);
    std::thread thread([&] { server.run(); });

    httplib::SSLClient client("127.0.0.1", port);
    client.set_ca_cert_path((dir / "tls" / topout::tls::kCaFileName).string().c_str());
    client.enable_server_certificate_verification(true);
    auto login = client.Post(
        "/app/index.php/AdminApi/email_login",
        httplib::MultipartFormDataItems{{"email", "bench@example.com", "", ""}, {"password", password, "", ""}});
    if (!login || login->status != 200) {
        std::fprintf(stderr, "login failed\n");
        return 1;
    }
    const std::string body = login->body;
    const auto key = body.find("\"auth_token\":\"");
    const std::string token = body.substr(key + 14, 64);

    std::vector<double> httpTimes;
    size_t bytes = 0;
    for (int i = 0; i < runs; ++i) {
        auto t0 = Clock::now();
        auto res = client.Post("/app/index.php/AdminApi/standings",
                               httplib::MultipartFormDataItems{{"token", token, "", ""},
                                                               {"user_id", std::to_string(user), "", ""},
                                                               {"event_id", std::to_string(event), "", ""},
                                                               {"category_id", std::to_string(category), "", ""}});
        httpTimes.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (!res || res->status != 200) {
            std::fprintf(stderr, "standings failed\n");
            return 1;
        }
        bytes = res->body.size();
    }
    std::printf("standings over HTTPS (keep-alive): median %.2f ms over %d runs (%zu bytes of JSON)\n",
                medianMs(httpTimes), runs, bytes);
    client.stop();
    server.stop();
    thread.join();

    // The same SQL for the sqlite3 shell, with the identifiers written in.
    std::string shellSql = sql::kStandings;
    for (auto [param, value] : {std::pair{"?1", event}, std::pair{"?2", category}})
        for (size_t pos; (pos = shellSql.find(param)) != std::string::npos;)
            shellSql.replace(pos, 2, std::to_string(value));
    FILE* out = std::fopen((dir / "standings.sql").c_str(), "w");
    std::fprintf(out, ".timer on\n.output /dev/null\n");
    for (int i = 0; i < 5; ++i)
        std::fprintf(out, "%s;\n", shellSql.c_str());
    std::fclose(out);
    std::printf("sqlite3 shell: sqlite3 %s < %s\n", (dir / "topout.sqlite3").c_str(), (dir / "standings.sql").c_str());
    return 0;
}
