#pragma once

#include "activity/activity_log.h"
#include "network/service/participant_detail_service.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

class AuthenticationCubit;

// The scorecard lines the desk typed, on their way to the backend: one
// process-wide queue, sent one line at a time in the order typed. A line
// that cannot be sent because the backend is out of reach (no connection,
// no answer in time, a 5xx) waits and is sent again by itself: after a
// back-off that grows from 2 s to 30 s, and at once when the backend answers
// any other request. A line the backend refuses is dropped, and whoever
// shows the card says why. A newer choice for a route whose line still
// waits replaces that line's choice in its place. The lines are kept in the
// activity log's database, so that the next start of the application sends
// what this one could not. Only the lines of the signed-in user are sent.
class ScorecardOutbox : public QObject, public std::enable_shared_from_this<ScorecardOutbox> {
    Q_OBJECT
public:
    static inline const QString kNotOffered = QStringLiteral("This server does not offer scorecard entry");

    static constexpr std::chrono::milliseconds kFirstBackOff{2000};
    static constexpr std::chrono::milliseconds kLongestBackOff{30000};

    // The process's outbox over ActivityLog::instance(), with the lines
    // kept there from before.
    static std::shared_ptr<ScorecardOutbox> instance();
    // Drops the process's outbox, so that the next instance() reads the
    // kept lines anew (as a new start of the application does).
    static void resetForTesting();

    // Sends through `session` from now on, starting with the lines kept
    // for its user.
    void resume(std::shared_ptr<AuthenticationCubit> session);
    // Queues `line` (its id and activity id are the outbox's) for `session`'s
    // user and sends it in turn.
    void enqueue(std::shared_ptr<AuthenticationCubit> session, WaitingCardLine line);

    // The lines not yet in, in order: all of them, an event's, or one
    // participant's in an event.
    QList<WaitingCardLine> lines() const { return lines_; }
    QList<WaitingCardLine> lines(const QString& eventId, const QString& participantId = {}) const;
    // The same while the backend is out of reach (isWaiting), else none: the
    // lines that a desk is told of before it closes a card or a dashboard.
    QList<WaitingCardLine> waitingLines(const QString& eventId, const QString& participantId = {}) const;
    // Whether the backend was out of reach at the last try: the lines wait.
    bool isWaiting() const { return waiting_; }

    // How long the outbox waits after a try that found the backend out of
    // reach for the `tries`-th time in a row.
    static std::chrono::milliseconds backOff(int tries);

signals:
    // `line` is on its way.
    void sending(const WaitingCardLine& line);
    // The backend took `line`, with this reply.
    void saved(const WaitingCardLine& line, const LogRouteResponse& reply);
    // The backend refused `line`; `reason` says why.
    void refused(const WaitingCardLine& line, const QString& reason);
    // `line` waits: the backend was out of reach (`failure` says why) at the
    // last try, of this line or of one before it.
    void waiting(const WaitingCardLine& line, const QString& failure);
    // The last line of `eventId` is in, after lines of it had to wait.
    void eventCleared(const QString& eventId);
    // The lines changed (one added, sent or dropped).
    void linesChanged();

private:
    explicit ScorecardOutbox(std::shared_ptr<ActivityLog> log, std::shared_ptr<ParticipantDetailService> service = {});

    // Refused: the backend said no; failed: it answered with a failure.
    enum class Outcome { saved, refused, failed, waiting };
    // Sends the lines in order until none of the signed-in user's is left or
    // the backend is out of reach.
    QCoro::Task<> run();
    QCoro::Task<Outcome> send(WaitingCardLine line);
    std::optional<WaitingCardLine> nextLine() const;
    void drop(qint64 id);
    void tryAgainNow();

    std::shared_ptr<ActivityLog> log_;
    std::shared_ptr<ParticipantDetailService> service_;
    std::shared_ptr<AuthenticationCubit> session_;
    QList<WaitingCardLine> lines_;
    qint64 nextId_ = -1; // ids for lines the log could not keep
    qint64 sending_ = 0;
    bool running_ = false;
    bool waiting_ = false;
    int failedTries_ = 0;
    QString lastFailure_;         // why the last try found the backend out of reach
    QSet<QString> delayedEvents_; // events with lines that had to wait
    QTimer retry_;
};
