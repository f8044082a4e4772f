#include "ui/history_words.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

#include <cmath>

namespace pm {

namespace history_words {

namespace {
// Every target, or either clock mode.
constexpr const char* kAll = "すべて";
} // namespace

std::string TargetChoiceName(const history::TargetChoice& target) {
    return target ? TargetName(*target / 1000) : kAll;
}

std::string ClockChoiceName(const history::ClockChoice& clock) {
    return clock ? ClockModeName(*clock) : kAll;
}

namespace {

QString None() { return QString::fromUtf8(kNone); }

QString Ms(double ms) { return QString::number(ms, 'f', 1) + QStringLiteral(" ミリ秒"); }

// A stored time as the player's local date and time.
QString LocalTime(std::optional<std::int64_t> ms) {
    if (!ms)
        return None();
    return QDateTime::fromMSecsSinceEpoch(*ms, QTimeZone::utc())
        .toLocalTime()
        .toString(QStringLiteral("yyyy/MM/dd HH:mm"));
}

} // namespace

QString RoundsTitle(std::size_t recentRounds) {
    return QStringLiteral("ラウンドごとの平均のずれ (最近 %1 ラウンド)").arg(recentRounds);
}

namespace {

QString Tries(std::int32_t tries) { return QStringLiteral("%1 回").arg(tries); }

QString OutOfRange(std::int32_t outOfRange) {
    return outOfRange > 0 ? QStringLiteral("%1 回 (平均などに数えません)").arg(outOfRange)
                          : QStringLiteral("0 回");
}

QString Rounds(std::int32_t rounds, std::int32_t abandoned) {
    return abandoned > 0 ? QStringLiteral("%1 (途中でやめたもの %2)").arg(rounds).arg(abandoned)
                         : QString::number(rounds);
}

QString MsOrNone(const std::optional<double>& ms) { return ms ? Ms(*ms) : None(); }

} // namespace

QString Tendency(const std::optional<double>& meanError, bool withUnit) {
    if (!meanError)
        return None();
    const double size = std::abs(*meanError);
    if (size < 0.05)
        return QStringLiteral("かたよりなし");
    const QString amount = QString::number(size, 'f', 1);
    return (*meanError < 0 ? QStringLiteral("早め ") : QStringLiteral("遅め ")) + amount +
           (withUnit ? QStringLiteral(" ミリ秒") : QString());
}

namespace {

QString Closest(const std::optional<history::TryRecord>& closest) {
    if (!closest)
        return None();
    const std::int32_t error = closest->errorMs;
    const QString miss =
        error == 0 ? QStringLiteral("ぴったり")
                   : QStringLiteral("%1 ミリ秒 %2")
                         .arg(std::abs(error))
                         .arg(error < 0 ? QStringLiteral("早め") : QStringLiteral("遅め"));
    return QStringLiteral("%1 (%2)").arg(miss, LocalTime(closest->atMs));
}

QString BestRound(const std::optional<history::RoundRecord>& best) {
    if (!best)
        return None();
    return QStringLiteral("%1 点 (%2)").arg(best->total).arg(LocalTime(best->endedMs));
}

} // namespace

const std::array<Figure, 9> kFigures = {{
    {"lblTries", "回数", [](const history::Summary& s) { return Tries(s.tries); }},
    {"lblOutOfRange", "範囲外 (５秒以上)",
     [](const history::Summary& s) { return OutOfRange(s.outOfRange); }, kOutOfRangeRule},
    {"lblRounds", "ラウンド",
     [](const history::Summary& s) { return Rounds(s.rounds, s.abandonedRounds); }},
    {"lblMeanDistance", "平均のずれ",
     [](const history::Summary& s) { return MsOrNone(s.meanDistanceMs); }},
    {"lblMedianDistance", "ずれの中央値",
     [](const history::Summary& s) { return MsOrNone(s.medianDistanceMs); }},
    {"lblTendency", "傾向", [](const history::Summary& s) { return Tendency(s.meanErrorMs); }},
    {"lblSpread", "ばらつき (標準偏差)",
     [](const history::Summary& s) { return MsOrNone(s.spreadMs); }},
    {"lblClosest", "いちばん近かった回",
     [](const history::Summary& s) { return Closest(s.closest); }},
    {"lblBestRound", "最高のラウンド",
     [](const history::Summary& s) { return BestRound(s.bestRound); }},
}};

QString OutOfRangeNote(std::int32_t outOfRange) {
    return outOfRange > 0 ? QStringLiteral("うち範囲外 %1 回").arg(outOfRange) : QString();
}

QString ExportedLacking(int tries, const QString& path) {
    return QStringLiteral("記録に書き込めていない %1 回を除いて書き出しました: %2")
        .arg(tries)
        .arg(path);
}

QString CsvFileName(QDate date) {
    return QStringLiteral("成績-%1.csv").arg(date.toString(QStringLiteral("yyyyMMdd")));
}

QString HistogramText(const history::Histogram& h) {
    QStringList parts;
    if (h.below > 0)
        parts << QStringLiteral("%1 ミリ秒以上早い: %2 回").arg(-h.Low(0) + 1).arg(h.below);
    for (std::size_t i = 0; i < h.bins.size(); ++i)
        if (h.bins[i] > 0)
            parts << QStringLiteral("%1〜%2 ミリ秒: %3 回")
                         .arg(h.Low(i))
                         .arg(h.High(i))
                         .arg(h.bins[i]);
    if (h.beyond > 0)
        parts << QStringLiteral("%1 ミリ秒以上遅い: %2 回")
                     .arg(h.High(h.bins.size() - 1) + 1)
                     .arg(h.beyond);
    if (parts.isEmpty())
        return QString::fromUtf8(kNoRecords);
    return parts.join(QStringLiteral("、"));
}

QString RoundLineText(const std::vector<history::RoundPoint>& points) {
    if (points.empty())
        return QString::fromUtf8(kNoRecords);
    QStringList values;
    for (const auto& point : points)
        values << QString::number(point.meanDistanceMs, 'f', 1);
    return QStringLiteral("最近 %1 ラウンドの平均のずれ、古い順に: %2 ミリ秒")
        .arg(points.size())
        .arg(values.join(QStringLiteral("、")));
}

} // namespace history_words

} // namespace pm
