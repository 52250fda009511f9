#include "db.h"

#include "pg_db.h"
#include "sqlite_db.h"

#include <ctime>

namespace topout::server {

Stmt::Stmt(Db& db, std::string_view sql) : db_(db), sql_(sql), s_(db.prepare(sql_)) {}

Stmt::~Stmt() {
    s_->reset();
    db_.keep(sql_, s_);
}

Transaction::Transaction(Db& db, Kind kind) : db_(db) {
    db_.begin(kind == Kind::Write ? Db::Begin::Write : Db::Begin::Read);
}

Transaction::~Transaction() {
    if (!done_) {
        // SQLite may already have rolled back after a serious error, and ROLLBACK then fails. The
        // exception is swallowed because one leaving a destructor would end the program.
        try {
            db_.exec("ROLLBACK");
        } catch (...) {
        }
    }
}

void Transaction::commit() {
    db_.exec("COMMIT");
    // Set after COMMIT has succeeded; if that throws, the destructor still rolls back.
    done_ = true;
}

const char* const kBuiltInRows = R"SQL(
INSERT INTO scoring_types (id, str_id, name, description) VALUES
  (1, 'points', 'Points',
   'Each topped route earns its points, a flashed route its flash points. Participants are ranked by their total.');
INSERT INTO milestone_types (id, str_id, name) VALUES
  (1, 'points', 'POINTS SCORED'), (2, 'tops', 'ROUTES TOPPED'), (3, 'flashes', 'ROUTES FLASHED');
INSERT INTO hold_colors (name, red, green, blue, color_order) VALUES
  ('Yellow', 255, 214, 0, 1), ('Green', 46, 160, 67, 2), ('Blue', 30, 100, 220, 3),
  ('Red', 210, 35, 42, 4), ('Black', 20, 20, 20, 5), ('White', 245, 245, 245, 6),
  ('Orange', 245, 130, 32, 7), ('Purple', 128, 60, 170, 8), ('Pink', 240, 110, 170, 9),
  ('Grey', 140, 140, 140, 10);
INSERT INTO badges (user_id, file_name) VALUES (NULL, 'default_badge.png');
)SQL";

std::optional<int64_t> Db::storedSchemaVersion() {
    exec("CREATE TABLE IF NOT EXISTS schema_info (version INTEGER NOT NULL)");
    const auto version = queryInt("SELECT version FROM schema_info");
    if (version && *version > kSchemaVersion)
        throw DbError("database schema version " + std::to_string(*version) + " is newer than this server (" +
                      std::to_string(kSchemaVersion) + ")");
    return version;
}

bool isPostgresLocation(const std::string& location) {
    // A URL, or a connection string's first keyword=value pair.
    if (location.starts_with("postgresql://") || location.starts_with("postgres://"))
        return true;
    const size_t eq = location.find('=');
    if (eq == std::string::npos || eq == 0)
        return false;
    for (char ch : location.substr(0, eq))
        if (!((ch >= 'a' && ch <= 'z') || ch == '_' || ch == ' '))
            return false;
    return true;
}

std::unique_ptr<Db> openDatabase(const std::string& location, size_t poolSize) {
    if (isPostgresLocation(location))
        return std::make_unique<PgDb>(location, poolSize);
    return std::make_unique<SqliteDb>(location);
}

namespace {
std::string timeText(std::chrono::system_clock::time_point t, bool local) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    std::tm parts{};
    if (local)
        localtime_r(&seconds, &parts);
    else
        gmtime_r(&seconds, &parts);
    char out[32];
    std::strftime(out, sizeof out, "%Y-%m-%d %H:%M:%S", &parts);
    return out;
}
} // namespace

std::string utcText(std::chrono::system_clock::time_point t) {
    return timeText(t, false);
}

std::string localText(std::chrono::system_clock::time_point t) {
    return timeText(t, true);
}

} // namespace topout::server
