#pragma once

#include "BO/gym_event.h"

#include <QDateTime>
#include <QList>

// The events of `events` running at `now`: started (start <= now) and not yet
// ended (now < end), in the list's order. The dates are read with readDate,
// to the minute; an event with a date that cannot be read is not running.
QList<GymEvent> runningEvents(const QList<GymEvent>& events, const QDateTime& now);
