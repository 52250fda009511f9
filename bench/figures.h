// The figures of scripts/bench as rows of one markdown table: for each
// figure, the application's per-run values beside the yardstick's from the
// same runs, each as "median (min–max)", and the ratio taken run by run
// (application run i / yardstick run i).
#pragma once

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

struct Spread {
    double median = 0;
    double min = 0;
    double max = 0;
};

inline Spread spread(std::vector<double> values) {
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double middle = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {middle, values.front(), values.back()};
}

// "12.34 ms (11.90–13.02)" with `decimals` places; no unit for a ratio.
inline std::string spreadText(const Spread& s, int decimals, const char* unit = "") {
    char text[128];
    std::snprintf(text, sizeof text, "%.*f%s%s (%.*f\u2013%.*f)", decimals, s.median, *unit ? " " : "", unit, decimals,
                  s.min, decimals, s.max);
    return text;
}

// The header of a block of rows; printed once per block.
inline void printTableHeader() {
    std::printf("| figure | topout | yardstick | \u00d7 yardstick |\n|---|---|---|---|\n");
}

// One row. Both lists hold one value per run, in run order, in `unit`.
inline void printTableRow(const std::string& figure, const std::vector<double>& topout,
                          const std::vector<double>& yardstick, const char* unit, int decimals) {
    if (topout.size() != yardstick.size())
        throw std::logic_error("the figure \"" + figure + "\" has runs without a yardstick run beside them");
    std::vector<double> ratios;
    ratios.reserve(topout.size());
    for (size_t i = 0; i < topout.size(); ++i)
        ratios.push_back(topout[i] / yardstick[i]);
    std::printf("| %s | %s | %s | %s |\n", figure.c_str(), spreadText(spread(topout), decimals, unit).c_str(),
                spreadText(spread(yardstick), decimals, unit).c_str(), spreadText(spread(ratios), 2).c_str());
    std::fflush(stdout);
}

} // namespace bench
