#pragma once
// The words of the play history window, 成績: its choices, its figures
// (each with how it is written), its table, its pictures, its status line
// and its dialogs. The names it shares with the rest of the game are in
// messages.h.

#include "core/history.h"
#include "core/history_stats.h"
#include "ui/messages.h"

#include <QDate>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pm {

// The play history window, 成績.
namespace history_words {

inline constexpr const char* kTitle = "成績";
// In place of a figure there is none of.
inline constexpr const char* kNone = "―";

// The choice of target: all of them, or one by its name (TargetName), which
// names the table's rows too.
inline constexpr const char* kTargetGroup = "目標タイム";
std::string TargetChoiceName(const history::TargetChoice& target);
// The choice of tries by the clock: one mode by its name (ClockModeName), or
// all of them.
inline constexpr const char* kClockGroup = kClock;
std::string ClockChoiceName(const history::ClockChoice& clock);

// What the figures leave out, for the row that counts it: the rule as it is,
// and what it does not catch.
inline constexpr const char* kOutOfRangeRule =
    "目標タイムから５秒以上ずれた回は範囲外として数え、"
    "平均のずれ・中央値・傾向・ばらつき・いちばん近かった回・表の平均のずれと傾向・"
    "ラウンドごとのグラフには入れません。回数 (表の回数も)・ずれの分布の両端・"
    "ラウンドの得点 (最高のラウンドと表の最高点も) には入ります。"
    "ずれが５秒より小さい回は、スタート直後に押しまちがえて止めた回でも、"
    "ほかの回と同じに数えます。";

// The table of targets: what it shows, its columns.
inline constexpr const char* kTableName = "目標タイムごとの成績";
inline constexpr const char* kTableColumns[] = {"回数", "平均のずれ", "傾向", "最高点"};
// The widest text each column can hold, each digit a 0: counts up to the
// largest a history can hold, distances and tendencies under the 5 s of the
// range, totals up to three full tries.
inline constexpr const char* kWidestCells[] = {"0000000000", "0000.0", "早め 0000.0", "000000"};

// The pictures: their titles and names.
inline constexpr const char* kErrorsTitle =
    "ずれの分布 (ミリ秒、0 が目標タイム、両端はその先すべて)";
inline constexpr const char* kErrorsName = "ずれの分布のグラフ";
QString RoundsTitle(std::size_t recentRounds);
inline constexpr const char* kRoundsName = "ラウンドごとの平均のずれのグラフ";
// What the pictures draw: in place of bars or a line, for want of tries;
// the units and the ends of their axes.
inline constexpr const char* kNoRecords = "記録がありません";
inline constexpr const char* kTriesUnit = "回";
inline constexpr const char* kMsUnit = "ミリ秒";
inline constexpr const char* kEarlyLate = "← 早め　　遅め →";
inline constexpr const char* kAtMost = "以下";
inline constexpr const char* kAtLeast = "以上";
inline constexpr const char* kOlder = "古い";
inline constexpr const char* kNewer = "新しい";
// What a screen reader hears of each picture: every bar with its count, the
// line's points oldest first.
QString HistogramText(const history::Histogram& histogram);
QString RoundLineText(const std::vector<history::RoundPoint>& points);

// The buttons.
inline constexpr const char* kExport = "CSV に書き出す";
inline constexpr const char* kClear = "記録を消す";
inline constexpr const char* kClose = "閉じる";

// A figure of the summary as the window lists it: its label's name, its
// title and how it is written; and for the one that has one, the rule it
// keeps to.
struct Figure {
    const char* name;
    const char* title;
    QString (*write)(const history::Summary& summary);
    const char* rule = nullptr;
};
// The figures, in the order the window lists them.
extern const std::array<Figure, 9> kFigures;

// Early or late, and by how much, in milliseconds with or without the unit;
// a tenth of a millisecond either way is neither.
QString Tendency(const std::optional<double>& meanError, bool withUnit = true);
// A table row's count's note of the tries out of range; empty for none.
QString OutOfRangeNote(std::int32_t outOfRange);

// The status line.
inline constexpr const char* kReading = "読み込み中…";
inline constexpr const char* kEmpty = "記録はまだありません。";
inline constexpr const char* kCleared = "記録を消しました。";
inline constexpr const char* kFailedBecause = "記録を読み書きできません: ";
inline constexpr const char* kExporting = "書き出し中…";
inline constexpr const char* kExportedTo = "書き出しました: ";
// Written to `path`, but without `tries` tries that wait to be written to
// the history: what the file lacks comes first.
QString ExportedLacking(int tries, const QString& path);
inline constexpr const char* kNotExported = "書き出せませんでした。";

// The CSV file's dialog, and the name it suggests on `date`.
inline constexpr const char* kCsvFilter = "CSV (*.csv)";
inline constexpr const char* kLookIn = "場所:";
inline constexpr const char* kFileName = "ファイル名:";
inline constexpr const char* kFileType = "種類:";
inline constexpr const char* kSave = "保存";
inline constexpr const char* kCancel = "キャンセル";
QString CsvFileName(QDate date);

// Whether to clear the whole history.
inline constexpr const char* kConfirmClear = "成績の記録をすべて消します。よろしいですか？\n"
                                             "ベスト５は消えません。";
inline constexpr const char* kYes = "はい";
inline constexpr const char* kNo = "いいえ";

} // namespace history_words

} // namespace pm
