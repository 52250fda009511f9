#include "results_freshness.h"

namespace {
std::chrono::milliseconds& refreshSetting() {
    static std::chrono::milliseconds interval = defaultResultsRefreshInterval;
    return interval;
}
} // namespace

std::chrono::milliseconds resultsRefreshInterval() {
    return refreshSetting();
}

void setResultsRefreshInterval(std::chrono::milliseconds interval) {
    refreshSetting() = interval;
}
