#include "cubits/dashboard/participant/scorecard_outbox.h"

#include "cubits/dashboard/participant/scorecard_cubit.h"
#include "cubits/session/authentication_cubit.h"
#include "network/http_client.h"

#include <QCoreApplication>
#include <QDebug>

#include <algorithm>

namespace {

std::shared_ptr<ScorecardOutbox>& instanceSlot() {
    static std::shared_ptr<ScorecardOutbox> outbox;
    return outbox;
}

bool sameRoute(const WaitingCardLine& a, const WaitingCardLine& b) {
    return a.userId == b.userId && a.eventId == b.eventId && a.participantId == b.participantId &&
           a.routeId == b.routeId;
}

} // namespace

ScorecardOutbox::ScorecardOutbox(std::shared_ptr<ActivityLog> log, std::shared_ptr<ParticipantDetailService> service)
    : log_(std::move(log)), service_(service ? std::move(service) : std::make_shared<ParticipantDetailService>()) {
    if (log_)
        lines_ = log_->waitingLines();
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, [this] { run(); });
    // Any answer of the backend says it is back: the waiting lines go at once.
    connect(&backendSignals(), &BackendSignals::answered, this, &ScorecardOutbox::tryAgainNow, Qt::QueuedConnection);
}

std::shared_ptr<ScorecardOutbox> ScorecardOutbox::instance() {
    std::shared_ptr<ScorecardOutbox>& outbox = instanceSlot();
    // One over the process's log (a test that sets another log gets an
    // outbox over that one).
    const std::shared_ptr<ActivityLog> log = ActivityLog::instance();
    if (!outbox || outbox->log_ != log) {
        outbox = std::shared_ptr<ScorecardOutbox>(new ScorecardOutbox(log));
        // It goes before the log it holds, while the application object is
        // still there.
        static const bool dropsWithTheApplication = [] {
            qAddPostRoutine([] { instanceSlot().reset(); });
            return true;
        }();
        Q_UNUSED(dropsWithTheApplication);
    }
    return outbox;
}

void ScorecardOutbox::resetForTesting() {
    instanceSlot().reset();
}

std::chrono::milliseconds ScorecardOutbox::backOff(int tries) {
    std::chrono::milliseconds wait = kFirstBackOff;
    for (int i = 1; i < tries && wait < kLongestBackOff; ++i)
        wait *= 2;
    return std::min(wait, kLongestBackOff);
}

QList<WaitingCardLine> ScorecardOutbox::lines(const QString& eventId, const QString& participantId) const {
    QList<WaitingCardLine> found;
    for (const WaitingCardLine& line : lines_)
        if (line.eventId == eventId && (participantId.isEmpty() || line.participantId == participantId))
            found.append(line);
    return found;
}

QList<WaitingCardLine> ScorecardOutbox::waitingLines(const QString& eventId, const QString& participantId) const {
    return waiting_ ? lines(eventId, participantId) : QList<WaitingCardLine>{};
}

void ScorecardOutbox::resume(std::shared_ptr<AuthenticationCubit> session) {
    session_ = std::move(session);
    run();
}

void ScorecardOutbox::enqueue(std::shared_ptr<AuthenticationCubit> session, WaitingCardLine line) {
    session_ = std::move(session);
    line.activityId = 0;
    // A newer choice for a route whose line still waits takes that line's
    // place; the line on its way now is not changed, the new one follows it.
    const auto queued = std::find_if(lines_.begin(), lines_.end(), [&](const WaitingCardLine& kept) {
        return kept.id != sending_ && sameRoute(kept, line);
    });
    if (queued != lines_.end()) {
        // What an earlier try of the old choice began in the log did not
        // happen: the new choice is recorded when it is sent.
        if (log_ && queued->activityId != 0)
            log_->finish(queued->activityId, ActivityOutcome::failed);
        queued->status = line.status;
        queued->activityId = 0;
        line = *queued;
        if (line.id > 0 && log_)
            log_->keepWaiting(line);
    } else {
        line.id = 0;
        line.id = log_ ? log_->keepWaiting(line) : 0;
        if (line.id == 0)
            line.id = nextId_--; // kept in memory only
        lines_.append(line);
    }
    emit linesChanged();
    if (waiting_) {
        delayedEvents_.insert(line.eventId);
        emit waiting(line, lastFailure_);
    }
    run();
}

std::optional<WaitingCardLine> ScorecardOutbox::nextLine() const {
    const LoggedInState* signedIn = session_ ? session_->as<LoggedInState>() : nullptr;
    if (!signedIn)
        return std::nullopt;
    for (const WaitingCardLine& line : lines_)
        if (line.userId == signedIn->user.userId)
            return line;
    return std::nullopt;
}

void ScorecardOutbox::tryAgainNow() {
    if (waiting_ && !running_)
        run();
}

QCoro::Task<> ScorecardOutbox::run() {
    auto self = shared_from_this();
    if (running_)
        co_return;
    running_ = true;
    retry_.stop();
    while (const std::optional<WaitingCardLine> line = nextLine()) {
        const Outcome outcome = co_await send(*line);
        if (outcome == Outcome::waiting) {
            waiting_ = true;
            ++failedTries_;
            retry_.start(backOff(failedTries_));
            break;
        }
        waiting_ = false;
        failedTries_ = 0;
    }
    running_ = false;
}

QCoro::Task<ScorecardOutbox::Outcome> ScorecardOutbox::send(WaitingCardLine line) {
    auto self = shared_from_this();
    sending_ = line.id;
    emit sending(line);
    Outcome outcome = Outcome::waiting;
    LogRouteResponse reply;
    QString reason;
    try {
        const User user = session_->getUser();
        // One record in the activity log per line, begun at its first try
        // and finished when the backend took or refused it.
        if (line.activityId == 0 && log_) {
            const QString detail = line.routeName + QStringLiteral(": ") + ScorecardCubit::statusWord(line.status);
            line.activityId =
                log_->begin(activityRecord(user, line.eventId, QStringLiteral("Enter card"),
                                           activityParticipant(line.participantName, line.participantId), detail));
            for (WaitingCardLine& kept : lines_)
                if (kept.id == line.id)
                    kept.activityId = line.activityId;
            if (line.id > 0)
                log_->keepWaiting(line);
        }
        // The desk's lines say so: the server records them as the desk's.
        reply = co_await service_->logRoute(user, line.eventId, line.participantId, line.routeId, line.status,
                                            LoggedVia::desk);
        if (successAccepted(reply.reply.success)) {
            outcome = Outcome::saved;
        } else {
            outcome = Outcome::refused;
            reason = reply.reply.message.isEmpty() ? QStringLiteral("The server did not save this route.")
                                                   : reply.reply.message;
        }
    } catch (const std::exception& error) {
        qDebug().noquote() << "sending a scorecard line failed:" << errorText(error);
        if (isBackendUnreachable(error) || dynamic_cast<const WrongStateError*>(&error)) {
            outcome = Outcome::waiting;
            reason = errorText(error);
        } else {
            outcome = Outcome::failed;
            reason = isMissingOperation(error) ? kNotOffered : errorText(error);
        }
    }
    sending_ = 0;
    if (outcome == Outcome::waiting) {
        lastFailure_ = reason;
        for (const WaitingCardLine& kept : lines_)
            delayedEvents_.insert(kept.eventId);
        // A newer choice for the route, typed while this one was on its
        // way, takes its place.
        const bool replaced = std::any_of(lines_.begin(), lines_.end(), [&](const WaitingCardLine& kept) {
            return kept.id != line.id && sameRoute(kept, line);
        });
        if (replaced) {
            if (log_)
                log_->finish(line.activityId, ActivityOutcome::failed);
            drop(line.id);
            emit linesChanged();
        }
        // Every line behind it waits as well.
        const QList<WaitingCardLine> left = lines_;
        for (const WaitingCardLine& kept : left)
            emit waiting(kept, reason);
        co_return outcome;
    }
    if (log_) {
        const ActivityOutcome logged = outcome == Outcome::saved     ? ActivityOutcome::done
                                       : outcome == Outcome::refused ? ActivityOutcome::refused
                                                                     : ActivityOutcome::failed;
        log_->finish(line.activityId, logged, outcome == Outcome::saved ? QString() : reason);
    }
    drop(line.id);
    if (outcome == Outcome::saved)
        emit saved(line, reply);
    else
        emit refused(line, reason);
    emit linesChanged();
    if (lines(line.eventId).isEmpty() && delayedEvents_.remove(line.eventId))
        emit eventCleared(line.eventId);
    co_return outcome;
}

void ScorecardOutbox::drop(qint64 id) {
    lines_.erase(
        std::remove_if(lines_.begin(), lines_.end(), [id](const WaitingCardLine& line) { return line.id == id; }),
        lines_.end());
    if (id > 0 && log_)
        log_->dropWaiting(id);
}
