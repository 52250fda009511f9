#include "cubits/dashboard/participant/scorecard_cubit.h"

#include "activity/activity_log.h"

#include <algorithm>

ScorecardCubit::ScorecardCubit(QString participantId, QString participantName, QString eventId,
                               std::shared_ptr<AuthenticationCubit> authCubit)
    : PageCubit(ScorecardState{}, std::move(authCubit)), participantId_(std::move(participantId)),
      participantName_(std::move(participantName)), eventId_(std::move(eventId)), outbox_(ScorecardOutbox::instance()) {
    ScorecardOutbox* outbox = outbox_.get();
    connect(outbox, &ScorecardOutbox::sending, this, [this](const WaitingCardLine& line) {
        // A line tried again while the backend is out of reach still waits.
        if (!outbox_->isWaiting())
            updateShown(line, [](ScorecardEntry& entry) { entry.saving = ScorecardEntry::Saving::saving; });
    });
    connect(outbox, &ScorecardOutbox::waiting, this, [this](const WaitingCardLine& line, const QString& failure) {
        updateShown(line, [&](ScorecardEntry& entry) {
            entry.saving = ScorecardEntry::Saving::waiting;
            entry.message = failure;
        });
    });
    connect(outbox, &ScorecardOutbox::saved, this, [this](const WaitingCardLine& line, const LogRouteResponse& reply) {
        if (!ours(line))
            return;
        ScorecardState next = state();
        ScorecardEntry& entry = next.entries[line.routeId];
        entry.savedStatus = reply.status;
        entry.timestamp = reply.timestamp;
        entry.loggedBy.clear(); // the desk set the line now
        const QList<WaitingCardLine> left = outbox_->lines(eventId_, participantId_);
        const bool routeLeft = std::any_of(left.begin(), left.end(),
                                           [&](const WaitingCardLine& other) { return other.routeId == line.routeId; });
        if (entry.status == line.status && !routeLeft)
            entry.saving = ScorecardEntry::Saving::saved;
        next.totalPoints = reply.totalPoints;
        next.ranking = reply.ranking;
        emitState(withWaitingNamed(std::move(next)));
        emit cardChanged();
    });
    connect(outbox, &ScorecardOutbox::refused, this, [this](const WaitingCardLine& line, const QString& reason) {
        updateShown(line, [&](ScorecardEntry& entry) {
            // The card shows again what the backend holds.
            entry.status = entry.savedStatus;
            entry.saving = ScorecardEntry::Saving::failed;
            entry.message = reason;
        });
    });
    connect(outbox, &ScorecardOutbox::linesChanged, this, [this] { emitState(withWaitingNamed(state())); });

    // Lines of this card still on their way (typed before, maybe before a
    // restart of the application) show as typed.
    ScorecardState shown;
    for (const WaitingCardLine& line : outbox_->lines(eventId_, participantId_)) {
        ScorecardEntry& entry = shown.entries[line.routeId];
        entry.status = line.status;
        entry.saving = outbox_->isWaiting() ? ScorecardEntry::Saving::waiting : ScorecardEntry::Saving::saving;
    }
    emitState(withWaitingNamed(std::move(shown)));
}

std::shared_ptr<ScorecardCubit> ScorecardCubit::create(QString participantId, QString participantName, QString eventId,
                                                       std::shared_ptr<AuthenticationCubit> authCubit) {
    return std::shared_ptr<ScorecardCubit>(new ScorecardCubit(std::move(participantId), std::move(participantName),
                                                              std::move(eventId), std::move(authCubit)));
}

bool ScorecardCubit::ours(const WaitingCardLine& line) const {
    return line.eventId == eventId_ && line.participantId == participantId_;
}

void ScorecardCubit::updateShown(const WaitingCardLine& line, const std::function<void(ScorecardEntry&)>& change) {
    if (!ours(line))
        return;
    ScorecardState next = state();
    ScorecardEntry& entry = next.entries[line.routeId];
    if (entry.status != line.status)
        return; // a newer choice for the route is on its way
    change(entry);
    emitState(withWaitingNamed(std::move(next)));
}

ScorecardState ScorecardCubit::withWaitingNamed(ScorecardState next) const {
    next.waiting.clear();
    for (const WaitingCardLine& line : outbox_->lines(eventId_, participantId_))
        if (next.entries.value(line.routeId).saving == ScorecardEntry::Saving::waiting)
            next.waiting << QStringLiteral("%1 (%2)").arg(line.routeName, statusWord(line.status));
    return next;
}

QString ScorecardCubit::statusWord(const QString& status) {
    if (status == QLatin1String("flashed"))
        return QStringLiteral("flash");
    if (status == QLatin1String("completed"))
        return QStringLiteral("top");
    return QStringLiteral("not climbed");
}

QString ScorecardCubit::statusText(const QString& status) {
    QString word = statusWord(status);
    word[0] = word[0].toUpper();
    return word;
}

QString ScorecardCubit::loggedByText(const ScorecardEntry& entry) {
    if (entry.loggedBy.isEmpty())
        return {};
    return statusText(entry.savedStatus) + QStringLiteral(" \u2014 ") + entry.loggedBy;
}

void ScorecardCubit::showRoutes(const QList<RouteParticipantDetail>& routes) {
    ScorecardState next = state();
    for (const RouteParticipantDetail& route : routes) {
        ScorecardEntry& entry = next.entries[route.id];
        entry.savedStatus = route.status;
        entry.loggedBy = route.loggedBy;
        const bool onItsWay =
            entry.saving == ScorecardEntry::Saving::saving || entry.saving == ScorecardEntry::Saving::waiting;
        if (!onItsWay)
            entry.status = route.status;
    }
    emitState(withWaitingNamed(std::move(next)));
}

void ScorecardCubit::setStatus(const QString& routeId, const QString& routeName, const QString& status) {
    ScorecardState next = state();
    ScorecardEntry& entry = next.entries[routeId];
    if (entry.status == status && entry.saving != ScorecardEntry::Saving::failed)
        return;
    entry.status = status;
    entry.message.clear();
    WaitingCardLine line;
    try {
        line.userId = authCubit_->getUser().userId;
    } catch (const std::exception& error) {
        // Written out: no signed-in user fails the one line, as typed.
        entry.status = entry.savedStatus;
        entry.saving = ScorecardEntry::Saving::failed;
        entry.message = errorText(error);
        emitState(withWaitingNamed(std::move(next)));
        return;
    }
    entry.saving = ScorecardEntry::Saving::saving;
    emitState(withWaitingNamed(std::move(next)));
    line.eventId = eventId_;
    line.participantId = participantId_;
    line.participantName = participantName_;
    line.routeId = routeId;
    line.routeName = routeName;
    line.status = status;
    outbox_->enqueue(authCubit_, std::move(line));
}
