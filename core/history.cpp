#include "core/history.h"

#include <chrono>
#include <cstdio>

namespace pm::history {

std::string IsoUtcText(std::int64_t msSinceEpoch) {
    using namespace std::chrono;
    const sys_time<milliseconds> at{milliseconds(msSinceEpoch)};
    const sys_days day = floor<days>(at); // before 1970 too
    const year_month_day date{day};
    const hh_mm_ss<milliseconds> time{at - day};
    char text[48];
    std::snprintf(
        text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
        static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
        static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
    return text;
}

} // namespace pm::history
