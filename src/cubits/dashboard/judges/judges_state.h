#pragma once

#include "BO/judge_code.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

struct JudgesInitialState {
    bool operator==(const JudgesInitialState&) const = default;
};
struct JudgesLoadedState {
    QList<JudgeCode> codes; // in the order made
    // The code made last while the dialog is open, with its link: the
    // backend gives it this once, and it lives only here.
    std::optional<NewJudgeCode> created;
    bool operator==(const JudgesLoadedState&) const = default;
};
// The list could not be loaded: the failure's text, shown with "Refresh".
struct JudgesErrorState {
    QString message;
    bool operator==(const JudgesErrorState&) const = default;
};

using JudgesState = std::variant<JudgesInitialState, JudgesLoadedState, JudgesErrorState>;
