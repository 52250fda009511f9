#include "cubits/dashboard/check_in/event_status.h"

EventStatus eventStatusAt(const QDateTime& start, const QDateTime& end, const QDateTime& now) {
    if (start.isValid() && start > now)
        return EventStatus::notStarted;
    if (end.isValid() && end < now)
        return EventStatus::eventClosed;
    return EventStatus::onGoing;
}

QString eventStatusText(EventStatus status) {
    switch (status) {
    case EventStatus::notStarted:
        return QStringLiteral("EventStatus.notStarted");
    case EventStatus::onGoing:
        return QStringLiteral("EventStatus.onGoing");
    case EventStatus::eventClosed:
        return QStringLiteral("EventStatus.eventClosed");
    }
    return {};
}

QString timeLeftLabel(EventStatus status, qint64 minutes) {
    if (status == EventStatus::eventClosed)
        return QStringLiteral("Event closed");
    if (status == EventStatus::notStarted)
        return QStringLiteral("Not Started");
    constexpr qint64 minutesPerDay = 24 * 60;
    if (minutes >= minutesPerDay) {
        const qint64 days = minutes / minutesPerDay;
        const qint64 hours = minutes % minutesPerDay / 60;
        if (days >= 3)
            return QStringLiteral("%1 days").arg(days);
        if (days == 1)
            return QStringLiteral("1 day %1 hours").arg(hours);
        return QStringLiteral("%1 days %2 hours").arg(days).arg(hours);
    }
    const qint64 h = minutes / 60;
    const qint64 m = minutes % 60;
    if (h == 0)
        return QStringLiteral("%1 m").arg(m);
    if (m == 0)
        return QStringLiteral("%1 h").arg(h);
    return QStringLiteral("%1 h %2 m").arg(h).arg(m);
}
