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

using AuthenticationState = std::variant<LoggedOutState, LoadingState, LoggedInState>;
