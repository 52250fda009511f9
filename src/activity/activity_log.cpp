#include "activity/activity_log.h"

#include "network/network_errors.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

#include <atomic>

namespace {

// The process's log goes with the application object: Qt SQL's own globals
// are gone by the time statics are destroyed.
std::shared_ptr<ActivityLog>& instanceSlot() {
    static std::shared_ptr<ActivityLog> log;
    // A static's initializer runs once, so the clean-up is registered a single time however often
    // the slot is asked for.
    static const bool dropsWithTheApplication = [] {
        // This drops the slot's own share; a log still held elsewhere lives on until that holder
        // lets go.
        qAddPostRoutine([] { instanceSlot().reset(); });
        return true;
    }();
    Q_UNUSED(dropsWithTheApplication);
    return log;
}

// The columns refuse NULL, which is why begin replaces null texts. SQLite numbers the rows itself,
// starting from 1 in an empty table, so 0 is free to mean "no record".
const char* const kSchema = R"(CREATE TABLE IF NOT EXISTS activity (
    id INTEGER PRIMARY KEY,
    time TEXT NOT NULL,
    user_id TEXT NOT NULL,
    user_name TEXT NOT NULL,
    event_id TEXT NOT NULL,
    action TEXT NOT NULL,
    participant TEXT NOT NULL,
    detail TEXT NOT NULL,
    outcome TEXT NOT NULL))";

const char* const kWaitingSchema = R"(CREATE TABLE IF NOT EXISTS waiting_card_lines (
    id INTEGER PRIMARY KEY,
    user_id TEXT NOT NULL,
    event_id TEXT NOT NULL,
    participant_id TEXT NOT NULL,
    participant_name TEXT NOT NULL,
    route_id TEXT NOT NULL,
    route_name TEXT NOT NULL,
    status TEXT NOT NULL,
    activity_id INTEGER NOT NULL))";

// A null text would bind as SQL NULL; the columns hold texts, empty ones included.
QString text(const QString& value) {
    return value.isNull() ? QStringLiteral("") : value;
}

// Goes through activityOutcomeText, so the words are spelled in one place. A stored text that
// matches none of the three reads as unknown.
ActivityOutcome outcomeFromText(const QString& text) {
    for (ActivityOutcome outcome : {ActivityOutcome::done, ActivityOutcome::refused, ActivityOutcome::failed})
        if (activityOutcomeText(outcome) == text)
            return outcome;
    return ActivityOutcome::unknown;
}

} // namespace

// These words are stored in the database: after a change, rows written with the old word would
// read back as unknown.
QString activityOutcomeText(ActivityOutcome outcome) {
    switch (outcome) {
    case ActivityOutcome::unknown:
        return QStringLiteral("unknown");
    case ActivityOutcome::done:
        return QStringLiteral("done");
    case ActivityOutcome::refused:
        return QStringLiteral("refused");
    case ActivityOutcome::failed:
        return QStringLiteral("failed");
    }
    return {};
}

ActivityLog::ActivityLog(const QString& path) {
    static std::atomic<int> opened{0};
    connection_ = QStringLiteral("activity-%1").arg(++opened);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    QDir().mkpath(QFileInfo(path).absolutePath());
    db.setDatabaseName(path);
    if (!db.open()) {
        qWarning().noquote() << "the activity log cannot be opened:" << db.lastError().text();
        return;
    }
    QSqlQuery query(db);
    if (!query.exec(QString::fromLatin1(kSchema)) || !query.exec(QString::fromLatin1(kWaitingSchema)) ||
        !query.exec(QStringLiteral("PRAGMA journal_mode=WAL"))) {
        qWarning().noquote() << "the activity log cannot be set up:" << query.lastError().text();
        db.close();
    }
}

ActivityLog::~ActivityLog() {
    {
        // The inner scope ends this handle before removeDatabase, which warns that the connection
        // is still in use while a handle exists.
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
}

// The default log is made on the first call that finds the slot empty. A log given to setInstance
// beforehand is used instead, and the default file is then not touched.
std::shared_ptr<ActivityLog> ActivityLog::instance() {
    std::shared_ptr<ActivityLog>& log = instanceSlot();
    if (!log) {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        log = std::make_shared<ActivityLog>(QDir(dir).filePath(QStringLiteral("activity.sqlite")));
    }
    return log;
}

void ActivityLog::setInstance(std::shared_ptr<ActivityLog> log) {
    instanceSlot() = std::move(log);
}

bool ActivityLog::isOpen() const {
    // The false matters: by default, database() would try to open a closed connection, and a mere
    // question would change the state.
    return QSqlDatabase::database(connection_, false).isOpen();
}

qint64 ActivityLog::begin(ActivityRecord record) {
    if (!isOpen())
        return 0;
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.prepare(QStringLiteral("INSERT INTO activity (time, user_id, user_name, event_id, action, participant, "
                                 "detail, outcome) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    query.addBindValue(QDateTime::currentDateTime().toString(Qt::ISODateWithMs));
    query.addBindValue(text(record.userId));
    query.addBindValue(text(record.userName));
    query.addBindValue(text(record.eventId));
    query.addBindValue(text(record.action));
    query.addBindValue(text(record.participant));
    query.addBindValue(text(record.detail));
    query.addBindValue(activityOutcomeText(ActivityOutcome::unknown));
    if (!query.exec()) {
        qWarning().noquote() << "the activity log did not take a record:" << query.lastError().text();
        return 0;
    }
    return query.lastInsertId().toLongLong();
}

void ActivityLog::finish(qint64 id, ActivityOutcome outcome, const QString& why) {
    if (id == 0 || !isOpen())
        return;
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.prepare(QStringLiteral("UPDATE activity SET outcome = ?, detail = CASE WHEN ? = '' THEN detail "
                                 "WHEN detail = '' THEN ? ELSE detail || ' \u2014 ' || ? END WHERE id = ?"));
    query.addBindValue(activityOutcomeText(outcome));
    const QString reason = text(why.trimmed());
    query.addBindValue(reason);
    query.addBindValue(reason);
    query.addBindValue(reason);
    query.addBindValue(id);
    if (!query.exec())
        qWarning().noquote() << "the activity log did not take an outcome:" << query.lastError().text();
}

QList<ActivityRecord> ActivityLog::records(const QString& eventId) const {
    QList<ActivityRecord> found;
    if (!isOpen())
        return found;
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    // Rows are read once from first to last, so Qt need not cache them; this must be set before
    // the query runs.
    query.setForwardOnly(true);
    // Newest first by id rather than by time, so a changed system clock does not reorder the rows.
    query.prepare(QStringLiteral("SELECT id, time, user_id, user_name, event_id, action, participant, detail, outcome "
                                 "FROM activity WHERE event_id = ? ORDER BY id DESC"));
    query.addBindValue(eventId);
    if (!query.exec()) {
        qWarning().noquote() << "the activity log cannot be read:" << query.lastError().text();
        return found;
    }
    while (query.next()) {
        ActivityRecord record;
        // The indexes follow the column order of the SELECT above; change the two together.
        record.id = query.value(0).toLongLong();
        record.time = QDateTime::fromString(query.value(1).toString(), Qt::ISODateWithMs);
        record.userId = query.value(2).toString();
        record.userName = query.value(3).toString();
        record.eventId = query.value(4).toString();
        record.action = query.value(5).toString();
        record.participant = query.value(6).toString();
        record.detail = query.value(7).toString();
        record.outcome = outcomeFromText(query.value(8).toString());
        found.append(std::move(record));
    }
    return found;
}

qint64 ActivityLog::keepWaiting(const WaitingCardLine& line) {
    if (!isOpen())
        return 0;
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO waiting_card_lines (id, user_id, event_id, participant_id, "
                                 "participant_name, route_id, route_name, status, activity_id) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    query.addBindValue(line.id == 0 ? QVariant() : QVariant(line.id));
    for (const QString* value : {&line.userId, &line.eventId, &line.participantId, &line.participantName, &line.routeId,
                                 &line.routeName, &line.status})
        query.addBindValue(text(*value));
    query.addBindValue(line.activityId);
    if (!query.exec()) {
        qWarning().noquote() << "the activity log did not keep a waiting line:" << query.lastError().text();
        return 0;
    }
    return line.id == 0 ? query.lastInsertId().toLongLong() : line.id;
}

void ActivityLog::dropWaiting(qint64 id) {
    if (id == 0 || !isOpen())
        return;
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.prepare(QStringLiteral("DELETE FROM waiting_card_lines WHERE id = ?"));
    query.addBindValue(id);
    if (!query.exec())
        qWarning().noquote() << "the activity log did not drop a waiting line:" << query.lastError().text();
}

QList<WaitingCardLine> ActivityLog::waitingLines() const {
    QList<WaitingCardLine> found;
    if (!isOpen())
        return found;
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT id, user_id, event_id, participant_id, participant_name, route_id, "
                                   "route_name, status, activity_id FROM waiting_card_lines ORDER BY id"))) {
        qWarning().noquote() << "the waiting lines cannot be read:" << query.lastError().text();
        return found;
    }
    while (query.next()) {
        WaitingCardLine line;
        line.id = query.value(0).toLongLong();
        line.userId = query.value(1).toString();
        line.eventId = query.value(2).toString();
        line.participantId = query.value(3).toString();
        line.participantName = query.value(4).toString();
        line.routeId = query.value(5).toString();
        line.routeName = query.value(6).toString();
        line.status = query.value(7).toString();
        line.activityId = query.value(8).toLongLong();
        found.append(std::move(line));
    }
    return found;
}

QCoro::Task<bool> recordedAttempt(std::shared_ptr<ActivityLog> log, ActivityRecord record,
                                  std::function<QCoro::Task<bool>()> attempt, std::function<QString()> refusal) {
    const qint64 id = log ? log->begin(std::move(record)) : 0;
    bool done = false;
    try {
        QCoro::Task<bool> running = attempt();
        done = co_await std::move(running);
    } catch (const std::exception& error) {
        if (log)
            log->finish(id, ActivityOutcome::failed,
                        isMissingOperation(error) ? QStringLiteral("not offered by this server") : errorText(error));
        throw;
    } catch (...) {
        if (log)
            log->finish(id, ActivityOutcome::failed);
        throw;
    }
    if (log)
        log->finish(id, done ? ActivityOutcome::done : ActivityOutcome::refused,
                    !done && refusal ? refusal() : QString());
    co_return done;
}

// Leaves id, time and outcome at their defaults, since begin does not read them.
ActivityRecord activityRecord(const User& user, QString eventId, QString action, QString participant, QString detail) {
    ActivityRecord record;
    record.userId = user.userId;
    record.userName = user.userName;
    record.eventId = std::move(eventId);
    record.action = std::move(action);
    record.participant = std::move(participant);
    record.detail = std::move(detail);
    return record;
}

QString activityParticipant(const QString& name, const QString& id) {
    return name.isEmpty() ? QStringLiteral("#") + id : name;
}
