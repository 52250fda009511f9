#include "sqlite_db.h"

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace topout::server {

namespace {
// Prepared statements a connection keeps; past this, done-with ones are dropped.
constexpr size_t kKeptStatements = 256;

class SqliteStatement final : public StatementBackend {
public:
    SqliteStatement(const SqliteDb& db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
    ~SqliteStatement() override { sqlite3_finalize(stmt_); }

    void bindText(int index, std::string_view value) override {
        check(sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
    }
    void bindBlob(int index, std::string_view bytes) override {
        check(sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT));
    }
    void bindInt(int index, int64_t value) override { check(sqlite3_bind_int64(stmt_, index, value)); }
    void bindReal(int index, double value) override { check(sqlite3_bind_double(stmt_, index, value)); }
    void bindNull(int index) override { check(sqlite3_bind_null(stmt_, index)); }
    bool step() override {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        db_.raise("step");
    }
    void reset() override {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    int columnCount() const override { return sqlite3_column_count(stmt_); }
    bool isNull(int col) const override { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
    std::string text(int col) const override {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
        const int n = sqlite3_column_bytes(stmt_, col);
        return p ? std::string(p, static_cast<size_t>(n)) : std::string();
    }
    std::string blob(int col) const override {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, col));
        const int n = sqlite3_column_bytes(stmt_, col);
        return p ? std::string(p, static_cast<size_t>(n)) : std::string();
    }
    int64_t integer(int col) const override { return sqlite3_column_int64(stmt_, col); }
    double real(int col) const override { return sqlite3_column_double(stmt_, col); }

private:
    void check(int rc) const {
        if (rc != SQLITE_OK)
            db_.raise("bind");
    }
    const SqliteDb& db_;
    sqlite3_stmt* stmt_;
};

} // namespace

SqliteDb::SqliteDb(const std::string& path, Access access) {
    // No global memory statistics: they put every allocation of every
    // connection behind one lock. Takes effect when set before the library's
    // first use; later it is refused, harmlessly.
    static const int memoryStatistics = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)memoryStatistics;
    const int flags = access == Access::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
        std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw DbError("cannot open database " + path + ": " + msg);
    }
    sqlite3_busy_timeout(db_, 5000);
    exec("PRAGMA foreign_keys = ON;");
    if (access == Access::ReadWrite)
        exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;");
}

SqliteDb::~SqliteDb() {
    for (auto& [sql, stmt] : idle_)
        delete stmt;
    sqlite3_close(db_);
}

bool SqliteDb::inTransaction() const {
    return sqlite3_get_autocommit(db_) == 0;
}

std::string SqliteDb::path() const {
    const char* file = sqlite3_db_filename(db_, "main");
    return file ? file : "";
}

std::unique_ptr<Db> SqliteDb::openAnother(Access access) const {
    return std::make_unique<SqliteDb>(path(), access);
}

StatementBackend* SqliteDb::prepare(const std::string& sql) {
    if (auto it = idle_.find(sql); it != idle_.end()) {
        StatementBackend* stmt = it->second;
        idle_.erase(it);
        return stmt;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
        SQLITE_OK)
        raise("prepare");
    return new SqliteStatement(*this, stmt);
}

void SqliteDb::keep(const std::string& sql, StatementBackend* stmt) {
    if (idle_.size() < kKeptStatements)
        idle_.emplace(sql, stmt);
    else
        delete stmt;
}

void SqliteDb::exec(std::string_view sql) {
    std::string s(sql);
    char* err = nullptr;
    if (sqlite3_exec(db_, s.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "unknown error";
        sqlite3_free(err);
        throw DbError("SQL error: " + msg);
    }
}

int SqliteDb::changes() const {
    return sqlite3_changes(db_);
}

void SqliteDb::raise(const char* what) const {
    throw DbError(std::string("SQLite ") + what + ": " + sqlite3_errmsg(db_));
}

void SqliteDb::begin(Begin how) {
    // IMMEDIATE takes the write lock at once, waiting for another writer up
    // to the busy time-out, rather than failing at the first write.
    exec(how == Begin::Write ? "BEGIN IMMEDIATE" : "BEGIN");
}

void backupDatabase(SqliteDb& source, const std::string& file) {
    namespace fs = std::filesystem;
    const fs::path target(file), partial(file + ".partial");
    {
        // An empty file is an empty database; made first so that the copy
        // never exists with wider permissions.
        std::ofstream create(partial, std::ios::trunc);
        if (!create)
            throw DbError("cannot write " + partial.string());
    }
    fs::permissions(partial, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    sqlite3* copy = nullptr;
    const auto fail = [&](const std::string& what) {
        std::string msg = copy ? sqlite3_errmsg(copy) : "out of memory";
        sqlite3_close(copy);
        std::error_code ignored;
        fs::remove(partial, ignored);
        throw DbError(what + ": " + msg);
    };
    if (sqlite3_open_v2(partial.c_str(), &copy, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        fail("cannot open " + partial.string());
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", source.handle(), "main");
    if (!backup)
        fail("cannot start the backup");
    int rc;
    // All pages in one step: one snapshot of the source. A writer of another
    // process in the middle of its commit can make a step busy; try again.
    while ((rc = sqlite3_backup_step(backup, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED)
        sqlite3_sleep(50);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        fail("backup failed");
    if (sqlite3_close(copy) != SQLITE_OK)
        fail("cannot close " + partial.string());
    fs::rename(partial, target);
}

namespace {

const char* const kSchemaV1 = R"SQL(
CREATE TABLE users (
  id            INTEGER PRIMARY KEY,
  email         TEXT NOT NULL UNIQUE COLLATE NOCASE,
  name          TEXT NOT NULL DEFAULT '',
  password_hash TEXT NOT NULL,
  created_at    TEXT NOT NULL DEFAULT (strftime('%Y-%m-%d %H:%M:%S', 'now'))
);
CREATE TABLE auth_tokens (
  token_hash TEXT PRIMARY KEY,
  user_id    INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%d %H:%M:%S', 'now')),
  expires_at TEXT NOT NULL
);
CREATE INDEX auth_tokens_user ON auth_tokens(user_id);
CREATE TABLE gyms (
  id       INTEGER PRIMARY KEY,
  user_id  INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  name     TEXT NOT NULL,
  address  TEXT NOT NULL DEFAULT '',
  city     TEXT NOT NULL DEFAULT '',
  country  TEXT NOT NULL DEFAULT '',
  latitude  REAL NOT NULL DEFAULT 0,
  longitude REAL NOT NULL DEFAULT 0
);
CREATE INDEX gyms_user ON gyms(user_id);
CREATE TABLE scoring_types (
  id          INTEGER PRIMARY KEY,
  str_id      TEXT NOT NULL UNIQUE,
  name        TEXT NOT NULL,
  description TEXT NOT NULL
);
CREATE TABLE events (
  id                   INTEGER PRIMARY KEY,
  gym_id               INTEGER NOT NULL REFERENCES gyms(id) ON DELETE CASCADE,
  name                 TEXT NOT NULL,
  description          TEXT NOT NULL DEFAULT '',
  terms_and_conditions TEXT NOT NULL DEFAULT '',
  url                  TEXT NOT NULL DEFAULT '',
  start_date           TEXT NOT NULL,
  end_date             TEXT NOT NULL,
  scoring_type         TEXT NOT NULL REFERENCES scoring_types(str_id),
  requires_checkin     INTEGER NOT NULL DEFAULT 0,
  published            INTEGER NOT NULL DEFAULT 0,
  badge                TEXT NOT NULL DEFAULT 'default_badge.png',
  recalculated_at      TEXT
);
CREATE INDEX events_gym ON events(gym_id);
CREATE TABLE categories (
  id          INTEGER PRIMARY KEY,
  event_id    INTEGER NOT NULL REFERENCES events(id) ON DELETE CASCADE,
  name        TEXT NOT NULL,
  description TEXT NOT NULL DEFAULT '',
  fee         TEXT NOT NULL DEFAULT '0',
  seats       TEXT NOT NULL DEFAULT '0'
);
CREATE INDEX categories_event ON categories(event_id);
CREATE TABLE hold_colors (
  id          INTEGER PRIMARY KEY,
  name        TEXT NOT NULL UNIQUE COLLATE NOCASE,
  red         INTEGER NOT NULL,
  green       INTEGER NOT NULL,
  blue        INTEGER NOT NULL,
  color_order INTEGER NOT NULL
);
CREATE TABLE routes (
  id                  INTEGER PRIMARY KEY,
  event_id            INTEGER NOT NULL REFERENCES events(id) ON DELETE CASCADE,
  name                TEXT NOT NULL,
  difficulty          TEXT,
  color_name          TEXT NOT NULL,
  v_scale             TEXT,
  font_scale          TEXT,
  points              INTEGER NOT NULL DEFAULT 0,
  points_when_flashed INTEGER NOT NULL DEFAULT 0,
  picture             TEXT
);
CREATE INDEX routes_event ON routes(event_id);
CREATE TABLE route_categories (
  route_id    INTEGER NOT NULL REFERENCES routes(id) ON DELETE CASCADE,
  category_id INTEGER NOT NULL REFERENCES categories(id) ON DELETE CASCADE,
  position    INTEGER NOT NULL,
  PRIMARY KEY (route_id, category_id)
);
CREATE INDEX route_categories_category ON route_categories(category_id);
CREATE TABLE milestone_types (
  id     INTEGER PRIMARY KEY,
  str_id TEXT NOT NULL UNIQUE,
  name   TEXT NOT NULL
);
CREATE TABLE milestones (
  id                INTEGER PRIMARY KEY,
  event_id          INTEGER NOT NULL REFERENCES events(id) ON DELETE CASCADE,
  milestone_type_id INTEGER REFERENCES milestone_types(id),
  name              TEXT NOT NULL,
  parameter         INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX milestones_event ON milestones(event_id);
CREATE TABLE participants (
  id    INTEGER PRIMARY KEY,
  name  TEXT NOT NULL,
  email TEXT NOT NULL DEFAULT '',
  phone TEXT NOT NULL DEFAULT ''
);
CREATE TABLE registrations (
  id             INTEGER PRIMARY KEY,
  event_id       INTEGER NOT NULL REFERENCES events(id) ON DELETE CASCADE,
  participant_id INTEGER NOT NULL REFERENCES participants(id) ON DELETE CASCADE,
  category_id    INTEGER NOT NULL REFERENCES categories(id),
  disqualified   INTEGER NOT NULL DEFAULT 0,
  checked_in     INTEGER NOT NULL DEFAULT 0,
  registered_at  TEXT NOT NULL DEFAULT (strftime('%Y-%m-%d %H:%M:%S', 'now')),
  UNIQUE (event_id, participant_id)
);
CREATE INDEX registrations_category ON registrations(category_id);
CREATE TABLE ascents (
  id             INTEGER PRIMARY KEY,
  participant_id INTEGER NOT NULL REFERENCES participants(id) ON DELETE CASCADE,
  route_id       INTEGER NOT NULL REFERENCES routes(id) ON DELETE CASCADE,
  status         TEXT NOT NULL CHECK (status IN ('flashed', 'completed')),
  logged_at      TEXT NOT NULL,
  UNIQUE (participant_id, route_id)
);
CREATE INDEX ascents_route ON ascents(route_id);
CREATE TABLE badges (
  id         INTEGER PRIMARY KEY,
  user_id    INTEGER REFERENCES users(id) ON DELETE CASCADE,
  file_name  TEXT NOT NULL UNIQUE,
  created_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%d %H:%M:%S', 'now'))
);
CREATE INDEX badges_user ON badges(user_id);

)SQL";

// Version 2 keeps each registration's total up to date, so that the standings
// read one row per participant instead of adding up every ascent per request.
// The triggers follow every change that moves a total: an ascent logged,
// changed or removed (rejections, recalculations), a route's points changed or
// the route removed, a registration added or pointed elsewhere. An ascent
// earns its route's flash points when flashed, else its points.
const char* const kSchemaV2 = R"SQL(
ALTER TABLE registrations ADD COLUMN total_points INTEGER NOT NULL DEFAULT 0;

CREATE TRIGGER ascent_logged AFTER INSERT ON ascents BEGIN
  UPDATE registrations SET total_points = total_points +
      (SELECT CASE NEW.status WHEN 'flashed' THEN points_when_flashed ELSE points END
       FROM routes WHERE id = NEW.route_id)
  WHERE participant_id = NEW.participant_id AND event_id = (SELECT event_id FROM routes WHERE id = NEW.route_id);
END;

CREATE TRIGGER ascent_removed AFTER DELETE ON ascents BEGIN
  UPDATE registrations SET total_points = total_points -
      (SELECT CASE OLD.status WHEN 'flashed' THEN points_when_flashed ELSE points END
       FROM routes WHERE id = OLD.route_id)
  WHERE participant_id = OLD.participant_id AND event_id = (SELECT event_id FROM routes WHERE id = OLD.route_id);
END;

CREATE TRIGGER ascent_changed AFTER UPDATE OF participant_id, route_id, status ON ascents BEGIN
  UPDATE registrations SET total_points = total_points -
      (SELECT CASE OLD.status WHEN 'flashed' THEN points_when_flashed ELSE points END
       FROM routes WHERE id = OLD.route_id)
  WHERE participant_id = OLD.participant_id AND event_id = (SELECT event_id FROM routes WHERE id = OLD.route_id);
  UPDATE registrations SET total_points = total_points +
      (SELECT CASE NEW.status WHEN 'flashed' THEN points_when_flashed ELSE points END
       FROM routes WHERE id = NEW.route_id)
  WHERE participant_id = NEW.participant_id AND event_id = (SELECT event_id FROM routes WHERE id = NEW.route_id);
END;

-- Only the ascents of the route move, by the difference of its points.
CREATE TRIGGER route_points_changed AFTER UPDATE OF points, points_when_flashed ON routes
WHEN OLD.event_id = NEW.event_id
     AND (OLD.points <> NEW.points OR OLD.points_when_flashed <> NEW.points_when_flashed) BEGIN
  UPDATE registrations SET total_points = total_points +
      (SELECT SUM(CASE a.status WHEN 'flashed' THEN NEW.points_when_flashed - OLD.points_when_flashed
                                ELSE NEW.points - OLD.points END)
       FROM ascents a WHERE a.route_id = NEW.id AND a.participant_id = registrations.participant_id)
  WHERE event_id = NEW.event_id AND participant_id IN (SELECT participant_id FROM ascents WHERE route_id = NEW.id);
END;

CREATE TRIGGER route_moved AFTER UPDATE OF event_id ON routes WHEN OLD.event_id <> NEW.event_id BEGIN
  UPDATE registrations SET total_points = total_points -
      (SELECT SUM(CASE a.status WHEN 'flashed' THEN OLD.points_when_flashed ELSE OLD.points END)
       FROM ascents a WHERE a.route_id = OLD.id AND a.participant_id = registrations.participant_id)
  WHERE event_id = OLD.event_id AND participant_id IN (SELECT participant_id FROM ascents WHERE route_id = OLD.id);
  UPDATE registrations SET total_points = total_points +
      (SELECT SUM(CASE a.status WHEN 'flashed' THEN NEW.points_when_flashed ELSE NEW.points END)
       FROM ascents a WHERE a.route_id = NEW.id AND a.participant_id = registrations.participant_id)
  WHERE event_id = NEW.event_id AND participant_id IN (SELECT participant_id FROM ascents WHERE route_id = NEW.id);
END;

-- The route's ascents go first, while the route still tells their points.
CREATE TRIGGER route_removed BEFORE DELETE ON routes BEGIN
  DELETE FROM ascents WHERE route_id = OLD.id;
END;

CREATE TRIGGER registration_added AFTER INSERT ON registrations BEGIN
  UPDATE registrations SET total_points = COALESCE(
      (SELECT SUM(CASE a.status WHEN 'flashed' THEN rt.points_when_flashed ELSE rt.points END)
       FROM ascents a JOIN routes rt ON rt.id = a.route_id
       WHERE a.participant_id = NEW.participant_id AND rt.event_id = NEW.event_id), 0)
  WHERE id = NEW.id;
END;

CREATE TRIGGER registration_moved AFTER UPDATE OF participant_id, event_id ON registrations BEGIN
  UPDATE registrations SET total_points = COALESCE(
      (SELECT SUM(CASE a.status WHEN 'flashed' THEN rt.points_when_flashed ELSE rt.points END)
       FROM ascents a JOIN routes rt ON rt.id = a.route_id
       WHERE a.participant_id = NEW.participant_id AND rt.event_id = NEW.event_id), 0)
  WHERE id = NEW.id;
END;

UPDATE registrations SET total_points = COALESCE(
    (SELECT SUM(CASE a.status WHEN 'flashed' THEN rt.points_when_flashed ELSE rt.points END)
     FROM ascents a JOIN routes rt ON rt.id = a.route_id
     WHERE a.participant_id = registrations.participant_id AND rt.event_id = registrations.event_id), 0);
)SQL";

// Version 3 keeps what several servers on one database must share in the
// database: the pictures (until now files of the data dir) and the failed
// sign-ins (until now in the memory of one process).
const char* const kSchemaV3 = R"SQL(
CREATE TABLE pictures (
  folder  TEXT NOT NULL,
  name    TEXT NOT NULL,
  content BLOB NOT NULL,
  PRIMARY KEY (folder, name)
);
CREATE TABLE sign_in_failures (
  key       TEXT NOT NULL,
  failed_at TEXT NOT NULL
);
CREATE INDEX sign_in_failures_key ON sign_in_failures(key, failed_at);
CREATE INDEX sign_in_failures_time ON sign_in_failures(failed_at);
CREATE INDEX users_email_folded ON users(lower(email));
-- Who logged and who flashed each route, counted from the index alone.
CREATE INDEX ascents_route_status ON ascents(route_id, status);
DROP INDEX ascents_route;
)SQL";

// Version 4 adds the climbers who use the web app on their phones: their
// accounts (each with a participant of its own, which their registrations
// point to) and sessions, the rejections the organisers made (a rejected
// route stays rejected for the climber), and the entries taken from phones,
// by the phone's id, with the reply given, so that a repeat is answered the
// same and changes nothing.
const char* const kSchemaV4 = R"SQL(
CREATE TABLE climbers (
  id             INTEGER PRIMARY KEY,
  email          TEXT NOT NULL,
  name           TEXT NOT NULL,
  password_hash  TEXT NOT NULL,
  participant_id INTEGER NOT NULL UNIQUE REFERENCES participants(id) ON DELETE CASCADE,
  created_at     TEXT NOT NULL
);
CREATE UNIQUE INDEX climbers_email_folded ON climbers(lower(email));
CREATE TABLE climber_sessions (
  token_hash TEXT PRIMARY KEY,
  climber_id INTEGER NOT NULL REFERENCES climbers(id) ON DELETE CASCADE,
  expires_at TEXT NOT NULL
);
CREATE INDEX climber_sessions_climber ON climber_sessions(climber_id);
CREATE INDEX climber_sessions_expiry ON climber_sessions(expires_at);
CREATE TABLE rejections (
  participant_id INTEGER NOT NULL REFERENCES participants(id) ON DELETE CASCADE,
  route_id       INTEGER NOT NULL REFERENCES routes(id) ON DELETE CASCADE,
  rejected_at    TEXT NOT NULL,
  PRIMARY KEY (participant_id, route_id)
);
CREATE INDEX rejections_route ON rejections(route_id);
CREATE TABLE phone_entries (
  participant_id INTEGER NOT NULL REFERENCES participants(id) ON DELETE CASCADE,
  entry_id       TEXT NOT NULL,
  status         INTEGER NOT NULL,
  reply          TEXT NOT NULL,
  taken_at       TEXT NOT NULL,
  PRIMARY KEY (participant_id, entry_id)
);
CREATE INDEX registrations_participant ON registrations(participant_id);
)SQL";

// Version 5 adds what the organisers choose about their results (shown,
// hidden until a time, hidden), the judged routes and the codes their judges
// sign in with (only each code's SHA-256 is kept), the entries taken from
// judges (by the judge code, so that a judge's entry ids never meet a
// climber's), the judge code that set each line, and the record of who
// changed what, one row a change.
const char* const kSchemaV5 = R"SQL(
ALTER TABLE events ADD COLUMN results_visibility TEXT NOT NULL DEFAULT 'shown'
  CHECK (results_visibility IN ('shown', 'hidden_until', 'hidden'));
ALTER TABLE events ADD COLUMN results_hidden_until TEXT;
ALTER TABLE routes ADD COLUMN judged INTEGER NOT NULL DEFAULT 0;
CREATE TABLE judge_codes (
  id         INTEGER PRIMARY KEY,
  event_id   INTEGER NOT NULL REFERENCES events(id) ON DELETE CASCADE,
  name       TEXT NOT NULL,
  code_hash  TEXT NOT NULL UNIQUE,
  created_at TEXT NOT NULL,
  revoked_at TEXT
);
CREATE INDEX judge_codes_event ON judge_codes(event_id);
CREATE TABLE judge_entries (
  judge_code_id INTEGER NOT NULL REFERENCES judge_codes(id) ON DELETE CASCADE,
  entry_id      TEXT NOT NULL,
  status        INTEGER NOT NULL,
  reply         TEXT NOT NULL,
  taken_at      TEXT NOT NULL,
  PRIMARY KEY (judge_code_id, entry_id)
);
ALTER TABLE ascents ADD COLUMN judge_code_id INTEGER REFERENCES judge_codes(id) ON DELETE SET NULL;
CREATE INDEX ascents_judge_code ON ascents(judge_code_id);
CREATE TABLE changes (
  id               INTEGER PRIMARY KEY,
  event_id         INTEGER NOT NULL REFERENCES events(id) ON DELETE CASCADE,
  at               TEXT NOT NULL,
  actor_kind       TEXT NOT NULL CHECK (actor_kind IN ('administrator', 'desk', 'climber', 'judge')),
  actor            TEXT NOT NULL DEFAULT '',
  action           TEXT NOT NULL,
  participant_id   INTEGER NOT NULL,
  participant_name TEXT NOT NULL DEFAULT '',
  route_id         INTEGER,
  route_name       TEXT NOT NULL DEFAULT '',
  before           TEXT NOT NULL DEFAULT '',
  after            TEXT NOT NULL DEFAULT ''
);
CREATE INDEX changes_event ON changes(event_id, id);
)SQL";

} // namespace

void SqliteDb::migrate() {
    auto version = storedSchemaVersion();
    if (version == kSchemaVersion)
        return;
    Transaction tx(*this);
    if (!version) {
        exec(kSchemaV1);
        exec(kBuiltInRows);
        run("INSERT INTO schema_info (version) VALUES (1)");
        version = 1;
    }
    // Each step raises the version by one; later versions add theirs here.
    const char* const upgrades[] = {kSchemaV2, kSchemaV3, kSchemaV4, kSchemaV5};
    static_assert(std::size(upgrades) == kSchemaVersion - 1);
    for (int64_t v = *version; v < kSchemaVersion; ++v) {
        exec(upgrades[v - 1]);
        run("UPDATE schema_info SET version = ?", v + 1);
    }
    tx.commit();
}

} // namespace topout::server
