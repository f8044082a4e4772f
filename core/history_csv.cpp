#include "core/history_csv.h"

#include "core/clock_mode.h"

namespace pm::history {

const char* const kCsvByteOrderMark = "\xEF\xBB\xBF";
const char* const kCsvHeader =
    "日時(UTC),目標タイム(ミリ秒),タイム(ミリ秒),ずれ(ミリ秒),得点,ラウンド,回目,時計";

std::string CsvText(const Records& records) {
    std::string text = kCsvByteOrderMark;
    text += kCsvHeader;
    text += "\r\n";
    text.reserve(text.size() + records.tries.size() * 64);
    for (const TryRecord& t : records.tries) {
        text += IsoUtcText(t.atMs);
        for (const long long n :
             {static_cast<long long>(t.targetMs), static_cast<long long>(t.recordedMs),
              static_cast<long long>(t.errorMs), static_cast<long long>(t.points),
              static_cast<long long>(t.roundId), static_cast<long long>(t.numberInRound)}) {
            text += ',';
            text += std::to_string(n);
        }
        text += ',';
        text += ClockShownWord(t.clockMode);
        text += "\r\n";
    }
    return text;
}

} // namespace pm::history
