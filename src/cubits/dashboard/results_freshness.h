#pragma once

#include <QDateTime>

// How fresh a results list is: when the list shown was loaded, and whether
// the last try to load it again failed (the list shown is then the one of
// `takenAt`).
struct ResultsFreshness {
    QDateTime takenAt;
    bool connectionLost = false;

    static ResultsFreshness now() { return {QDateTime::currentDateTime(), false}; }
    bool operator==(const ResultsFreshness&) const = default;
};
