#pragma once

#include "BO/gym_event.h"

#include <QDateTime>
#include <QList>

// The events of `events` running at `now`: started (start <= now) and not yet
// ended (now < end), in the list's order. The dates are read with readDate,
// to the minute; an event with a date that cannot be read is not running.
QList<GymEvent> runningEvents(const QList<GymEvent>& events, const QDateTime& now);

// How many days after today "Open scoreboard" looks ahead: a week, so that
// the projector can be set up the evening before, or on a Thursday for the
// weekend's event.
inline constexpr int scoreboardDaysAhead = 7;

// The events a scoreboard can be opened for at `now`, published or not:
// those of today and of the scoreboardDaysAhead days after it, that is every
// event that runs at some time between today's midnight and the end of the
// last of those days (one that ended earlier today too: its board shows
// the final standings at the prize-giving). The running ones come first, in
// the list's order; then those still to start, the soonest first; then those
// that ended today, the latest first. Dates are read as runningEvents reads
// them; an event with a date that cannot be read, or that ends before it
// starts, is left out.
QList<GymEvent> scoreboardEvents(const QList<GymEvent>& events, const QDateTime& now);

// How the event is offered in the list of scoreboardEvents at `now`: its
// name and when it runs ("Spring Cup – running now", "Summer Cup – starts
// 03.01.2027 10:00", "Night Cup – ended 02.01.2027 09:00"), and " – not
// published" after an event that is not published.
QString scoreboardEventText(const GymEvent& event, const QDateTime& now);
