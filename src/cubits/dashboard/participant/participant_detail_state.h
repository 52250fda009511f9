#pragma once

#include "BO/participant.h"

#include <variant>

// While the participant's data is asked for again; the dialog shows the
// record it was opened with meanwhile.
struct ParticipantDetailLoadingState {
    bool operator==(const ParticipantDetailLoadingState&) const = default;
};

struct ParticipantDetailLoadedState {
    ParticipantDetail participantDetail;
    bool operator==(const ParticipantDetailLoadedState&) const = default;
};

// A reload failed: the failure's text as the backend client writes it.
struct ParticipantDetailErrorState {
    QString message;
    bool operator==(const ParticipantDetailErrorState&) const = default;
};

using ParticipantDetailState =
    std::variant<ParticipantDetailLoadingState, ParticipantDetailLoadedState, ParticipantDetailErrorState>;
