#pragma once

#include "cubits/dashboard/check_in/event_status.h"

#include <QString>

#include <variant>

struct CheckInPageInitialState {
    qint64 minutesLeft = 0;
    bool operator==(const CheckInPageInitialState&) const = default;
};

// The code of the current minute. Two states with the same minutes and code
// are the same to the page, whatever their status.
struct CheckInPageLoadedState {
    qint64 minutesLeft = 0;
    EventStatus status = EventStatus::notStarted;
    QString qrPayload;
    bool operator==(const CheckInPageLoadedState& other) const {
        return minutesLeft == other.minutesLeft && qrPayload == other.qrPayload;
    }
};

struct CheckInPageErrorState {
    qint64 minutesLeft = 0;
    QString message;
    QString eventId;
    bool operator==(const CheckInPageErrorState&) const = default;
};

using CheckInPageState = std::variant<CheckInPageInitialState, CheckInPageLoadedState, CheckInPageErrorState>;
