#pragma once

#include <QDateTime>

#include <chrono>

// How fresh a results list is: when the list shown was loaded, and whether
// the last try to load it again failed (the list shown is then the one of
// `takenAt`).
struct ResultsFreshness {
    QDateTime takenAt;
    bool connectionLost = false;

    static ResultsFreshness now() { return {QDateTime::currentDateTime(), false}; }
    bool operator==(const ResultsFreshness&) const = default;
};

// How often the standings and the milestones reached load again by
// themselves while shown; pages made afterwards use it.
std::chrono::milliseconds resultsRefreshInterval();
void setResultsRefreshInterval(std::chrono::milliseconds interval);
inline constexpr std::chrono::milliseconds defaultResultsRefreshInterval{30'000};
