#pragma once

#include <chrono>
#include <concepts>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace topout::server {

struct DbError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Db;

// One prepared statement. Parameters are bound by position (1-based) in the
// order given to bind(); values are never spliced into SQL text. Statements
// are kept by their connection once done with and handed out again for the
// same SQL, so that each is compiled once per connection.
class Stmt {
public:
    Stmt(Db& db, std::string_view sql);
    ~Stmt();
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    Stmt& bind(int index, std::string_view value);
    Stmt& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
    Stmt& bind(int index, const std::string& value) { return bind(index, std::string_view(value)); }
    template <std::integral T> Stmt& bind(int index, T value) { return bindInt(index, static_cast<int64_t>(value)); }
    Stmt& bindInt(int index, int64_t value);
    Stmt& bind(int index, double value);
    Stmt& bindNull(int index);
    Stmt& bind(int index, const std::optional<std::string>& value) {
        return value ? bind(index, *value) : bindNull(index);
    }
    // Binds all arguments in order, starting at position 1.
    template <typename... Args> Stmt& with(const Args&... args) {
        int i = 1;
        (bind(i++, args), ...);
        return *this;
    }

    bool step();  // true while a row is available
    void run();   // steps to completion
    void reset(); // ready to run again; bindings are cleared

    int columnCount() const;
    bool isNull(int col) const;
    std::string text(int col) const;
    std::optional<std::string> optText(int col) const;
    int64_t integer(int col) const;
    double real(int col) const;

private:
    Db& db_;
    std::string sql_;
    sqlite3_stmt* stmt_ = nullptr;
};

class Db {
public:
    enum class Access { ReadWrite, ReadOnly };
    // Opens (and for ReadWrite creates) the database in WAL mode with foreign
    // keys on and a busy time-out, so that connections of several threads or
    // processes wait for each other's writes instead of failing.
    explicit Db(const std::string& path, Access access = Access::ReadWrite);
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    void exec(std::string_view sql); // statements without parameters only
    int64_t lastInsertId() const;
    int changes() const;
    sqlite3* handle() const { return db_; }
    std::string path() const; // the database file
    bool inTransaction() const;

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

    [[noreturn]] void raise(const char* what) const;

private:
    friend class Stmt;
    sqlite3_stmt* prepare(const std::string& sql);
    void keep(const std::string& sql, sqlite3_stmt* stmt);

    sqlite3* db_ = nullptr;
    std::unordered_multimap<std::string, sqlite3_stmt*> idle_; // done-with statements by their SQL
};

// Commits at commit(); rolls back when destroyed without it. A write
// transaction takes the database's write lock at once (waiting for another
// writer up to the busy time-out); a read transaction sees one snapshot of
// the database and never blocks writers.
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

// Writes a consistent copy of source's database to file (readable by the
// owner only), while other connections go on reading and writing: SQLite's
// online backup from one snapshot. The copy appears under its name only when
// complete. Throws DbError on failure.
void backupDatabase(Db& source, const std::string& file);

// Times as the database keeps them, "yyyy-MM-dd HH:mm:ss": universal time for
// sessions and bookkeeping, local time for what people read (ascents,
// registrations, event dates). They go into SQL as values, never as the
// database's own clock functions, so that every store writes the same text.
std::string utcText(std::chrono::system_clock::time_point t = std::chrono::system_clock::now());
std::string localText(std::chrono::system_clock::time_point t = std::chrono::system_clock::now());

// Creates or upgrades the schema to the current version.
void migrate(Db& db);
inline constexpr int kSchemaVersion = 2;

} // namespace topout::server
