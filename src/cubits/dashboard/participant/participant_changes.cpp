#include "cubits/dashboard/participant/participant_changes.h"

#include "activity/activity_log.h"
#include "cubits/failures.h"
#include "network/network_errors.h"

#include <QDebug>

#include <functional>

namespace {

// Writes `record`, then runs `attempt` and writes its outcome: done, or
// refused with what `said` holds by then.
QCoro::Task<ChangeResult> recordedChange(ActivityRecord record, std::function<QCoro::Task<bool>()> attempt,
                                         std::shared_ptr<QString> said) {
    const std::shared_ptr<ActivityLog> log = ActivityLog::instance();
    std::function<QString()> why = [said] { return *said; };
    const bool done = co_await recordedAttempt(log, std::move(record), std::move(attempt), std::move(why));
    co_return refusedOrDone(done, *said);
}

} // namespace

ParticipantChanges::ParticipantChanges(std::shared_ptr<AuthenticationCubit> auth) : auth_(std::move(auth)) {}

QCoro::Task<ParticipantDetail> ParticipantChanges::details(QString eventId, QString participantId) {
    const User user = auth_->getUser();
    ParticipantDetail detail = co_await details_->getParticipantDetails(user, eventId, participantId);
    notes_.remember(participantId, detail);
    co_return detail;
}

QCoro::Task<QString> ParticipantChanges::ranking(QString eventId, QString participantId) {
    const QString unknown = QStringLiteral("N/A");
    const std::function<QCoro::Task<QString>()> ask = [&]() -> QCoro::Task<QString> {
        const ParticipantDetail detail = co_await details(eventId, participantId);
        co_return detail.scoreboard.ranking.value_or(unknown);
    };
    QString ranking = co_await answerOr<QString>("reading the ranking after a move", unknown, ask);
    co_return ranking;
}

QCoro::Task<std::optional<QString>> ParticipantChanges::fullCategoryQuestion(QString eventId, Category category,
                                                                             QString participantName) {
    bool isNumber = false;
    const int seats = category.seats.trimmed().toInt(&isNumber);
    if (!isNumber || seats <= 0) // "0" or empty: no limit
        co_return std::nullopt;
    const std::function<QCoro::Task<std::optional<QString>>()> ask = [&]() -> QCoro::Task<std::optional<QString>> {
        const User user = auth_->getUser();
        const EventDetails event = co_await summary_->getEventDetailData(user, eventId);
        for (const EventCategory& counted : event.categories) {
            if (counted.categoryName != category.name)
                continue;
            const int taken = counted.participantCount.toInt(&isNumber);
            if (!isNumber || taken < seats)
                co_return std::nullopt;
            const QString who = participantName.isEmpty() ? QStringLiteral("this participant") : participantName;
            co_return QStringLiteral("%1 has no seats left (%2 of %3). Move %4 there anyway?")
                .arg(category.name, QString::number(taken), QString::number(seats), who);
        }
        co_return std::nullopt;
    };
    const std::optional<QString> none;
    std::optional<QString> question =
        co_await answerOr<std::optional<QString>>("counting a category's participants before a move", none, ask);
    co_return question;
}

QCoro::Task<ChangeResult> ParticipantChanges::move(QString eventId, Category category, QString participantId,
                                                   QString who, QString shownCategory) {
    const User user = auth_->getUser();
    const auto said = std::make_shared<QString>();
    std::function<QCoro::Task<bool>()> attempt = [categories = categories_, user, categoryId = category.id,
                                                  participantId, eventId, said] {
        QCoro::Task<SuccessTextResponse> reply =
            categories->getUpdateParticipantCategoryResult(user, categoryId, participantId, eventId);
        return acceptedSuccess(std::move(reply), said);
    };
    const QString moved = notes_.moveText(participantId, category.name, shownCategory);
    ActivityRecord record = activityRecord(user, eventId, QStringLiteral("Move to category"), who, moved);
    co_return co_await recordedChange(std::move(record), std::move(attempt), said);
}

QCoro::Task<ChangeResult> ParticipantChanges::disqualify(QString eventId, QString participantId, QString who) {
    const auto said = std::make_shared<QString>();
    const std::function<QCoro::Task<ChangeResult>()> change = [&]() -> QCoro::Task<ChangeResult> {
        const User user = auth_->getUser();
        std::function<QCoro::Task<bool>()> attempt = [details = details_, user, eventId, participantId, said] {
            QCoro::Task<SuccessTextResponse> reply =
                details->getDisqualifyParticipantResult(user, eventId, participantId);
            return acceptedSuccess(std::move(reply), said);
        };
        ActivityRecord record = activityRecord(user, eventId, QStringLiteral("Disqualify"), who);
        ChangeResult result = co_await recordedChange(std::move(record), std::move(attempt), said);
        co_return result;
    };
    ChangeResult result = co_await changeOrFailure("disqualifying a participant", change);
    co_return result;
}

QCoro::Task<ChangeResult> ParticipantChanges::reinstate(QString eventId, QString participantId, QString who) {
    const auto said = std::make_shared<QString>();
    try {
        const User user = auth_->getUser();
        std::function<QCoro::Task<bool>()> attempt = [details = details_, user, eventId, participantId, said] {
            QCoro::Task<SuccessTextResponse> reply =
                details->getReinstateParticipantResult(user, eventId, participantId);
            return acceptedSuccess(std::move(reply), said);
        };
        ActivityRecord record = activityRecord(user, eventId, QStringLiteral("Undo disqualification"), who);
        const std::shared_ptr<ActivityLog> log = ActivityLog::instance();
        std::function<QString()> why = [said] { return *said; };
        const bool done = co_await recordedAttempt(log, std::move(record), std::move(attempt), std::move(why));
        co_return done ? ChangeResult{ChangeOutcome::done, QString()} : ChangeResult{ChangeOutcome::refused, *said};
    } catch (const std::exception& error) {
        // Written out: a backend without the operation is said as such.
        logFailure("undoing a disqualification", error);
        if (isMissingOperation(error))
            co_return ChangeResult{ChangeOutcome::unsupported, kUndoNotOffered};
        co_return ChangeResult{ChangeOutcome::failed, errorText(error)};
    }
}

QCoro::Task<ChangeResult> ParticipantChanges::reject(QString eventId, QString routeId, QString participantId,
                                                     QString who) {
    const auto said = std::make_shared<QString>();
    const std::function<QCoro::Task<ChangeResult>()> change = [&]() -> QCoro::Task<ChangeResult> {
        const User user = auth_->getUser();
        std::function<QCoro::Task<bool>()> attempt = [routes = routes_, user, routeId, participantId, said] {
            QCoro::Task<SuccessTextResponse> reply = routes->getRejectRouteResult(user, routeId, participantId);
            return acceptedSuccess(std::move(reply), said);
        };
        ActivityRecord record =
            activityRecord(user, eventId, QStringLiteral("Reject route"), who, notes_.routeText(routeId));
        ChangeResult result = co_await recordedChange(std::move(record), std::move(attempt), said);
        co_return result;
    };
    ChangeResult result = co_await changeOrFailure("rejecting a route", change);
    co_return result;
}
