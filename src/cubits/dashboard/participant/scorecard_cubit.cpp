#include "cubits/dashboard/participant/scorecard_cubit.h"

#include "activity/activity_log.h"

namespace {

// One route entered, its reply kept in `answer`; true when it was saved.
QCoro::Task<bool> enterRoute(std::shared_ptr<ParticipantDetailService> service, User user, QString eventId,
                             QString participantId, QString routeId, QString status,
                             std::shared_ptr<LogRouteResponse> answer) {
    *answer = co_await service->logRoute(user, eventId, participantId, routeId, status);
    co_return successAccepted(answer->reply.success);
}

} // namespace

ScorecardCubit::ScorecardCubit(QString participantId, QString participantName, QString eventId,
                               std::shared_ptr<AuthenticationCubit> authCubit,
                               std::shared_ptr<ParticipantDetailService> service)
    : PageCubit(ScorecardState{}, std::move(authCubit)), participantId_(std::move(participantId)),
      participantName_(std::move(participantName)), eventId_(std::move(eventId)),
      service_(service ? std::move(service) : std::make_shared<ParticipantDetailService>()) {}

std::shared_ptr<ScorecardCubit> ScorecardCubit::create(QString participantId, QString participantName, QString eventId,
                                                       std::shared_ptr<AuthenticationCubit> authCubit,
                                                       std::shared_ptr<ParticipantDetailService> service) {
    return std::shared_ptr<ScorecardCubit>(new ScorecardCubit(std::move(participantId), std::move(participantName),
                                                              std::move(eventId), std::move(authCubit),
                                                              std::move(service)));
}

QString ScorecardCubit::statusWord(const QString& status) {
    if (status == QLatin1String("flashed"))
        return QStringLiteral("flash");
    if (status == QLatin1String("completed"))
        return QStringLiteral("top");
    return QStringLiteral("not climbed");
}

void ScorecardCubit::showRoutes(const QList<RouteParticipantDetail>& routes) {
    ScorecardState next = state();
    for (const RouteParticipantDetail& route : routes) {
        ScorecardEntry& entry = next.entries[route.id];
        entry.savedStatus = route.status;
        if (entry.saving != ScorecardEntry::Saving::saving)
            entry.status = route.status;
    }
    emitState(next);
}

void ScorecardCubit::update(const QString& routeId, const ScorecardEntry& entry) {
    ScorecardState next = state();
    next.entries[routeId] = entry;
    emitState(next);
}

QCoro::Task<> ScorecardCubit::setStatus(QString routeId, QString routeName, QString status) {
    auto self = sharedFromThis<ScorecardCubit>();
    ScorecardEntry entry = state().entries.value(routeId);
    if (entry.status == status && entry.saving != ScorecardEntry::Saving::failed)
        co_return;
    entry.status = status;
    // A save of this route under way sends the new status when it is back.
    const bool underWay = entry.saving == ScorecardEntry::Saving::saving;
    entry.saving = ScorecardEntry::Saving::saving;
    entry.message.clear();
    update(routeId, entry);
    if (underWay)
        co_return;

    // Until what the card shows is what the backend holds, or was refused.
    for (;;) {
        const QString sent = state().entries.value(routeId).status;
        QString failure;
        try {
            const User user = authCubit_->getUser();
            const auto answer = std::make_shared<LogRouteResponse>();
            std::function<QCoro::Task<bool>()> attempt = [service = service_, user, eventId = eventId_,
                                                          participantId = participantId_, routeId, sent, answer] {
                return enterRoute(service, user, eventId, participantId, routeId, sent, answer);
            };
            const QString detail = routeName + QStringLiteral(": ") + statusWord(sent);
            ActivityRecord record = activityRecord(user, eventId_, QStringLiteral("Enter card"),
                                                   activityParticipant(participantName_, participantId_), detail);
            const std::shared_ptr<ActivityLog> log = ActivityLog::instance();
            const bool done = co_await recordedAttempt(log, std::move(record), std::move(attempt));
            if (done) {
                ScorecardState next = state();
                ScorecardEntry& saved = next.entries[routeId];
                saved.savedStatus = answer->status;
                saved.timestamp = answer->timestamp;
                const bool again = saved.status != sent;
                if (!again)
                    saved.saving = ScorecardEntry::Saving::saved;
                next.totalPoints = answer->totalPoints;
                next.ranking = answer->ranking;
                emitState(next);
                emit cardChanged();
                if (again)
                    continue;
                co_return;
            }
            failure = answer->reply.message.isEmpty() ? QStringLiteral("The server did not save this route.")
                                                      : answer->reply.message;
        } catch (const std::exception& error) {
            failure = isMissingOperation(error) ? kNotOffered : errorText(error);
            qDebug().noquote() << "entering a route failed:" << errorText(error);
        }
        ScorecardEntry failed = state().entries.value(routeId);
        if (failed.status != sent)
            continue; // set again meanwhile: that one is sent now
        // The card shows again what the backend holds.
        failed.status = failed.savedStatus;
        failed.saving = ScorecardEntry::Saving::failed;
        failed.message = failure;
        update(routeId, failed);
        co_return;
    }
}
