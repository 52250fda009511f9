#pragma once

#include "BO/event_details.h"
#include "BO/user.h"

// Opens one more check-in window for the event: a second process of this
// program started with "multi_window", a window number and the JSON text of
// {"eventId", "authToken", "userId", "eventDetails"}. The token goes out as
// "" (a process's arguments are readable by other local users, and the
// window never uses it). Returns at once; the window lives on its own.
void openCheckInWindow(const QString& eventId, const User& user, const EventDetails& eventDetails);
