#pragma once

#include "BO/user.h"

#include <variant>

struct LoadingState {
    bool operator==(const LoadingState&) const = default;
};
struct LoggedOutState {
    bool operator==(const LoggedOutState&) const = default;
};
struct LoggedInState {
    User user;
    bool operator==(const LoggedInState&) const = default;
};

// A stored sign-in that could not be checked because the backend could not
// be reached: the host asked and the failure's text. The sign-in stays
// stored; a retry checks it again.
struct BackendUnreachableState {
    QString host;
    QString failure;
    bool operator==(const BackendUnreachableState&) const = default;
};

using AuthenticationState = std::variant<LoggedOutState, LoadingState, LoggedInState, BackendUnreachableState>;
