#include "api_internal.h"

#include "account_store.h"
#include "crypto.h"
#include "event_store.h"
#include "images.h"
#include "picture_store.h"
#include "tls_material.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace topout::server {

namespace {

const OperationTable& operations() {
    static const OperationTable table = [] {
        OperationTable t;
        addAccountOperations(t);
        addHomeOperations(t);
        addEventOperations(t);
        addRouteOperations(t);
        addResultOperations(t);
        addDeskOperations(t);
        addJudgeOperations(t);
        return t;
    }();
    return table;
}

// The replace handler matters: by default dump throws on invalid UTF-8, and a throw while building
// an error reply would escape handle's catch blocks.
std::string body(const json& j) {
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

ApiReply errorReply(int status, const std::string& msg) {
    return ApiReply{status, body(json{{"success", "false"}, {"msg", msg}})};
}

// Guards the from_chars calls below, which would take a leading minus sign. Empty input is false,
// not vacuously true.
bool isDigits(std::string_view s) {
    if (s.empty())
        return false;
    for (char ch : s)
        if (ch < '0' || ch > '9')
            return false;
    return true;
}

// Number of code points, or -1 for invalid UTF-8 (overlong forms and surrogates included).
long utf8Length(std::string_view s) {
    long count = 0;
    // count goes up once per sequence while i moves by its n bytes. For C3 A9, n is 2 and cp is 3,
    // then (3 << 6) | 0x29 = 0xE9, one character.
    for (size_t i = 0; i < s.size(); ++count) {
        auto c = static_cast<unsigned char>(s[i]);
        size_t n;
        uint32_t cp;
        if (c < 0x80) {
            n = 1;
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            n = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            n = 4;
            cp = c & 0x07;
        } else {
            return -1;
        }
        // Must come before the loop below, which reads up to s[i + n - 1]; a sequence cut off at
        // the end of the text is refused here.
        if (i + n > s.size())
            return -1;
        for (size_t k = 1; k < n; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                return -1;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Indexed by n: the smallest code point that needs that many bytes. C0 80 decodes to 0,
        // below 0x80, so it is refused as overlong.
        static const uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < minimum[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return -1;
        i += n;
    }
    return count;
}

} // namespace

// ---- request fields ------------------------------------------------------

const std::string* Ctx::field(std::string_view name) const {
    // The first field of that name wins if it was sent twice. The pointer leads into req.fields
    // and is good only while those exist.
    for (const auto& [k, v] : req.fields)
        if (k == name)
            return &v;
    return nullptr;
}

// Only absence is an error; a field sent empty comes back as an empty string. Being an ApiError,
// the failure gives status 400 even for operations whose answersSuccess is set.
std::string Ctx::need(std::string_view name) const {
    if (const auto* v = field(name))
        return *v;
    throw ApiError{400, "Missing field: " + std::string(name)};
}

// The fallback replaces an absent field only, not one that was sent empty.
std::string Ctx::opt(std::string_view name, std::string fallback) const {
    const auto* v = field(name);
    return v ? *v : std::move(fallback);
}

// Accepts 1 up to the int64_t maximum. A larger number makes from_chars report out of range, and 0
// is refused; leading zeros are allowed, so "007" is 7.
int64_t Ctx::id(std::string_view name) const {
    std::string v = need(name);
    int64_t out = 0;
    auto r = std::from_chars(v.data(), v.data() + v.size(), out);
    if (!isDigits(v) || r.ec != std::errc() || r.ptr != v.data() + v.size() || out <= 0)
        throw ApiError{400, "Invalid identifier: " + std::string(name)};
    return out;
}

std::string str(int64_t v) {
    return std::to_string(v);
}

// ---- value checks --------------------------------------------------------

void checkText(const std::string& value, std::string_view label, size_t maxChars, bool required, bool multiline) {
    // Runs first because the later tests rely on it: the -1 for invalid text would turn into a
    // huge size_t in the length test and be reported as too long.
    long n = utf8Length(value);
    if (n < 0)
        throw Invalid{std::string(label) + " is not valid UTF-8 text."};
    // The limit counts code points, not bytes, so a limit of 200 can let through 800 bytes.
    if (static_cast<size_t>(n) > maxChars)
        throw Invalid{std::string(label) + " is too long (at most " + std::to_string(maxChars) + " characters)."};
    for (unsigned char ch : value) {
        // Line breaks and tabs pass only in multiline text. Bytes from 0x80 up are parts of
        // sequences already validated above.
        if (ch == 0x7f || (ch < 0x20 && !(multiline && (ch == '\n' || ch == '\r' || ch == '\t'))))
            throw Invalid{std::string(label) + " contains a control character."};
    }
    // Text of nothing but blanks counts as empty. The value is not trimmed, so surrounding blanks
    // are kept when it passes.
    if (required && value.find_first_not_of(" \t\r\n") == std::string::npos)
        throw Invalid{std::string(label) + " must not be empty."};
}

// Two kinds of failure come out of here: ApiError when the field is absent, even if required is
// false, and Invalid when its content fails.
std::string checkedText(const Ctx& c, std::string_view field, std::string_view label, size_t maxChars, bool required,
                        bool multiline) {
    std::string v = c.need(field);
    checkText(v, label, maxChars, required, multiline);
    return v;
}

bool isEmailAddress(std::string_view value) {
    const size_t at = value.find('@');
    return at != std::string_view::npos && at > 0 && at + 1 < value.size() &&
           value.find('@', at + 1) == std::string_view::npos &&
           value.find_first_of(" \t\r\n") == std::string_view::npos;
}

// The 12-digit cap counts leading zeros too, so a 13-digit "0000000000001" is refused although its
// value is 1. A max above 999999999999 can't be reached.
int64_t checkedNumber(const std::string& value, std::string_view label, int64_t max) {
    int64_t out = 0;
    auto r = std::from_chars(value.data(), value.data() + value.size(), out);
    if (!isDigits(value) || value.size() > 12 || r.ec != std::errc() || out > max)
        throw Invalid{std::string(label) + " must be a whole number from 0 to " + std::to_string(max) + "."};
    return out;
}

void checkAmount(const std::string& value, std::string_view label) {
    // Whole units, then "." or "," and one or two decimals.
    const size_t mark = value.find_first_of(".,");
    // With no mark, substr(0, npos) yields the entire value, so "25" is all whole units.
    const std::string_view whole = std::string_view(value).substr(0, mark);
    const std::string_view cents =
        mark == std::string::npos ? std::string_view() : std::string_view(value).substr(mark + 1);
    // "12.50" splits into "12" and "50" and passes. "12." fails on empty cents, and "1.2.3" fails
    // because "2.3" is not all digits.
    const bool decimalsOk = mark == std::string::npos || (!cents.empty() && cents.size() <= 2 && isDigits(cents));
    if (whole.empty() || !isDigits(whole) || !decimalsOk)
        throw Invalid{std::string(label) + " must be an amount of 0 or more, such as 25 or 12.50."};
}

// Accepts a date with or without seconds and returns it without: "2030-01-01 09:00:30" becomes
// "2030-01-01 09:00". The seconds must still be valid.
std::string checkedDate(const std::string& v, std::string_view label) {
    auto bad = [&]() -> Invalid { return Invalid{std::string(label) + " must be a date as yyyy-MM-dd HH:mm."}; };
    if (v.size() != 16 && v.size() != 19)
        throw bad();
    // Reads a fixed slice, which lies inside the string because the length was tested first.
    auto num = [&](size_t pos, size_t len) {
        std::string_view s(v.data() + pos, len);
        if (!isDigits(s))
            throw bad();
        int out = 0;
        std::from_chars(s.data(), s.data() + s.size(), out);
        return out;
    };
    if (v[4] != '-' || v[7] != '-' || v[10] != ' ' || v[13] != ':' || (v.size() == 19 && v[16] != ':'))
        throw bad();
    int y = num(0, 4), mo = num(5, 2), d = num(8, 2), h = num(11, 2), mi = num(14, 2);
    int s = v.size() == 19 ? num(17, 2) : 0;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // The order counts: days[mo - 1] is read only once mo is known to be 1 to 12. February gets
    // its 29th day in 2028 and 2000, but not in 2100.
    if (y < 1900 || mo < 1 || mo > 12 || d < 1 || d > days[mo - 1] + (mo == 2 && leap ? 1 : 0) || h > 23 || mi > 59 ||
        s > 59)
        throw bad();
    return v.substr(0, 16);
}

std::pair<double, double> checkedLocation(const std::string& v) {
    const Invalid bad{"Location must be two numbers, latitude and longitude, separated by a comma."};
    auto comma = v.find(',');
    // Exactly one comma is allowed, so a decimal comma as in "47,5,8,2" is refused rather than
    // misread.
    if (comma == std::string::npos || v.find(',', comma + 1) != std::string::npos || v.size() > 100)
        throw bad;
    auto parse = [&](std::string_view s) {
        while (!s.empty() && s.front() == ' ')
            s.remove_prefix(1);
        while (!s.empty() && s.back() == ' ')
            s.remove_suffix(1);
        // Keeps out "inf", "nan" and exponents, which from_chars would otherwise read as numbers.
        if (s.empty() || s.find_first_not_of("+-.0123456789") != std::string_view::npos)
            throw bad;
        // from_chars does not accept a leading plus sign.
        if (s.front() == '+')
            s.remove_prefix(1);
        double out = 0;
        auto r = std::from_chars(s.data(), s.data() + s.size(), out);
        // The r.ptr test refuses leftovers: "1.2.3" parses as 1.2 and stops before ".3".
        if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(out))
            throw bad;
        return out;
    };
    double lat = parse(std::string_view(v).substr(0, comma));
    double lng = parse(std::string_view(v).substr(comma + 1));
    if (lat < -90 || lat > 90 || lng < -180 || lng > 180)
        throw Invalid{"Location is out of range (latitude -90 to 90, longitude -180 to 180)."};
    return {lat, lng};
}

std::string formatLocation(double lat, double lng) {
    auto fmt = [](double d) {
        char buf[32];
        // Negative zero compares equal to 0 and is replaced, so it is not printed with a minus
        // sign.
        std::snprintf(buf, sizeof buf, "%.7f", d == 0 ? 0.0 : d);
        std::string s(buf);
        // Drops trailing zeros but keeps one digit after the point: 47.5 goes from "47.5000000" to
        // "47.5", and 8 ends as "8.0".
        while (s.back() == '0' && s[s.size() - 2] != '.')
            s.pop_back();
        return s;
    };
    return fmt(lat) + "," + fmt(lng);
}

// Cuts a stored time to "yyyy-MM-dd HH:mm"; anything shorter is returned unchanged.
std::string minutes(const std::string& stored) {
    return stored.size() >= 16 ? stored.substr(0, 16) : stored;
}

// success is the text "true" or "false", not a JSON boolean.
json ok(std::string msg) {
    return json{{"success", "true"}, {"msg", std::move(msg)}};
}
json refuse(std::string msg) {
    return json{{"success", "false"}, {"msg", std::move(msg)}};
}

// ---- ownership -----------------------------------------------------------

namespace {
int64_t ownedOrForbidden(std::optional<int64_t> id) {
    if (!id)
        forbidden();
    return *id;
}
} // namespace

void ownGym(Ctx& c, int64_t gymId) {
    if (!EventStore(c.db).ownsGym(c.userId, gymId))
        forbidden();
}

int64_t eventGym(Ctx& c, int64_t eventId) {
    return ownedOrForbidden(EventStore(c.db).eventGym(c.userId, eventId));
}

int64_t routeEvent(Ctx& c, int64_t routeId) {
    return ownedOrForbidden(EventStore(c.db).routeEvent(c.userId, routeId));
}

int64_t categoryEvent(Ctx& c, int64_t categoryId) {
    return ownedOrForbidden(EventStore(c.db).categoryEvent(c.userId, categoryId));
}

int64_t milestoneEvent(Ctx& c, int64_t milestoneId) {
    return ownedOrForbidden(EventStore(c.db).milestoneEvent(c.userId, milestoneId));
}

int64_t registration(Ctx& c, int64_t eventId, int64_t participantId) {
    eventGym(c, eventId);
    return ownedOrForbidden(EventStore(c.db).registration(eventId, participantId));
}

// ---- dispatch ------------------------------------------------------------

Api::Api(Db& db, std::filesystem::path uploadsDir) : db_(db), uploads_(std::move(uploadsDir)) {
    migrate(db_);
    if (db_.kind() == Db::Kind::SQLite)
        checkpointer_ = std::thread([this] { checkpointWhileRunning(); });
}

Api::~Api() {
    {
        std::lock_guard lock(stopMutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    if (checkpointer_.joinable())
        checkpointer_.join();
}

// Serves callers strictly in order of arrival. With serving_ at 3 and next_ at 5, a caller takes
// ticket 5 and waits until the holders of 3 and 4 have unlocked. It is not recursive: a thread
// that locks twice waits for itself forever.
void Api::WriteQueue::lock() {
    std::unique_lock lock(mutex_);
    const uint64_t ticket = next_++;
    turn_.wait(lock, [&] { return serving_ == ticket; });
}

void Api::WriteQueue::unlock() {
    {
        std::lock_guard lock(mutex_);
        ++serving_;
    }
    // All waiters share one condition variable and only the one with the matching ticket may go
    // on. Waking a single thread could pick the wrong one and leave the queue standing still.
    turn_.notify_all();
}

// A connection lent to one call, given back for the next when the call ends.
// A second connection of a call that holds one already (its write apart)
// never waits for the pool's limit: all calls holding one and waiting for a
// second would wait for ever.
class Api::Connection {
public:
    Connection(Api& api, Db::Access access, bool second = false)
        : api_(api), access_(access), db_(api.takeConnection(access, second)) {}
    ~Connection() { api_.returnConnection(std::move(db_), access_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Db& db() { return *db_; }

private:
    Api& api_;
    Db::Access access_;
    std::unique_ptr<Db> db_;
};

// A call's connection with its transaction begun. A write transaction
// begins in its turn of the write queue; the turn is taken only with a
// connection in hand, so that no one holds it while waiting for the pool.
class Api::Session {
public:
    Session(Api& api, Transaction::Kind kind, bool second = false) : writing_(api.writeQueue_, std::defer_lock) {
        const bool writes = kind == Transaction::Kind::Write;
        for (int attempt = 0; !tx_; ++attempt) {
            connection_.emplace(api, writes ? Db::Access::ReadWrite : Db::Access::ReadOnly, second);
            if (writes)
                writing_.lock();
            try {
                tx_.emplace(connection_->db(), kind);
            } catch (const DbError&) {
                // A kept connection whose database server restarted fails at
                // its first word; nothing was done yet, so a new one may try.
                if (writes)
                    writing_.unlock();
                if (attempt > 0 || connection_->db().usable())
                    throw;
                connection_.reset();
            }
        }
    }
    Db& db() { return connection_->db(); }
    void commit() { tx_->commit(); }

private:
    std::optional<Connection> connection_;
    std::unique_lock<WriteQueue> writing_;
    std::optional<Transaction> tx_; // ends (rolled back unless committed) before the turn and the connection
};

std::unique_ptr<Db> Api::takeConnection(Db::Access access, bool beyondLimit) {
    const bool oneKind = db_.kind() == Db::Kind::PostgreSQL; // reads and writes share connections
    const Db::Access pool = oneKind ? Db::Access::ReadWrite : access;
    {
        // With a limit, a call waits for a connection another call gives back.
        std::unique_lock lock(idleMutex_);
        auto& idle = pool == Db::Access::ReadOnly ? idleReaders_ : idleWriters_;
        const size_t limit = db_.connectionLimit();
        connectionFreed_.wait(lock,
                              [&] { return !idle.empty() || limit == 0 || beyondLimit || openConnections_ < limit; });
        if (!idle.empty()) {
            auto db = std::move(idle.back());
            idle.pop_back();
            return db;
        }
        ++openConnections_;
    }
    try {
        auto db = db_.openAnother(pool);
        if (db->kind() == Db::Kind::SQLite && pool == Db::Access::ReadWrite)
            db->exec("PRAGMA wal_autocheckpoint = 0"); // the checkpoint thread does it
        return db;
    } catch (...) {
        forgetConnection();
        throw;
    }
}

void Api::forgetConnection() {
    {
        std::lock_guard lock(idleMutex_);
        --openConnections_;
    }
    connectionFreed_.notify_one();
}

void Api::returnConnection(std::unique_ptr<Db> db, Db::Access access) {
    if (db->inTransaction() || !db->usable()) {
        // A rollback that failed, or the database server went away: this
        // connection is not used again, nor, when the server went away, the
        // idle ones, which lost theirs too.
        const bool lost = !db->usable();
        db.reset();
        if (lost)
            dropIdleConnections();
        forgetConnection();
        return;
    }
    {
        std::lock_guard lock(idleMutex_);
        const size_t limit = db->connectionLimit();
        if (limit != 0 && openConnections_ > limit) {
            --openConnections_; // a second connection opened beyond the limit
        } else {
            const bool oneKind = db->kind() == Db::Kind::PostgreSQL;
            (access == Db::Access::ReadOnly && !oneKind ? idleReaders_ : idleWriters_).push_back(std::move(db));
        }
    }
    connectionFreed_.notify_one();
}

void Api::dropIdleConnections() {
    std::vector<std::unique_ptr<Db>> dropped;
    {
        std::lock_guard lock(idleMutex_);
        for (auto* idle : {&idleReaders_, &idleWriters_}) {
            openConnections_ -= idle->size();
            for (auto& db : *idle)
                dropped.push_back(std::move(db));
            idle->clear();
        }
    }
    connectionFreed_.notify_all();
}

// The calls' connections do not copy the write-ahead log into the database
// file themselves: that copy ends with waiting for the disk, and it would
// fall on whichever write happened to fill the log, holding up every write
// queued behind it. This thread does it a moment after writes, without
// waiting for readers, so the log stays short.
void Api::checkpointWhileRunning() {
    constexpr auto kInterval = std::chrono::milliseconds(200);
    std::unique_lock lock(stopMutex_);
    while (!stop_.wait_for(lock, kInterval, [this] { return stopping_; })) {
        // The flag is cleared before the checkpoint, so a write committed while it runs sets it
        // again and is picked up in the next round.
        if (!wrote_.exchange(false))
            continue;
        // Released during the disk work so that the destructor can set stopping_ meanwhile.
        lock.unlock();
        try {
            Connection connection(*this, Db::Access::ReadWrite);
            connection.db().exec("PRAGMA wal_checkpoint(PASSIVE)");
        } catch (const std::exception& e) {
            std::fprintf(stderr, "checkpoint: %s\n", e.what());
        }
        lock.lock();
    }
}

void Api::writeApart(const std::function<void(Db&)>& fn) {
    Session session(*this, Transaction::Kind::Write, /*second=*/true);
    fn(session.db());
    session.commit();
    wrote_ = true;
}

void Api::inTransaction(bool write, const std::function<void(Db&)>& fn) {
    Session session(*this, write ? Transaction::Kind::Write : Transaction::Kind::Read);
    fn(session.db());
    session.commit();
    if (write)
        wrote_ = true;
}

bool Api::knows(const std::string& operation) {
    return operations().count(operation) != 0;
}

ApiReply Api::handle(const std::string& operation, const ApiRequest& request) {
    auto it = operations().find(operation);
    if (it == operations().end())
        return errorReply(404, "Unknown operation");
    const Operation& op = it->second;

    const bool reads = op.changes == Changes::Nothing;
    try {
        Session session(*this, reads ? Transaction::Kind::Read : Transaction::Kind::Write);
        Db& db = session.db();
        Ctx c{*this, db, request};
        if (op.signedIn) {
            const auto* token = c.field("token");
            const auto* user = c.field("user_id");
            int64_t uid = 0;
            if (!token || !user || !isDigits(*user) || user->size() > 18 || token->size() > 200)
                return errorReply(401, "Not authorized");
            std::from_chars(user->data(), user->data() + user->size(), uid);
            if (!AccountStore(db).sessionValid(crypto::sha256Hex(*token), uid))
                return errorReply(401, "Not authorized");
            c.userId = uid;
        }
        json out = op.fn(c);
        session.commit();
        if (!reads)
            wrote_ = true;
        return ApiReply{200, body(out)};
    } catch (const ApiError& e) {
        return errorReply(e.status, e.msg);
    } catch (const Invalid& e) {
        if (op.answersSuccess)
            return ApiReply{200, body(refuse(e.msg))};
        return errorReply(400, e.msg);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error in %s: %s\n", operation.c_str(), e.what());
        return errorReply(500, "Server error");
    }
}

// ---- accounts ------------------------------------------------------------

int64_t Api::createUser(const std::string& email, const std::string& name, const std::string& password) {
    std::lock_guard lock(mutex_);
    try {
        checkText(email, "E-mail", kEmailMax, true);
        checkText(name, "Name", 200, false);
    } catch (const Invalid& e) {
        throw std::invalid_argument(e.msg);
    }
    if (!isEmailAddress(email))
        throw std::invalid_argument("not an e-mail address: " + email);
    if (password.size() < kMinPasswordLength)
        throw std::invalid_argument("the password needs at least " + std::to_string(kMinPasswordLength) +
                                    " characters");
    AccountStore accounts(db_);
    if (accounts.idByEmail(email))
        throw std::invalid_argument("an account with this e-mail exists: " + email);
    return accounts.create(email, name, crypto::hashPassword(password));
}

void Api::setPassword(int64_t userId, const std::string& password, bool endSessions) {
    if (password.size() < kMinPasswordLength)
        throw std::invalid_argument("the password needs at least " + std::to_string(kMinPasswordLength) +
                                    " characters");
    std::lock_guard lock(mutex_);
    AccountStore accounts(db_);
    accounts.setPasswordHash(userId, crypto::hashPassword(password));
    if (endSessions)
        accounts.endSessions(userId);
}

std::optional<int64_t> Api::findUser(const std::string& email) {
    std::lock_guard lock(mutex_);
    return AccountStore(db_).idByEmail(email);
}

// ---- pictures ------------------------------------------------------------

void Api::ensureBuiltinPictures() {
    std::lock_guard lock(mutex_);
    Transaction tx(db_);
    PictureStore pictures(db_);
    // Pictures of a data dir from before they moved into the database.
    for (const char* folder : {"events", "milestones"}) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(uploads_ / folder, ec)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file() && !pictures.has(folder, name))
                pictures.addIfMissing(folder, name, tls::readFile(entry.path()));
        }
    }
    const auto builtIn = [&](const char* folder, const std::string& name, auto make) {
        if (!pictures.has(folder, name))
            pictures.addIfMissing(folder, name, make());
    };
    builtIn("events", "default_badge.png", [] { return images::makeEmblemPng(256, 0xE7B401); });
    struct Kind {
        const char* strId;
        uint32_t rgb;
    };
    for (Kind k : {Kind{"points", 0xE7B401}, Kind{"tops", 0x2EA043}, Kind{"flashes", 0x1E64DC}}) {
        builtIn("milestones", std::string(k.strId) + ".png", [&] { return images::makeEmblemPng(96, k.rgb); });
        builtIn("milestones", std::string(k.strId) + "_disabled.png",
                [&] { return images::makeEmblemPng(96, k.rgb, true); });
    }
    tx.commit();
}

std::optional<std::string> Api::picture(const std::string& folder, const std::string& name) {
    Session session(*this, Transaction::Kind::Read);
    auto content = PictureStore(session.db()).content(folder, name);
    session.commit();
    return content;
}

} // namespace topout::server
