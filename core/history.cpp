/*
 * Keeps rounds sorted by id, so that a round is found by binary search and changed in place, and
 * turns stored millisecond times into UTC text.
 */
#include "core/history.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>

namespace pm::history {

std::optional<RoundRecord> Records::PutRound(const RoundRecord& round) {
    const auto at =
        std::lower_bound(rounds.begin(), rounds.end(), round.id,
                         [](const RoundRecord& r, std::int64_t id) { return r.id < id; });
    // An equal id can only stand where lower_bound stopped; otherwise that spot, end included, is
    // where the insert keeps the ids ascending.
    if (at != rounds.end() && at->id == round.id)
        return std::exchange(*at, round);
    rounds.insert(at, round);
    return std::nullopt;
}

void Records::RemoveRound(std::int64_t id) {
    std::erase_if(rounds, [id](const RoundRecord& r) { return r.id == id; });
    std::erase_if(tries, [id](const TryRecord& t) { return t.roundId == id; });
}

std::string IsoUtcText(std::int64_t msSinceEpoch) {
    using namespace std::chrono;
    const sys_time<milliseconds> at{milliseconds(msSinceEpoch)};
    // Rounds towards the earlier day: -1 ms falls on 1969-12-31 with 23:59:59.999 left over, where
    // truncation would give day 0 and a negative time.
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
