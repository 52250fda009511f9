#pragma once

#include "BO/user.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

// What the administrator did to an event and how it went, kept on this
// computer in a SQLite database under the application's data location.
// An action is written as "unknown" when it starts and gets its outcome
// when the reply arrives, so an action cut off (the application closed
// while the request ran) is still there.

enum class ActivityOutcome { unknown, done, refused, failed };
QString activityOutcomeText(ActivityOutcome outcome); // "unknown", "done", ...

struct ActivityRecord {
    qint64 id = 0;
    QDateTime time; // local time of the start
    QString userId;
    QString userName;
    QString eventId;
    QString action;      // "Disqualify", "Reject route", "Move to category", ...
    QString participant; // the participant's name, or empty
    QString detail;      // what else tells the action apart (a route, a category)
    ActivityOutcome outcome = ActivityOutcome::unknown;
    bool operator==(const ActivityRecord&) const = default;
};

// A scorecard line that is waiting to be sent, kept beside the log so that it
// outlives the application.
struct WaitingCardLine {
    qint64 id = 0;
    QString userId;
    QString eventId;
    QString participantId;
    QString participantName;
    QString routeId;
    QString routeName;
    QString status;        // "flashed", "completed" or "" (not climbed)
    qint64 activityId = 0; // the log's record of it, once it was first sent
    bool operator==(const WaitingCardLine&) const = default;
};

class ActivityLog {
public:
    // Opens (and makes, when new) the database at `path`. A log that cannot
    // be opened records nothing and says why in the debug output; the
    // actions themselves go on.
    explicit ActivityLog(const QString& path);
    ~ActivityLog();
    ActivityLog(const ActivityLog&) = delete;
    ActivityLog& operator=(const ActivityLog&) = delete;

    // The process's log, at "activity.sqlite" in the application's data
    // location; tests may set another.
    static std::shared_ptr<ActivityLog> instance();
    static void setInstance(std::shared_ptr<ActivityLog> log);

    bool isOpen() const;
    // Writes `record` with the outcome "unknown" and the time now; its id,
    // 0 when nothing could be written.
    qint64 begin(ActivityRecord record);
    // `why` (the backend's reason for a refusal, a failure's text) follows
    // the record's detail, so that the log says why it was not done.
    void finish(qint64 id, ActivityOutcome outcome, const QString& why = QString());
    // The records of one event, newest first.
    QList<ActivityRecord> records(const QString& eventId) const;

    // The scorecard lines waiting to be sent, in the order they were kept.
    // keepWaiting gives a line with id 0 a new id (0 when it could not be
    // written) and writes a line with an id over the one kept.
    qint64 keepWaiting(const WaitingCardLine& line);
    void dropWaiting(qint64 id);
    QList<WaitingCardLine> waitingLines() const;

private:
    QString connection_;
};

// Records `record` as started, then runs `attempt` and records its outcome:
// true is done, false refused (with what `refusal` says by then, when
// given), a failure failed with its text (and raised on). `attempt` is
// called after the record is written, so that the request starts after.
QCoro::Task<bool> recordedAttempt(std::shared_ptr<ActivityLog> log, ActivityRecord record,
                                  std::function<QCoro::Task<bool>()> attempt, std::function<QString()> refusal = {});

// A record of `action` by `user` on `eventId`.
ActivityRecord activityRecord(const User& user, QString eventId, QString action, QString participant = {},
                              QString detail = {});
// The participant as the administrator knows them: "Ana Pop". Only when no
// name is known at all, the id: "#70".
QString activityParticipant(const QString& name, const QString& id);
