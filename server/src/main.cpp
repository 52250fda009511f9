// topout-server: the reference backend of Topout.

#include "api.h"
#include "client_address.h"
#include "clock.h"
#include "crypto.h"
#include "db.h"
#include "http_server.h"
#include "pg_db.h"
#include "seed.h"
#include "sqlite_db.h"
#include "tls_material.h"
#include "web_app.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace topout::server;

namespace {

// --help prints this text as it stands. Scripts may read the output lines listed near its end, so
// a change to those std::cout lines in main has to be made here too.
const char* const kUsage = R"(Usage: topout-server [options]

The Topout backend over HTTPS, keeping its data in an SQLite database in its
data dir, or in PostgreSQL (--database), where several instances can share it.

Options:
  --data-dir DIR          where the SQLite database (topout.sqlite3, pictures
                          included) and the TLS material (tls/) live; created
                          when missing. Pictures of an older data dir's uploads/
                          are taken into the database at start. Default:
                          $XDG_DATA_HOME/topout-server, else
                          ~/.local/share/topout-server
  --listen HOST:PORT      address to serve on (default 127.0.0.1:8443); port 0
                          picks a free port. IPv6 as [::1]:8443
  --database URL          keep the data in PostgreSQL: a libpq connection string
                          ("host=db dbname=topout user=topout") or a
                          postgresql:// URL; what it leaves out comes from the
                          PG* environment variables ("" takes them all). The
                          server creates and upgrades its schema itself.
                          Without it: topout.sqlite3 in the data dir
  --database-pool N       the most connections to PostgreSQL this instance
                          keeps (default 16)
  --cert FILE --key FILE  use this PEM certificate (chain) and key instead of the
                          local CA that the server makes on first start
  --trusted-proxy ADDR    a reverse proxy in front of the server (nginx), as an
                          IPv4 or IPv6 address or a range such as 10.0.0.0/8 or
                          ::1/128; repeatable. A request from one names its
                          client in X-Forwarded-For; from any other address that
                          header is ignored. Trusted proxies have no limit of
                          connections per address. Default: none
  --connections-per-address N
                          connections one client address may have open at
                          once, 1 to 1000 (default 512; a trusted proxy has
                          no limit); more are refused with 503. The climbers'
                          phones on a gym's Wi-Fi share its one address
  --web-root DIR          serve the climbers' web app from DIR (index.html and
                          the rest). Default: ../share/topout/web beside the
                          program, else the source tree's web/app; without
                          either only its API is served
  --no-web-app            serve no web app (its API stays)
  --seed-demo             create the demo account with demo data if missing;
                          when it exists, only set its password (its sessions stay)
  --demo-password PW      the demo account's password; else the environment
                          variable TOPOUT_DEMO_PASSWORD; else a generated one
  --add-user EMAIL        create an account; its password comes from the
                          environment variable TOPOUT_USER_PASSWORD, else it is
                          generated and printed
  --user-name NAME        display name for --add-user
  --no-serve              exit after preparing the data dir, seeding and adding
                          accounts
  --backup FILE           (SQLite) write a consistent copy of the data dir's
                          database, pictures included, to FILE (readable by you
                          only) and exit; safe while a server runs on the data
                          dir. A data dir holding the copy as topout.sqlite3
                          starts from it. PostgreSQL: pg_dump (see the README)
  --clock-offset-file PATH
                          (for tests) move the server's clock by the whole
                          number of seconds PATH holds, read again whenever it
                          changes; missing or empty is 0
  --help                  show this text

Lines printed on standard output, one each, before serving:
  data-dir: DIR
  ca-file: PATH             (the local CA to trust, e.g. topout --ca-file PATH;
                             not printed with --cert/--key)
  demo-email: EMAIL         (with --seed-demo)
  demo-password: PASSWORD   (with --seed-demo)
  user-email: EMAIL         (with --add-user)
  user-password: PASSWORD   (with --add-user, when generated)
  web-app: URL              (the climbers' web app, when one is served)
  listening on HOST:PORT    (the server now accepts connections)
Log lines (time, method, path, status, "client" and the client's address) go
to standard error.
)";

// Bad arguments end the process with status 2, while failures at run time end it with 1. Since
// this never returns, parse can call it in the middle of an expression or branch without handling
// a result.
[[noreturn]] void usageError(const std::string& msg) {
    std::cerr << "topout-server: " << msg << "\nTry 'topout-server --help'.\n";
    std::exit(2);
}

// Tries XDG_DATA_HOME first, then HOME. A variable that is set but empty counts as unset;
// otherwise the path would lose its base and turn relative.
fs::path defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return fs::path(xdg) / "topout-server";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "topout-server";
    // With neither variable, the path is relative to the working directory; main makes it absolute
    // before using it.
    return fs::path("topout-server-data");
}

struct Options {
    fs::path dataDir = defaultDataDir();
    std::string host = "127.0.0.1";
    int port = 8443;
    std::string certFile, keyFile;
    bool seedDemo = false;
    std::optional<std::string> demoPassword;
    std::string addUser, userName;
    bool serve = true;
    std::string backupFile;
    std::optional<std::string> database;
    size_t databasePool = 16;
    std::vector<AddressRange> trustedProxies;
    std::optional<fs::path> webRoot;
    int connectionsPerAddress = HttpServer::kDefaultConnectionsPerAddress;
    bool webApp = true;
    std::string clockOffsetFile;
};

Options parse(int argc, char** argv) {
    Options o;
    std::vector<std::string> args(argv + 1, argv + argc);
    auto value = [&](size_t& i) -> std::string {
        if (i + 1 >= args.size())
            usageError(args[i] + " needs a value");
        return args[++i];
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            std::exit(0);
        } else if (a == "--data-dir") {
            o.dataDir = value(i);
        } else if (a == "--listen") {
            std::string v = value(i);
            auto colon = v.rfind(':');
            if (colon == std::string::npos || colon + 1 == v.size())
                usageError("--listen needs HOST:PORT");
            o.host = v.substr(0, colon);
            if (o.host.size() > 2 && o.host.front() == '[' && o.host.back() == ']')
                o.host = o.host.substr(1, o.host.size() - 2);
            try {
                size_t used = 0;
                o.port = std::stoi(v.substr(colon + 1), &used);
                if (used != v.size() - colon - 1 || o.port < 0 || o.port > 65535)
                    throw std::out_of_range("port");
            } catch (const std::exception&) {
                usageError("invalid port in --listen " + v);
            }
        } else if (a == "--cert") {
            o.certFile = value(i);
        } else if (a == "--key") {
            o.keyFile = value(i);
        } else if (a == "--trusted-proxy") {
            const std::string v = value(i);
            const auto range = AddressRange::parse(v);
            if (!range)
                usageError("--trusted-proxy needs an IP address or a range ADDR/BITS, not " + v);
            o.trustedProxies.push_back(*range);
        } else if (a == "--connections-per-address") {
            const std::string v = value(i);
            try {
                size_t used = 0;
                const int n = std::stoi(v, &used);
                if (used != v.size() || n < 1 || n > HttpServer::kMaxConnectionsPerAddress)
                    throw std::out_of_range("limit");
                o.connectionsPerAddress = n;
            } catch (const std::exception&) {
                usageError("--connections-per-address needs a number from 1 to 1000");
            }
        } else if (a == "--web-root") {
            o.webRoot = fs::path(value(i));
        } else if (a == "--no-web-app") {
            o.webApp = false;
        } else if (a == "--seed-demo") {
            o.seedDemo = true;
        } else if (a == "--demo-password") {
            o.demoPassword = value(i);
        } else if (a == "--add-user") {
            o.addUser = value(i);
        } else if (a == "--user-name") {
            o.userName = value(i);
        } else if (a == "--database") {
            o.database = value(i);
        } else if (a == "--database-pool") {
            const std::string v = value(i);
            try {
                size_t used = 0;
                const long n = std::stol(v, &used);
                if (used != v.size() || n < 1 || n > 1000)
                    throw std::out_of_range("pool");
                o.databasePool = static_cast<size_t>(n);
            } catch (const std::exception&) {
                usageError("--database-pool needs a number from 1 to 1000");
            }
        } else if (a == "--backup") {
            o.backupFile = value(i);
        } else if (a == "--no-serve") {
            o.serve = false;
        } else if (a == "--clock-offset-file") {
            o.clockOffsetFile = value(i);
            if (o.clockOffsetFile.empty())
                usageError("--clock-offset-file needs a path");
        } else {
            usageError("unknown option " + a);
        }
    }
    if (o.certFile.empty() != o.keyFile.empty())
        usageError("--cert and --key go together");
    if (!o.demoPassword)
        if (const char* env = std::getenv("TOPOUT_DEMO_PASSWORD"); env && *env)
            o.demoPassword = env;
    return o;
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const Options o = parse(argc, argv);
    if (!o.clockOffsetFile.empty())
        useClockOffsetFile(o.clockOffsetFile);

    // SIGINT and SIGTERM are taken by a waiting thread, which stops the server.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    try {
        if (!o.backupFile.empty() && o.database)
            usageError("--backup copies the SQLite database; back PostgreSQL up with pg_dump (see the README)");
        if (!o.backupFile.empty()) {
            SqliteDb source((fs::absolute(o.dataDir) / "topout.sqlite3").string(), Db::Access::ReadOnly);
            backupDatabase(source, o.backupFile);
            std::cout << "backup: " << fs::absolute(o.backupFile).string() << std::endl;
            return 0;
        }
        fs::create_directories(o.dataDir);
        const fs::path dataDir = fs::absolute(o.dataDir).lexically_normal();
        fs::permissions(dataDir, fs::perms::owner_all, fs::perm_options::replace);
        std::cout << "data-dir: " << dataDir.string() << std::endl;

        std::unique_ptr<Db> db;
        if (o.database)
            db = std::make_unique<PgDb>(*o.database, o.databasePool);
        else
            db = std::make_unique<SqliteDb>((dataDir / "topout.sqlite3").string());
        Api api(*db, dataDir / "uploads");
        api.ensureBuiltinPictures();

        std::string cert = o.certFile, key = o.keyFile;
        if (cert.empty()) {
            const fs::path tlsDir = dataDir / "tls";
            topout::tls::loadOrCreate(tlsDir);
            cert = (tlsDir / topout::tls::kCertFileName).string();
            key = (tlsDir / topout::tls::kKeyFileName).string();
            std::cout << "ca-file: " << (tlsDir / topout::tls::kCaFileName).string() << std::endl;
        }

        if (o.seedDemo) {
            DemoAccount demo = seedDemo(api, o.demoPassword);
            std::cerr << (demo.created ? "demo account and data created\n" : "demo account exists; password set\n");
            std::cout << "demo-email: " << demo.email << std::endl;
            std::cout << "demo-password: " << demo.password << std::endl;
        }
        if (!o.addUser.empty()) {
            const char* env = std::getenv("TOPOUT_USER_PASSWORD");
            const bool generated = !(env && *env);
            const std::string password = generated ? crypto::generatePassword() : std::string(env);
            try {
                api.createUser(o.addUser, o.userName, password);
            } catch (const std::invalid_argument& e) {
                std::cerr << "topout-server: cannot add the account: " << e.what() << "\n";
                return 1;
            }
            std::cout << "user-email: " << o.addUser << std::endl;
            if (generated)
                std::cout << "user-password: " << password << std::endl;
        }
        if (!o.serve)
            return 0;

        std::shared_ptr<const WebApp> webApp;
        if (o.webApp) {
            std::error_code ec;
            const auto dir = o.webRoot ? o.webRoot : WebApp::defaultDirectory(fs::read_symlink("/proc/self/exe", ec));
            if (dir)
                webApp = std::make_shared<const WebApp>(*dir);
            else
                std::cerr << "no web app found; serving its API only (see --web-root)\n";
        }
        HttpServer server(api, cert, key, TrustedProxies(o.trustedProxies), webApp);
        server.setConnectionsPerAddress(o.connectionsPerAddress);
        const int port = server.bind(o.host, o.port);
        const bool v6 = o.host.find(':') != std::string::npos;
        if (webApp)
            std::cout << "web-app: https://" << (v6 ? "[" + o.host + "]" : o.host) << ":" << port << "/" << std::endl;
        std::cout << "listening on " << (v6 ? "[" + o.host + "]" : o.host) << ":" << port << std::endl;

        std::thread waiter([&] {
            int sig = 0;
            sigwait(&signals, &sig);
            server.stop();
        });
        server.run();
        // Wake the waiter when the server ended by itself.
        pthread_kill(waiter.native_handle(), SIGTERM);
        waiter.join();
        std::cerr << "topout-server stopped\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "topout-server: " << e.what() << "\n";
        return 1;
    }
}
