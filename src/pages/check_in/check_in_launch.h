#pragma once

#include "BO/event_details.h"
#include "BO/user.h"

#include <QJsonObject>
#include <QStringList>

#include <functional>
#include <optional>

// Opens one more check-in window for the event: a second process of this
// program started with "multi_window", a window number and the JSON text of
// {"eventId", "authToken", "userId", "eventDetails"}. The token goes out as
// "" (a process's arguments are readable by other local users, and the
// window never uses it). Returns at once; the window lives on its own.
// False when the process could not be started (logged).
bool openCheckInWindow(const QString& eventId, const User& user, const EventDetails& eventDetails);

// What the overview calls to open a check-in window: openCheckInWindow
// unless another opener was set. One for the whole process, so that tests
// can see what would be started without starting it.
using CheckInWindowOpener =
    std::function<bool(const QString& eventId, const User& user, const EventDetails& eventDetails)>;
// Sets the opener (an empty one brings back openCheckInWindow) and returns
// the one it replaces.
CheckInWindowOpener setCheckInWindowOpener(CheckInWindowOpener opener);
// Opens the check-in window through the opener. False when it could not be
// started.
bool startCheckInWindow(const QString& eventId, const User& user, const EventDetails& eventDetails);

// The first argument that makes the program a check-in window.
inline constexpr auto checkInWindowFlag = "multi_window";

// The window's argument text: {"eventId", "authToken": "", "userId",
// "eventDetails"} in that order, compact.
QString checkInWindowArgument(const QString& eventId, const User& user, const EventDetails& eventDetails);

// The arguments of a check-in window's process: "multi_window", the window
// number in decimal, the argument text.
QStringList checkInWindowArguments(qint64 windowNumber, const QString& argumentText);

// Starts `program` as a check-in window for the event, detached from this
// process (the window outlives it). Returns the new process's id, or nothing
// when it could not be started. openCheckInWindow runs this program itself.
std::optional<qint64> launchCheckInWindow(const QString& program, const QString& eventId, const User& user,
                                          const EventDetails& eventDetails);

// What a check-in window's process reads from its arguments.
struct CheckInWindowStart {
    qint64 windowNumber = 0;
    QJsonObject arguments; // empty for an empty argument text
};

// Reads the arguments that follow "multi_window": a decimal window number and
// a JSON object as text (the empty text for none). Further arguments are
// left to the caller. On bad arguments returns nothing and sets `error`.
std::optional<CheckInWindowStart> readCheckInWindowStart(const QStringList& arguments, QString* error);
