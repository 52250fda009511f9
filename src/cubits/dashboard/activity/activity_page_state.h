#pragma once

#include "activity/activity_log.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <variant>

// Where a row of the Activity page comes from: this computer's own log, or
// the server's record of the event's changes.
enum class ActivitySource { thisComputer, server };

// One row of the Activity page with the server's record merged in, as the
// page shows it. `time` is a local wall-clock time: this computer's for
// its own rows, the server's for the server's (see mergedActivity).
struct ActivityRow {
    ActivitySource source = ActivitySource::thisComputer;
    QDateTime time;
    QString who;         // the user of this computer; the server's actor, "Judge 2 (judge)", "Desk"
    QString action;      // "Disqualify", "Log route", ...
    QString participant; // the participant's name, or empty
    QString route;       // the route's name, or empty
    QString change;      // this computer's detail, or the server's "Not climbed → Top"
    ActivityOutcome outcome = ActivityOutcome::done;
    bool operator==(const ActivityRow&) const = default;
};

// This computer's log alone: before the server's record came, and for good
// when the server has none to give (a backend without the operation, or
// any failure of it). The page shows it as the log always showed.
struct ActivityPageLocalState {
    QList<ActivityRecord> records; // newest first
    bool operator==(const ActivityPageLocalState&) const = default;
};

// The log and the server's record in one list, newest first.
struct ActivityPageMergedState {
    QList<ActivityRow> rows;
    bool operator==(const ActivityPageMergedState&) const = default;
};

using ActivityPageState = std::variant<ActivityPageLocalState, ActivityPageMergedState>;
