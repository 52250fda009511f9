#include "cubits/dashboard/activity/activity_page_cubit.h"

#include <algorithm>

ActivityPageCubit::ActivityPageCubit(QString eventId, std::shared_ptr<ActivityLog> log,
                                     std::shared_ptr<AuthenticationCubit> authCubit,
                                     std::shared_ptr<ActivityPageService> service)
    : PageCubit(ActivityPageLocalState{log ? log->records(eventId) : QList<ActivityRecord>{}}, std::move(authCubit)),
      eventId_(std::move(eventId)), log_(std::move(log)),
      service_(service ? std::move(service) : std::make_shared<ActivityPageService>()) {}

std::shared_ptr<ActivityPageCubit> ActivityPageCubit::create(QString eventId, std::shared_ptr<ActivityLog> log,
                                                             std::shared_ptr<AuthenticationCubit> authCubit,
                                                             std::shared_ptr<ActivityPageService> service) {
    return std::shared_ptr<ActivityPageCubit>(
        new ActivityPageCubit(std::move(eventId), std::move(log), std::move(authCubit), std::move(service)));
}

QList<ActivityRecord> ActivityPageCubit::localRecords() const {
    return log_ ? log_->records(eventId_) : QList<ActivityRecord>{};
}

void ActivityPageCubit::publishFailure(const std::exception&) {
    // The server's record is an addition: without it the log shows alone.
    emitState(ActivityPageLocalState{localRecords()});
}

QCoro::Task<> ActivityPageCubit::fetchData() {
    auto self = sharedFromThis<ActivityPageCubit>();
    if (!authCubit_) {
        emitState(ActivityPageLocalState{localRecords()});
        co_return;
    }
    const auto load = [&](const User& user) -> QCoro::Task<> {
        QList<EventChange> changes;
        QString afterId;
        while (true) {
            const QList<EventChange> page = co_await service_->getEventChanges(user, eventId_, afterId);
            changes += page;
            if (page.size() < ActivityPageService::kChangesPerCall || page.last().id == afterId)
                break;
            afterId = page.last().id;
        }
        // The log as it is now: records written while the record came are in.
        const QList<ActivityRow> rows = mergedActivity(localRecords(), changes);
        emitState(ActivityPageMergedState{rows});
    };
    co_await guarded("loading the event's changes", load);
}

namespace {

// "line" and the other actions of the server's record as the log names
// its own; one it does not know as sent.
QString serverActionText(const QString& action) {
    static const QList<std::pair<QString, QString>> names{
        {QStringLiteral("line"), QStringLiteral("Log route")},
        {QStringLiteral("register"), QStringLiteral("Register participant")},
        {QStringLiteral("check_in"), QStringLiteral("Check in")},
        {QStringLiteral("disqualify"), QStringLiteral("Disqualify")},
        {QStringLiteral("reinstate"), QStringLiteral("Undo disqualification")},
        {QStringLiteral("move"), QStringLiteral("Move to category")},
        {QStringLiteral("reject"), QStringLiteral("Reject route")},
    };
    for (const auto& [key, text] : names)
        if (key == action)
            return text;
    return action;
}

// "Ana Pop (administrator)", "Judge 2 (judge)", "Mara Pop (climber)";
// the desk is "Desk" alone.
QString serverActorText(const EventChange& change) {
    if (change.actorKind.isEmpty() || change.actorKind == QLatin1String("desk"))
        return change.actor;
    return QStringLiteral("%1 (%2)").arg(change.actor, change.actorKind);
}

// "Not climbed → Top"; a side with no text is a dash ("— → Disqualified"),
// and nothing when both have none.
QString beforeAfterText(const QString& before, const QString& after) {
    if (before.isEmpty() && after.isEmpty())
        return {};
    const QString none = QStringLiteral("\u2014");
    return (before.isEmpty() ? none : before) + QStringLiteral(" \u2192 ") + (after.isEmpty() ? none : after);
}

} // namespace

ActivityRow ActivityPageCubit::serverRow(const EventChange& change) {
    ActivityRow row;
    row.source = ActivitySource::server;
    // The server's local time as a local time here (see mergedActivity);
    // one that does not read sorts as the oldest.
    row.time = QDateTime::fromString(change.at, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    row.who = serverActorText(change);
    row.action = serverActionText(change.action);
    row.participant = change.participantName;
    row.route = change.routeName;
    row.change = beforeAfterText(change.before, change.after);
    // The server writes a row in the transaction of the change: it was done.
    row.outcome = ActivityOutcome::done;
    return row;
}

ActivityRow ActivityPageCubit::localRow(const ActivityRecord& record) {
    ActivityRow row;
    row.source = ActivitySource::thisComputer;
    row.time = record.time.toLocalTime();
    row.who = record.userName.isEmpty() ? record.userId : record.userName;
    row.action = record.action;
    row.participant = record.participant;
    row.change = record.detail;
    row.outcome = record.outcome;
    return row;
}

QList<ActivityRow> ActivityPageCubit::mergedActivity(const QList<ActivityRecord>& records,
                                                     const QList<EventChange>& changes) {
    // A change made here is in both lists: this computer's record (with how
    // it went) and the server's row (with who it was for the server and
    // what the line was before). Both stay, told apart by their source,
    // rather than being merged by a guess: the two clocks need not agree to
    // the minute, a judge or a climber may set the same line within that
    // minute, and a record that was refused or failed has no server row at
    // all; a merge that guessed wrong would hide a real change.
    QList<ActivityRow> rows;
    rows.reserve(records.size() + changes.size());
    for (auto change = changes.crbegin(); change != changes.crend(); ++change)
        rows.append(serverRow(*change));
    for (const ActivityRecord& record : records)
        rows.append(localRow(record));
    std::stable_sort(rows.begin(), rows.end(), [](const ActivityRow& a, const ActivityRow& b) {
        if (a.time.isValid() != b.time.isValid())
            return a.time.isValid();
        return a.time.isValid() && a.time > b.time;
    });
    return rows;
}
