#pragma once

// The store the server's tests run on: SQLite in the test's folder, or, with
// TOPOUT_TEST_STORE=postgresql, a database of its own on the PostgreSQL that
// the PG* environment variables name (scripts/test runs the suite inside
// pg_virtualenv), dropped again at the end. Each test is written once.

#include "db.h"

#include <memory>
#include <string>

// Takes a database of the current schema back to version 4, in SQL both
// stores understand: the upgrade tests start older versions from there.
extern const char* const kBackToSchemaV4;

class TestStore {
public:
    // folder: where the SQLite file goes.
    explicit TestStore(const std::string& folder);
    ~TestStore();
    TestStore(const TestStore&) = delete;
    TestStore& operator=(const TestStore&) = delete;

    static bool postgres(); // the environment asks for PostgreSQL
    // Ends the test as skipped (exit status 77) when PostgreSQL is asked for
    // and the environment names none.
    static void skipWithoutServer();

    // A new connection: the first makes the schema when asked to.
    std::unique_ptr<topout::server::Db> open() const;
    // What topout-server's --database takes, or the SQLite file's path.
    const std::string& location() const { return location_; }

private:
    std::string location_;
    std::string database_; // the PostgreSQL database made for this store
};
