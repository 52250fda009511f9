#pragma once

#include "BO/gym_event.h"
#include "BO/user.h"

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <optional>

// The scoreboard is a second process of this program, started with
// "scoreboard" as its first argument. Its command line carries the intervals
// and the backend's address, never the sign-in: the signed-in user comes on
// its standard input through a pipe, one JSON object, and the pipe is closed
// right after it.

inline constexpr auto scoreboardFlag = "scoreboard";
inline constexpr int defaultScoreboardRefreshSeconds = 10;
inline constexpr int defaultScoreboardRotateSeconds = 15;
// How long each page of a category longer than the screen stays: by default
// as long as a category that fits on one page, so every screenful can be
// read in the same time.
inline constexpr int defaultScoreboardPageSeconds = defaultScoreboardRotateSeconds;
// The most the scoreboard reads from its standard input.
inline constexpr qint64 maxScoreboardHandoverBytes = 64 * 1024;

// What the scoreboard process is handed: who is signed in and which event.
struct ScoreboardHandover {
    User user;
    QString eventId;
    QString eventName;
    QString badge; // the badge's full URL, as the event list gave it

    bool operator==(const ScoreboardHandover&) const = default;
};

// {"user": the stored form of the user, "eventId", "eventName", "badge"} as
// compact JSON text on one line.
QByteArray writeScoreboardHandover(const User& user, const GymEvent& event);
// Reads what writeScoreboardHandover wrote. On anything else returns nothing
// and sets `error` (which never quotes the text: it holds the token).
std::optional<ScoreboardHandover> readScoreboardHandover(const QByteArray& text, QString* error);

// The scoreboard's arguments: "scoreboard", the intervals, and this process's
// backend host and trusted CA files, so that both talk to the same backend.
QStringList scoreboardArguments(int refreshSeconds, int rotateSeconds, int pageSeconds);

// Starts `program` as a scoreboard for the event and hands it the user. The
// scoreboard outlives this process. Returns its process id, or nothing when
// it could not be started.
std::optional<qint64> launchScoreboard(const QString& program, const User& user, const GymEvent& event,
                                       int refreshSeconds = defaultScoreboardRefreshSeconds,
                                       int rotateSeconds = defaultScoreboardRotateSeconds,
                                       int pageSeconds = defaultScoreboardPageSeconds);
// Starts this program as a scoreboard with the default intervals. False when
// it could not be started (logged).
bool openScoreboard(const User& user, const GymEvent& event);

// What the screens call to start a scoreboard: openScoreboard unless another
// opener was set. One for the whole process, so that tests can see what would
// be started without starting it.
using ScoreboardOpener = std::function<bool(const User& user, const GymEvent& event)>;
// Sets the opener (an empty one brings back openScoreboard) and returns the
// one it replaces.
ScoreboardOpener setScoreboardOpener(ScoreboardOpener opener);
// Starts the scoreboard for the event through the opener. False when it
// could not be started.
bool startScoreboard(const User& user, const GymEvent& event);
