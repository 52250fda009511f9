#pragma once

#include <QString>

// Where an event stands against the current local time.
enum class EventStatus { notStarted, onGoing, eventClosed };

// "EventStatus." followed by the value's name, e.g. "EventStatus.onGoing".
QString eventStatusText(EventStatus status);

// The time-left text under "Time till end:": "Not Started" or "Event closed"
// outside the event, else the minutes left in days and hours ("1 day 1
// hours", "3 days") from a day on, in hours and minutes ("1 h 30 m", "2 h",
// "0 m") below.
QString timeLeftLabel(EventStatus status, qint64 minutes);
