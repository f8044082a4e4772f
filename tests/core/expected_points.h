#pragma once
// The scoring rule worked out by hand, with integers alone, for tests that
// need the points of many tries: the distance from the target in hundredths
// of a second, a half rounded to the even neighbour, then 100000 less its
// cube, and nothing from 47 hundredths on.

#include <cstdint>

namespace pm::test {

inline std::int32_t ExpectedPoints(std::int64_t recordedMs, std::int64_t targetMs) {
    const std::int64_t off = recordedMs > targetMs ? recordedMs - targetMs : targetMs - recordedMs;
    std::int64_t hundredths = off / 10;
    const std::int64_t rest = off % 10;
    if (rest > 5 || (rest == 5 && hundredths % 2 == 1))
        ++hundredths;
    if (hundredths >= 47)
        return 0;
    return static_cast<std::int32_t>(100000 - hundredths * hundredths * hundredths);
}

} // namespace pm::test
