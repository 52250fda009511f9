/*
 * Keeps the events whose span holds the given time, the end excluded: one ending at 18:00 is
 * already out at 18:00.
 */
#include "running_events.h"

#include "global_variables.h"

QList<GymEvent> runningEvents(const QList<GymEvent>& events, const QDateTime& now) {
    QList<GymEvent> running;
    for (const GymEvent& event : events) {
        const QDateTime start = readDate(event.startDate);
        const QDateTime end = readDate(event.endDate);
        if (start.isValid() && end.isValid() && start <= now && now < end)
            running << event;
    }
    return running;
}
