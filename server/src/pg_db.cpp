#include "pg_db.h"

#include <libpq-fe.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace topout::server {

namespace {

// Locks of this system's own, shared by every instance on the database.
constexpr int64_t kWriteLock = 0x746f706f7574'01;  // held by each write transaction to its end
constexpr int64_t kSchemaLock = 0x746f706f7574'02; // held while the schema is created or upgraded

// Statements a connection keeps prepared; past this, new ones run unprepared.
constexpr size_t kKeptStatements = 512;

struct ClearResult {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ClearResult>;

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

class PgStatement final : public StatementBackend {
public:
    PgStatement(PgDb& db, std::string name, std::string sql, int parameters)
        : db_(db), name_(std::move(name)), sql_(std::move(sql)), values_(static_cast<size_t>(parameters)),
          binary_(static_cast<size_t>(parameters), 0) {}

    void bindText(int index, std::string_view value) override { slot(index) = std::string(value); }
    void bindBlob(int index, std::string_view bytes) override {
        slot(index) = std::string(bytes);
        binary_[static_cast<size_t>(index - 1)] = 1;
    }
    void bindInt(int index, int64_t value) override { slot(index) = std::to_string(value); }
    void bindReal(int index, double value) override {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.17g", value);
        slot(index) = std::string(buf);
    }
    void bindNull(int index) override { slot(index).reset(); }

    bool step() override {
        if (!result_)
            execute();
        return ++row_ < PQntuples(result_.get());
    }
    void reset() override {
        result_.reset();
        row_ = -1;
        for (auto& v : values_)
            v.reset();
        std::fill(binary_.begin(), binary_.end(), 0);
    }
    // Known once the statement ran, so asking runs it (with its bindings).
    int columnCount() const override {
        if (!result_)
            execute();
        return PQnfields(result_.get());
    }
    bool isNull(int col) const override { return PQgetisnull(result_.get(), row_, col) != 0; }
    std::string text(int col) const override {
        return std::string(PQgetvalue(result_.get(), row_, col),
                           static_cast<size_t>(PQgetlength(result_.get(), row_, col)));
    }
    // bytea comes back in its text form, "\x" and two hex digits a byte.
    std::string blob(int col) const override {
        const std::string hex = text(col);
        std::string out;
        if (hex.size() < 2 || hex[0] != '\\' || hex[1] != 'x')
            return hex;
        out.reserve((hex.size() - 2) / 2);
        for (size_t i = 2; i + 1 < hex.size(); i += 2)
            out.push_back(static_cast<char>(hexValue(hex[i]) * 16 + hexValue(hex[i + 1])));
        return out;
    }
    int64_t integer(int col) const override {
        const char* p = PQgetvalue(result_.get(), row_, col);
        const int n = PQgetlength(result_.get(), row_, col);
        if (n == 1 && (*p == 't' || *p == 'f')) // a boolean
            return *p == 't';
        int64_t out = 0;
        std::from_chars(p, p + n, out); // a numeric's decimals, if any, are dropped
        return out;
    }
    double real(int col) const override { return std::strtod(PQgetvalue(result_.get(), row_, col), nullptr); }

private:
    std::optional<std::string>& slot(int index) {
        if (index < 1 || static_cast<size_t>(index) > values_.size())
            throw DbError("parameter " + std::to_string(index) + " out of range in: " + sql_);
        return values_[static_cast<size_t>(index - 1)];
    }

    void execute() const {
        std::vector<const char*> values(values_.size());
        std::vector<int> lengths(values_.size());
        for (size_t i = 0; i < values_.size(); ++i) {
            values[i] = values_[i] ? values_[i]->data() : nullptr;
            lengths[i] = values_[i] ? static_cast<int>(values_[i]->size()) : 0;
        }
        const int n = static_cast<int>(values_.size());
        PGresult* r =
            name_.empty()
                ? PQexecParams(db_.handle(), sql_.c_str(), n, nullptr, values.data(), lengths.data(), binary_.data(), 0)
                : PQexecPrepared(db_.handle(), name_.c_str(), n, values.data(), lengths.data(), binary_.data(), 0);
        result_.reset(r);
        db_.check(r, "statement");
        const char* changed = PQcmdTuples(r);
        db_.setChanges(changed && *changed ? std::atoi(changed) : 0);
        row_ = -1;
    }

    PgDb& db_;
    std::string name_; // empty: not prepared, sql_ is sent with each run
    std::string sql_;  // as PostgreSQL reads it
    std::vector<std::optional<std::string>> values_;
    std::vector<int> binary_;
    mutable Result result_;
    mutable int row_ = -1;
};

// The current schema as one script. Everything the SQLite schema has, in
// PostgreSQL's words: texts compare byte by byte (COLLATE "C"), so that
// lower() folds ASCII only and texts order as SQLite orders them; flags stay
// integers 0 and 1; each registration's total follows its ascents through
// triggers, one function per table.
const char* const kSchema = R"SQL(
CREATE TABLE users (
  id            BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  email         TEXT COLLATE "C" NOT NULL,
  name          TEXT COLLATE "C" NOT NULL DEFAULT '',
  password_hash TEXT COLLATE "C" NOT NULL,
  created_at    TEXT COLLATE "C" NOT NULL DEFAULT to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI:SS')
);
CREATE UNIQUE INDEX users_email_folded ON users (lower(email));
CREATE TABLE auth_tokens (
  token_hash TEXT COLLATE "C" PRIMARY KEY,
  user_id    BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at TEXT COLLATE "C" NOT NULL DEFAULT to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI:SS'),
  expires_at TEXT COLLATE "C" NOT NULL
);
CREATE INDEX auth_tokens_user ON auth_tokens(user_id);
CREATE TABLE gyms (
  id        BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  user_id   BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  name      TEXT COLLATE "C" NOT NULL,
  address   TEXT COLLATE "C" NOT NULL DEFAULT '',
  city      TEXT COLLATE "C" NOT NULL DEFAULT '',
  country   TEXT COLLATE "C" NOT NULL DEFAULT '',
  latitude  DOUBLE PRECISION NOT NULL DEFAULT 0,
  longitude DOUBLE PRECISION NOT NULL DEFAULT 0
);
CREATE INDEX gyms_user ON gyms(user_id);
CREATE TABLE scoring_types (
  id          BIGINT PRIMARY KEY,
  str_id      TEXT COLLATE "C" NOT NULL UNIQUE,
  name        TEXT COLLATE "C" NOT NULL,
  description TEXT COLLATE "C" NOT NULL
);
CREATE TABLE events (
  id                   BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  gym_id               BIGINT NOT NULL REFERENCES gyms(id) ON DELETE CASCADE,
  name                 TEXT COLLATE "C" NOT NULL,
  description          TEXT COLLATE "C" NOT NULL DEFAULT '',
  terms_and_conditions TEXT COLLATE "C" NOT NULL DEFAULT '',
  url                  TEXT COLLATE "C" NOT NULL DEFAULT '',
  start_date           TEXT COLLATE "C" NOT NULL,
  end_date             TEXT COLLATE "C" NOT NULL,
  scoring_type         TEXT COLLATE "C" NOT NULL REFERENCES scoring_types(str_id),
  requires_checkin     INTEGER NOT NULL DEFAULT 0,
  published            INTEGER NOT NULL DEFAULT 0,
  badge                TEXT COLLATE "C" NOT NULL DEFAULT 'default_badge.png',
  recalculated_at      TEXT COLLATE "C"
);
CREATE INDEX events_gym ON events(gym_id);
CREATE TABLE categories (
  id          BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  event_id    BIGINT NOT NULL REFERENCES events(id) ON DELETE CASCADE,
  name        TEXT COLLATE "C" NOT NULL,
  description TEXT COLLATE "C" NOT NULL DEFAULT '',
  fee         TEXT COLLATE "C" NOT NULL DEFAULT '0',
  seats       TEXT COLLATE "C" NOT NULL DEFAULT '0'
);
CREATE INDEX categories_event ON categories(event_id);
CREATE TABLE hold_colors (
  id          BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  name        TEXT COLLATE "C" NOT NULL,
  red         INTEGER NOT NULL,
  green       INTEGER NOT NULL,
  blue        INTEGER NOT NULL,
  color_order INTEGER NOT NULL
);
CREATE UNIQUE INDEX hold_colors_name_folded ON hold_colors (lower(name));
CREATE TABLE routes (
  id                  BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  event_id            BIGINT NOT NULL REFERENCES events(id) ON DELETE CASCADE,
  name                TEXT COLLATE "C" NOT NULL,
  difficulty          TEXT COLLATE "C",
  color_name          TEXT COLLATE "C" NOT NULL,
  v_scale             TEXT COLLATE "C",
  font_scale          TEXT COLLATE "C",
  points              INTEGER NOT NULL DEFAULT 0,
  points_when_flashed INTEGER NOT NULL DEFAULT 0,
  picture             TEXT COLLATE "C"
);
CREATE INDEX routes_event ON routes(event_id);
CREATE TABLE route_categories (
  route_id    BIGINT NOT NULL REFERENCES routes(id) ON DELETE CASCADE,
  category_id BIGINT NOT NULL REFERENCES categories(id) ON DELETE CASCADE,
  position    INTEGER NOT NULL,
  PRIMARY KEY (route_id, category_id)
);
CREATE INDEX route_categories_category ON route_categories(category_id);
CREATE TABLE milestone_types (
  id     BIGINT PRIMARY KEY,
  str_id TEXT COLLATE "C" NOT NULL UNIQUE,
  name   TEXT COLLATE "C" NOT NULL
);
CREATE TABLE milestones (
  id                BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  event_id          BIGINT NOT NULL REFERENCES events(id) ON DELETE CASCADE,
  milestone_type_id BIGINT REFERENCES milestone_types(id),
  name              TEXT COLLATE "C" NOT NULL,
  parameter         INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX milestones_event ON milestones(event_id);
CREATE TABLE participants (
  id    BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  name  TEXT COLLATE "C" NOT NULL,
  email TEXT COLLATE "C" NOT NULL DEFAULT '',
  phone TEXT COLLATE "C" NOT NULL DEFAULT ''
);
CREATE TABLE registrations (
  id             BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  event_id       BIGINT NOT NULL REFERENCES events(id) ON DELETE CASCADE,
  participant_id BIGINT NOT NULL REFERENCES participants(id) ON DELETE CASCADE,
  category_id    BIGINT NOT NULL REFERENCES categories(id),
  disqualified   INTEGER NOT NULL DEFAULT 0,
  checked_in     INTEGER NOT NULL DEFAULT 0,
  registered_at  TEXT COLLATE "C" NOT NULL DEFAULT to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI:SS'),
  total_points   INTEGER NOT NULL DEFAULT 0,
  UNIQUE (event_id, participant_id)
);
CREATE INDEX registrations_category ON registrations(category_id);
CREATE INDEX registrations_participant ON registrations(participant_id);
CREATE TABLE ascents (
  id             BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  participant_id BIGINT NOT NULL REFERENCES participants(id) ON DELETE CASCADE,
  route_id       BIGINT NOT NULL REFERENCES routes(id) ON DELETE CASCADE,
  status         TEXT COLLATE "C" NOT NULL CHECK (status IN ('flashed', 'completed')),
  logged_at      TEXT COLLATE "C" NOT NULL,
  UNIQUE (participant_id, route_id)
);
CREATE INDEX ascents_route_status ON ascents(route_id, status);
CREATE TABLE badges (
  id         BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  user_id    BIGINT REFERENCES users(id) ON DELETE CASCADE,
  file_name  TEXT COLLATE "C" NOT NULL UNIQUE,
  created_at TEXT COLLATE "C" NOT NULL DEFAULT to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI:SS')
);
CREATE INDEX badges_user ON badges(user_id);
CREATE TABLE pictures (
  folder  TEXT COLLATE "C" NOT NULL,
  name    TEXT COLLATE "C" NOT NULL,
  content BYTEA NOT NULL,
  PRIMARY KEY (folder, name)
);
CREATE TABLE sign_in_failures (
  key       TEXT COLLATE "C" NOT NULL,
  failed_at TEXT COLLATE "C" NOT NULL
);
CREATE INDEX sign_in_failures_key ON sign_in_failures(key, failed_at);
CREATE INDEX sign_in_failures_time ON sign_in_failures(failed_at);

-- What an ascent of a route earns: the flash points when flashed, else the points.
CREATE FUNCTION ascent_points(the_status TEXT, the_route BIGINT) RETURNS INTEGER LANGUAGE sql STABLE AS $$
  SELECT COALESCE((SELECT CASE the_status WHEN 'flashed' THEN points_when_flashed ELSE points END
                   FROM routes WHERE id = the_route), 0)
$$;

-- An ascent logged, changed or removed moves its registration's total.
CREATE FUNCTION ascents_move_totals() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP <> 'INSERT' THEN
    UPDATE registrations SET total_points = total_points - ascent_points(OLD.status, OLD.route_id)
    WHERE participant_id = OLD.participant_id AND event_id = (SELECT event_id FROM routes WHERE id = OLD.route_id);
  END IF;
  IF TG_OP <> 'DELETE' THEN
    UPDATE registrations SET total_points = total_points + ascent_points(NEW.status, NEW.route_id)
    WHERE participant_id = NEW.participant_id AND event_id = (SELECT event_id FROM routes WHERE id = NEW.route_id);
  END IF;
  RETURN NULL;
END $$;
CREATE TRIGGER ascents_move_totals AFTER INSERT OR DELETE OR UPDATE OF participant_id, route_id, status
  ON ascents FOR EACH ROW EXECUTE FUNCTION ascents_move_totals();

-- A route's points changed move only its ascents, by the difference; a
-- route moved to another event takes its ascents' points along.
CREATE FUNCTION routes_move_totals() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF OLD.event_id <> NEW.event_id THEN
    UPDATE registrations r SET total_points = r.total_points - s.total
    FROM (SELECT participant_id,
                 SUM(CASE status WHEN 'flashed' THEN OLD.points_when_flashed ELSE OLD.points END) AS total
          FROM ascents WHERE route_id = OLD.id GROUP BY participant_id) s
    WHERE r.event_id = OLD.event_id AND r.participant_id = s.participant_id;
    UPDATE registrations r SET total_points = r.total_points + s.total
    FROM (SELECT participant_id,
                 SUM(CASE status WHEN 'flashed' THEN NEW.points_when_flashed ELSE NEW.points END) AS total
          FROM ascents WHERE route_id = NEW.id GROUP BY participant_id) s
    WHERE r.event_id = NEW.event_id AND r.participant_id = s.participant_id;
  ELSIF OLD.points <> NEW.points OR OLD.points_when_flashed <> NEW.points_when_flashed THEN
    UPDATE registrations r SET total_points = r.total_points + s.difference
    FROM (SELECT participant_id,
                 SUM(CASE status WHEN 'flashed' THEN NEW.points_when_flashed - OLD.points_when_flashed
                                 ELSE NEW.points - OLD.points END) AS difference
          FROM ascents WHERE route_id = NEW.id GROUP BY participant_id) s
    WHERE r.event_id = NEW.event_id AND r.participant_id = s.participant_id;
  END IF;
  RETURN NULL;
END $$;
CREATE TRIGGER routes_move_totals AFTER UPDATE OF points, points_when_flashed, event_id
  ON routes FOR EACH ROW EXECUTE FUNCTION routes_move_totals();

-- The route's ascents go first, while the route still tells their points.
CREATE FUNCTION routes_remove_ascents() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  DELETE FROM ascents WHERE route_id = OLD.id;
  RETURN OLD;
END $$;
CREATE TRIGGER routes_remove_ascents BEFORE DELETE ON routes FOR EACH ROW EXECUTE FUNCTION routes_remove_ascents();

-- A registration added or pointed elsewhere starts from its ascents.
CREATE FUNCTION registrations_count_totals() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  NEW.total_points := COALESCE(
      (SELECT SUM(CASE a.status WHEN 'flashed' THEN rt.points_when_flashed ELSE rt.points END)
       FROM ascents a JOIN routes rt ON rt.id = a.route_id
       WHERE a.participant_id = NEW.participant_id AND rt.event_id = NEW.event_id), 0);
  RETURN NEW;
END $$;
CREATE TRIGGER registrations_count_totals BEFORE INSERT OR UPDATE OF participant_id, event_id
  ON registrations FOR EACH ROW EXECUTE FUNCTION registrations_count_totals();
)SQL";

// The version the script above makes. Later versions add their upgrades
// after it, one step a version, as the SQLite schema does.
constexpr int kBaseVersion = 3;

// Version 4: the climbers of the web app, their sessions, the organisers'
// rejections and the entries taken from phones (see the SQLite schema).
const char* const kSchemaV4 = R"SQL(
CREATE TABLE climbers (
  id             BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  email          TEXT COLLATE "C" NOT NULL,
  name           TEXT COLLATE "C" NOT NULL,
  password_hash  TEXT COLLATE "C" NOT NULL,
  participant_id BIGINT NOT NULL UNIQUE REFERENCES participants(id) ON DELETE CASCADE,
  created_at     TEXT COLLATE "C" NOT NULL
);
CREATE UNIQUE INDEX climbers_email_folded ON climbers (lower(email));
CREATE TABLE climber_sessions (
  token_hash TEXT COLLATE "C" PRIMARY KEY,
  climber_id BIGINT NOT NULL REFERENCES climbers(id) ON DELETE CASCADE,
  expires_at TEXT COLLATE "C" NOT NULL
);
CREATE INDEX climber_sessions_climber ON climber_sessions(climber_id);
CREATE INDEX climber_sessions_expiry ON climber_sessions(expires_at);
CREATE TABLE rejections (
  participant_id BIGINT NOT NULL REFERENCES participants(id) ON DELETE CASCADE,
  route_id       BIGINT NOT NULL REFERENCES routes(id) ON DELETE CASCADE,
  rejected_at    TEXT COLLATE "C" NOT NULL,
  PRIMARY KEY (participant_id, route_id)
);
CREATE INDEX rejections_route ON rejections(route_id);
CREATE TABLE phone_entries (
  participant_id BIGINT NOT NULL REFERENCES participants(id) ON DELETE CASCADE,
  entry_id       TEXT COLLATE "C" NOT NULL,
  status         INTEGER NOT NULL,
  reply          TEXT COLLATE "C" NOT NULL,
  taken_at       TEXT COLLATE "C" NOT NULL,
  PRIMARY KEY (participant_id, entry_id)
);
)SQL";

// Version 5: the results' visibility, judged routes, judge codes and their
// entries, the judge code of each line and the record of changes (see the
// SQLite schema).
const char* const kSchemaV5 = R"SQL(
ALTER TABLE events ADD COLUMN results_visibility TEXT COLLATE "C" NOT NULL DEFAULT 'shown'
  CHECK (results_visibility IN ('shown', 'hidden_until', 'hidden'));
ALTER TABLE events ADD COLUMN results_hidden_until TEXT COLLATE "C";
ALTER TABLE routes ADD COLUMN judged INTEGER NOT NULL DEFAULT 0;
CREATE TABLE judge_codes (
  id         BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  event_id   BIGINT NOT NULL REFERENCES events(id) ON DELETE CASCADE,
  name       TEXT COLLATE "C" NOT NULL,
  code_hash  TEXT COLLATE "C" NOT NULL UNIQUE,
  created_at TEXT COLLATE "C" NOT NULL,
  revoked_at TEXT COLLATE "C"
);
CREATE INDEX judge_codes_event ON judge_codes(event_id);
CREATE TABLE judge_entries (
  judge_code_id BIGINT NOT NULL REFERENCES judge_codes(id) ON DELETE CASCADE,
  entry_id      TEXT COLLATE "C" NOT NULL,
  status        INTEGER NOT NULL,
  reply         TEXT COLLATE "C" NOT NULL,
  taken_at      TEXT COLLATE "C" NOT NULL,
  PRIMARY KEY (judge_code_id, entry_id)
);
ALTER TABLE ascents ADD COLUMN judge_code_id BIGINT REFERENCES judge_codes(id) ON DELETE SET NULL;
CREATE INDEX ascents_judge_code ON ascents(judge_code_id);
CREATE TABLE changes (
  id               BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  event_id         BIGINT NOT NULL REFERENCES events(id) ON DELETE CASCADE,
  at               TEXT COLLATE "C" NOT NULL,
  actor_kind       TEXT COLLATE "C" NOT NULL CHECK (actor_kind IN ('administrator', 'desk', 'climber', 'judge')),
  actor            TEXT COLLATE "C" NOT NULL DEFAULT '',
  action           TEXT COLLATE "C" NOT NULL,
  participant_id   BIGINT NOT NULL,
  participant_name TEXT COLLATE "C" NOT NULL DEFAULT '',
  route_id         BIGINT,
  route_name       TEXT COLLATE "C" NOT NULL DEFAULT '',
  before           TEXT COLLATE "C" NOT NULL DEFAULT '',
  after            TEXT COLLATE "C" NOT NULL DEFAULT ''
);
CREATE INDEX changes_event ON changes(event_id, id);
)SQL";

} // namespace

void PgDb::Finish::operator()(pg_conn* conn) const {
    PQfinish(conn);
}

PgDb::PgDb(std::string location, size_t poolSize) : location_(std::move(location)), poolSize_(poolSize) {
    // The location's own connect_timeout, when it has one, wins: it comes later.
    const char* keywords[] = {"connect_timeout", "application_name", "dbname", nullptr};
    const char* values[] = {"5", "topout-server", location_.c_str(), nullptr};
    conn_.reset(PQconnectdbParams(keywords, values, 1));
    if (!conn_)
        throw DbError("cannot connect to PostgreSQL: out of memory");
    if (PQstatus(conn_.get()) != CONNECTION_OK)
        throw DbError(std::string("cannot connect to PostgreSQL: ") + PQerrorMessage(conn_.get()));
    PQsetNoticeProcessor(
        conn_.get(), [](void*, const char*) {}, nullptr);
    // No statement may hang a call for ever, whatever it waits for.
    exec("SET statement_timeout = '30s'");
}

PgDb::~PgDb() {
    for (auto& [sql, stmt] : idle_)
        delete stmt;
}

void PgDb::check(pg_result* result, const char* what) {
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return;
    const char* msg = result ? PQresultErrorMessage(result) : PQerrorMessage(conn_.get());
    std::string text = msg && *msg ? msg : "unknown error";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    throw DbError(std::string("PostgreSQL ") + what + ": " + text);
}

void PgDb::exec(std::string_view sql) {
    const std::string s(sql);
    Result r(PQexec(conn_.get(), s.c_str()));
    check(r.get(), "exec");
    const char* changed = PQcmdTuples(r.get());
    changes_ = changed && *changed ? std::atoi(changed) : 0;
}

bool PgDb::inTransaction() const {
    return PQtransactionStatus(conn_.get()) != PQTRANS_IDLE;
}

bool PgDb::usable() const {
    return PQstatus(conn_.get()) == CONNECTION_OK && PQtransactionStatus(conn_.get()) != PQTRANS_UNKNOWN;
}

std::unique_ptr<Db> PgDb::openAnother(Access) const {
    return std::make_unique<PgDb>(location_, poolSize_);
}

std::string PgDb::numberedPlaceholders(std::string_view sql, int& parameters) {
    std::string out;
    out.reserve(sql.size() + 16);
    int next = 0;
    parameters = 0;
    char quote = 0; // ' or " while inside quotes
    for (size_t i = 0; i < sql.size(); ++i) {
        const char ch = sql[i];
        if (quote) {
            out += ch;
            if (ch == quote)
                quote = 0; // a doubled quote closes and opens again: same result
            continue;
        }
        if (ch == '\'' || ch == '"') {
            quote = ch;
            out += ch;
        } else if (ch == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            const size_t end = sql.find('\n', i);
            const size_t stop = end == std::string_view::npos ? sql.size() : end;
            out.append(sql.substr(i, stop - i));
            i = stop - 1;
        } else if (ch == '?') {
            size_t j = i + 1;
            while (j < sql.size() && sql[j] >= '0' && sql[j] <= '9')
                ++j;
            int number = 0;
            if (j > i + 1)
                std::from_chars(sql.data() + i + 1, sql.data() + j, number);
            else
                number = ++next;
            out += '$';
            out += std::to_string(number);
            parameters = std::max(parameters, number);
            i = j - 1;
        } else {
            out += ch;
        }
    }
    return out;
}

StatementBackend* PgDb::prepare(const std::string& sql) {
    if (auto it = idle_.find(sql); it != idle_.end()) {
        StatementBackend* stmt = it->second;
        idle_.erase(it);
        return stmt;
    }
    int parameters = 0;
    std::string text = numberedPlaceholders(sql, parameters);
    auto known = prepared_.find(sql);
    if (known == prepared_.end() && prepared_.size() < kKeptStatements) {
        const std::string name = "s" + std::to_string(prepared_.size() + 1);
        Result r(PQprepare(conn_.get(), name.c_str(), text.c_str(), 0, nullptr));
        check(r.get(), "prepare");
        known = prepared_.emplace(sql, Prepared{name, parameters}).first;
    }
    if (known == prepared_.end())
        return new PgStatement(*this, "", std::move(text), parameters);
    return new PgStatement(*this, known->second.name, std::move(text), known->second.parameters);
}

void PgDb::keep(const std::string& sql, StatementBackend* stmt) {
    if (idle_.size() < kKeptStatements)
        idle_.emplace(sql, stmt);
    else
        delete stmt;
}

void PgDb::begin(Begin how) {
    // Writes follow one another, across every instance on this database, as
    // SQLite's write lock has them: each check a call makes (a seat left, an
    // e-mail not taken) still holds when it writes. Reads see one snapshot.
    if (how == Begin::Write)
        exec("BEGIN; SELECT pg_advisory_xact_lock(" + std::to_string(kWriteLock) + ")");
    else
        exec("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY");
}

void PgDb::migrate() {
    // Instances started together wait for the first to make the schema.
    exec("SELECT pg_advisory_lock(" + std::to_string(kSchemaLock) + ")");
    struct Unlock {
        PgDb& db;
        ~Unlock() {
            try {
                db.exec("SELECT pg_advisory_unlock(" + std::to_string(kSchemaLock) + ")");
            } catch (...) {
            }
        }
    } unlock{*this};
    auto version = storedSchemaVersion();
    if (version == kSchemaVersion)
        return;
    Transaction tx(*this);
    if (!version) {
        exec(kSchema);
        exec(kBuiltInRows);
        run("INSERT INTO schema_info (version) VALUES (?)", kBaseVersion);
        version = kBaseVersion;
    }
    // Each step raises the version by one, as in the SQLite schema.
    const char* const upgrades[] = {kSchemaV4, kSchemaV5};
    static_assert(kBaseVersion + std::size(upgrades) == kSchemaVersion);
    for (int64_t v = *version; v < kSchemaVersion; ++v) {
        exec(upgrades[v - kBaseVersion]);
        run("UPDATE schema_info SET version = ?", v + 1);
    }
    tx.commit();
}

} // namespace topout::server
