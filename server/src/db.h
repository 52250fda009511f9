#pragma once

// The database layer under the stores: a connection (`Db`), its prepared
// statements (`Stmt`) and transactions, with one implementation on SQLite
// (sqlite_db.h, the embedded default) and one on PostgreSQL (pg_db.h). The
// stores write each statement once, in SQL that both understand (see
// docs/conventions.md); the implementations differ in their schema, their
// locking and how they keep statements.

#include "clock.h"

#include <chrono>
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace topout::server {

struct DbError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A statement of one connection as its implementation keeps it.
class StatementBackend {
public:
    virtual ~StatementBackend() = default;
    virtual void bindText(int index, std::string_view value) = 0;
    virtual void bindBlob(int index, std::string_view bytes) = 0;
    virtual void bindInt(int index, int64_t value) = 0;
    virtual void bindReal(int index, double value) = 0;
    virtual void bindNull(int index) = 0;
    virtual bool step() = 0;
    virtual void reset() = 0; // ready to run again; bindings are cleared
    virtual int columnCount() const = 0;
    virtual bool isNull(int col) const = 0;
    virtual std::string text(int col) const = 0;
    virtual std::string blob(int col) const = 0;
    virtual int64_t integer(int col) const = 0;
    virtual double real(int col) const = 0;
};

class Db;

// One prepared statement. Parameters are bound by position (1-based) in the
// order given to bind(); values are never spliced into SQL text. In the SQL,
// `?` takes the next parameter and `?N` the N-th. Statements are kept by
// their connection once done with and handed out again for the same SQL, so
// that each is compiled once per connection.
class Stmt {
public:
    Stmt(Db& db, std::string_view sql);
    ~Stmt();
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    Stmt& bind(int index, std::string_view value) {
        s_->bindText(index, value);
        return *this;
    }
    Stmt& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
    Stmt& bind(int index, const std::string& value) { return bind(index, std::string_view(value)); }
    template <std::integral T> Stmt& bind(int index, T value) { return bindInt(index, static_cast<int64_t>(value)); }
    Stmt& bindInt(int index, int64_t value) {
        s_->bindInt(index, value);
        return *this;
    }
    Stmt& bind(int index, double value) {
        s_->bindReal(index, value);
        return *this;
    }
    Stmt& bindNull(int index) {
        s_->bindNull(index);
        return *this;
    }
    Stmt& bind(int index, const std::optional<std::string>& value) {
        return value ? bind(index, *value) : bindNull(index);
    }
    Stmt& bind(int index, const std::optional<int64_t>& value) {
        return value ? bindInt(index, *value) : bindNull(index);
    }
    // Bytes that need not be text (pictures).
    Stmt& bindBlob(int index, std::string_view bytes) {
        s_->bindBlob(index, bytes);
        return *this;
    }
    // Binds all arguments in order, starting at position 1.
    template <typename... Args> Stmt& with(const Args&... args) {
        int i = 1;
        (bind(i++, args), ...);
        return *this;
    }

    bool step() { return s_->step(); } // true while a row is available
    void run() {                       // steps to completion
        while (step()) {
        }
    }
    void reset() { s_->reset(); }

    int columnCount() const { return s_->columnCount(); }
    bool isNull(int col) const { return s_->isNull(col); }
    std::string text(int col) const { return s_->text(col); }
    std::optional<std::string> optText(int col) const {
        if (isNull(col))
            return std::nullopt;
        return text(col);
    }
    std::string blob(int col) const { return s_->blob(col); }
    int64_t integer(int col) const { return s_->integer(col); }
    double real(int col) const { return s_->real(col); }

private:
    Db& db_;
    std::string sql_;
    StatementBackend* s_;
};

// One connection to the database.
class Db {
public:
    enum class Access { ReadWrite, ReadOnly };
    enum class Kind { SQLite, PostgreSQL };
    virtual ~Db() = default;
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    virtual Kind kind() const = 0;
    virtual void exec(std::string_view sql) = 0; // statements without parameters only
    virtual int changes() const = 0;             // rows changed by the last statement run
    virtual bool inTransaction() const = 0;
    // False once the connection is lost (a database server restarted):
    // such a connection is not used again.
    virtual bool usable() const { return true; }
    // A new connection to the same database, for another thread.
    virtual std::unique_ptr<Db> openAnother(Access access) const = 0;
    // The most connections one process keeps to the database; 0 for no limit.
    virtual size_t connectionLimit() const { return 0; }
    // Creates or upgrades the schema to the current version.
    virtual void migrate() = 0;

    // First column of the first row, or nothing when there is no row.
    template <typename... Args> std::optional<int64_t> queryInt(std::string_view sql, const Args&... args) {
        Stmt s(*this, sql);
        s.with(args...);
        if (!s.step() || s.isNull(0))
            return std::nullopt;
        return s.integer(0);
    }
    template <typename... Args> std::optional<std::string> queryText(std::string_view sql, const Args&... args) {
        Stmt s(*this, sql);
        s.with(args...);
        if (!s.step() || s.isNull(0))
            return std::nullopt;
        return s.text(0);
    }
    template <typename... Args> int run(std::string_view sql, const Args&... args) {
        Stmt s(*this, sql);
        s.with(args...);
        s.run();
        return changes();
    }

protected:
    Db() = default;
    enum class Begin { Write, Read };
    // The schema's version as the database records it, nothing for a new
    // database. Throws DbError for a version newer than this server's.
    std::optional<int64_t> storedSchemaVersion();

private:
    friend class Stmt;
    friend class Transaction;
    // A statement for sql, given back with keep() when done with.
    virtual StatementBackend* prepare(const std::string& sql) = 0;
    virtual void keep(const std::string& sql, StatementBackend* stmt) = 0;
    virtual void begin(Begin how) = 0;
};

// Commits at commit(); rolls back when destroyed without it. A write
// transaction follows every other write to the same database (SQLite's write
// lock; on PostgreSQL a lock of the database's own that all instances
// share), so that each runs whole, as if alone; a read transaction sees one
// snapshot of the database and never blocks writers.
class Transaction {
public:
    enum class Kind { Write, Read };
    explicit Transaction(Db& db, Kind kind = Kind::Write);
    ~Transaction();
    void commit();

private:
    Db& db_;
    bool done_ = false;
};

// Opens the database that `location` names: a libpq connection string or
// postgresql:// URL (PostgreSQL; the PG* environment variables fill in what
// it leaves out), else the path of an SQLite file. poolSize is the most
// connections to PostgreSQL one process keeps.
std::unique_ptr<Db> openDatabase(const std::string& location, size_t poolSize = 16);
// True for a location that names PostgreSQL.
bool isPostgresLocation(const std::string& location);

// Creates or upgrades the schema to the current version.
inline void migrate(Db& db) {
    db.migrate();
}
inline constexpr int kSchemaVersion = 5;
// The rows every new database starts with (scoring types, milestone rules,
// hold colours, the default badge), in SQL both stores understand.
extern const char* const kBuiltInRows;

// Times as the database keeps them, "yyyy-MM-dd HH:mm:ss": universal time for
// sessions and bookkeeping, local time for what people read (ascents,
// registrations, event dates). They go into SQL as values, never as the
// database's own clock functions, so that every store writes the same text.
std::string utcText(std::chrono::system_clock::time_point t = serverNow());
std::string localText(std::chrono::system_clock::time_point t = serverNow());

} // namespace topout::server
