#pragma once

#include <QDateTime>
#include <QString>

// Where an event stands against the current local time.
enum class EventStatus { notStarted, onGoing, eventClosed };

// Where an event from `start` to `end` stands at `now`: not started before
// its start, closed after its end, on going from its start to its end (both
// included). A date that is not valid is never passed: an event without a
// readable end has not closed.
EventStatus eventStatusAt(const QDateTime& start, const QDateTime& end, const QDateTime& now);

// "EventStatus." followed by the value's name, e.g. "EventStatus.onGoing".
QString eventStatusText(EventStatus status);

// The time-left text under "Time till end:": "Not Started" or "Event closed"
// outside the event, else the minutes left in days and hours ("1 day 1
// hours", "3 days") from a day on, in hours and minutes ("1 h 30 m", "2 h",
// "0 m") below.
QString timeLeftLabel(EventStatus status, qint64 minutes);
