#pragma once
// Medians and percentiles for the benchmark's tables.

#include <algorithm>
#include <cmath>
#include <vector>

namespace bench {

inline double Percentile(std::vector<double> values, double p) {
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    const double rank = p / 100.0 * static_cast<double>(values.size() - 1);
    const auto lo = static_cast<std::size_t>(std::floor(rank));
    const auto hi = static_cast<std::size_t>(std::ceil(rank));
    return values[lo] + (values[hi] - values[lo]) * (rank - static_cast<double>(lo));
}

inline double Median(std::vector<double> values) { return Percentile(std::move(values), 50); }

// Signed errors, told as how far off (|e|) and to which side (the mean).
struct Spread {
    std::vector<double> magnitudes;
    double mean = NAN;
};

inline Spread SpreadOf(const std::vector<double>& errors) {
    Spread s;
    double sum = 0;
    for (double e : errors) {
        s.magnitudes.push_back(std::abs(e));
        sum += e;
    }
    if (!errors.empty())
        s.mean = sum / static_cast<double>(errors.size());
    return s;
}

} // namespace bench
