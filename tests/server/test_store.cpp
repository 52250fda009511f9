#include "test_store.h"

#include "pg_db.h"
#include "sqlite_db.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <unistd.h>

using namespace topout::server;

bool TestStore::postgres() {
    const char* store = std::getenv("TOPOUT_TEST_STORE");
    return store && std::string_view(store) == "postgresql";
}

void TestStore::skipWithoutServer() {
    if (!postgres() || std::getenv("PGHOST") || std::getenv("PGPORT"))
        return;
    std::fprintf(stderr, "SKIP: no PostgreSQL in the environment (scripts/test runs one with pg_virtualenv)\n");
    std::exit(77);
}

TestStore::TestStore(const std::string& folder) {
    if (!postgres()) {
        location_ = folder + "/topout.sqlite3";
        return;
    }
    skipWithoutServer();
    static std::atomic<int> made{0};
    database_ = "topout_test_" + std::to_string(getpid()) + "_" + std::to_string(++made);
    PgDb admin("");
    admin.exec("CREATE DATABASE " + database_); // a name of our own making, never outside input
    location_ = "dbname=" + database_;
}

TestStore::~TestStore() {
    if (database_.empty())
        return;
    try {
        PgDb admin("");
        admin.exec("DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "test store: %s\n", e.what());
    }
}

std::unique_ptr<Db> TestStore::open() const {
    if (database_.empty())
        return std::make_unique<SqliteDb>(location_);
    return std::make_unique<PgDb>(location_);
}

const char* const kBackToSchemaV4 =
    "DROP TABLE changes; DROP TABLE judge_entries; DROP INDEX ascents_judge_code; "
    "ALTER TABLE ascents DROP COLUMN judge_code_id; DROP TABLE judge_codes; ALTER TABLE routes DROP COLUMN judged; "
    "ALTER TABLE events DROP COLUMN results_hidden_until; ALTER TABLE events DROP COLUMN results_visibility; "
    "UPDATE schema_info SET version = 4";
