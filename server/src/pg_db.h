#pragma once

#include "db.h"

#include <memory>
#include <unordered_map>
#include <vector>

struct pg_conn;
struct pg_result;

namespace topout::server {

// A connection to PostgreSQL through libpq. Statements are prepared once per
// connection; parameters go as text (pictures as bytes) with their types
// taken from the statement, results come back as text.
class PgDb final : public Db {
public:
    // location: a libpq connection string or postgresql:// URL; what it
    // leaves out comes from the PG* environment variables, as for psql.
    // poolSize: the most connections one process keeps (connectionLimit()).
    explicit PgDb(std::string location, size_t poolSize = 16);
    ~PgDb() override;

    Kind kind() const override { return Kind::PostgreSQL; }
    void exec(std::string_view sql) override;
    int changes() const override { return changes_; }
    bool inTransaction() const override;
    bool usable() const override;
    std::unique_ptr<Db> openAnother(Access access) const override;
    size_t connectionLimit() const override { return poolSize_; }
    void migrate() override;

    pg_conn* handle() const { return conn_.get(); }
    // Throws DbError with the result's message unless it is a success.
    void check(pg_result* result, const char* what);
    void setChanges(int n) { changes_ = n; }

    // The SQL as PostgreSQL reads it: `?N` becomes `$N` and each bare `?` the
    // next number, outside quoted text. parameters is set to the highest number.
    static std::string numberedPlaceholders(std::string_view sql, int& parameters);

private:
    StatementBackend* prepare(const std::string& sql) override;
    void keep(const std::string& sql, StatementBackend* stmt) override;
    void begin(Begin how) override;

    struct Finish {
        void operator()(pg_conn* conn) const;
    };
    std::string location_;
    size_t poolSize_;
    std::unique_ptr<pg_conn, Finish> conn_;
    int changes_ = 0;
    struct Prepared {
        std::string name;
        int parameters = 0;
    };
    std::unordered_map<std::string, Prepared> prepared_;           // by the SQL as the stores write it
    std::unordered_multimap<std::string, StatementBackend*> idle_; // done-with statements by their SQL
};

} // namespace topout::server
