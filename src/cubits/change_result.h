#pragma once

#include <QString>

// What became of a change sent to the backend.
enum class ChangeOutcome {
    done,        // the backend made the change
    refused,     // the backend answered but did not make it ("success" other than "true")
    failed,      // no usable answer (the request failed)
    unsupported, // the backend does not offer the operation (it answered 404 for it)
};

// What became of a change, with what says why when it was not done: the
// failure's text, the "msg" a refusal came with (empty when it had none), or
// why the operation is not offered. The page keeps its state and its edits
// in every case.
struct ChangeResult {
    ChangeOutcome outcome = ChangeOutcome::failed;
    QString reason;

    bool done() const { return outcome == ChangeOutcome::done; }
};
