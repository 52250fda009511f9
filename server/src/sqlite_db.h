#pragma once

#include "db.h"

#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace topout::server {

// A connection to an SQLite database file, the embedded default.
class SqliteDb final : public Db {
public:
    // Opens (and for ReadWrite creates) the database in WAL mode with foreign
    // keys on and a busy time-out, so that connections of several threads or
    // processes wait for each other's writes instead of failing.
    explicit SqliteDb(const std::string& path, Access access = Access::ReadWrite);
    ~SqliteDb() override;

    Kind kind() const override { return Kind::SQLite; }
    void exec(std::string_view sql) override;
    int changes() const override;
    bool inTransaction() const override;
    std::unique_ptr<Db> openAnother(Access access) const override;
    void migrate() override;

    sqlite3* handle() const { return db_; }
    std::string path() const; // the database file
    [[noreturn]] void raise(const char* what) const;

private:
    StatementBackend* prepare(const std::string& sql) override;
    void keep(const std::string& sql, StatementBackend* stmt) override;
    void begin(Begin how) override;

    sqlite3* db_ = nullptr;
    std::unordered_multimap<std::string, StatementBackend*> idle_; // done-with statements by their SQL
};

// Writes a consistent copy of source's database to file (readable by the
// owner only), while other connections go on reading and writing: SQLite's
// online backup from one snapshot. The copy appears under its name only when
// complete. Throws DbError on failure.
void backupDatabase(SqliteDb& source, const std::string& file);

} // namespace topout::server
