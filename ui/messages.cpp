#include "ui/messages.h"

#include "core/conversions.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

#include <cmath>

namespace pm {

std::string CauseText(const StoreFailure& failure) {
    using Cause = StoreFailure::Cause;
    switch (failure.cause) {
    case Cause::NoSpace:
        return "ディスクに空きがありません。";
    case Cause::NotAllowed:
        return "アクセスが許可されていません。";
    case Cause::FolderInPlace:
        return "ファイルの場所にフォルダーがあります。";
    case Cause::FileInPlaceOfFolder:
        return "フォルダーの場所にファイルがあります。";
    case Cause::FileTooLarge:
        return "ファイルの大きさの上限を超えます。";
    case Cause::OtherCopySaving:
        return "別に起動しているこのゲームが保存中です。";
    case Cause::InUse:
        return "ほかのプログラムがファイルを使用中です。";
    case Cause::Unreadable:
        return "ファイルを読み込めません。";
    case Cause::NotAsWritten:
        return "保存した内容を読み返せません。";
    case Cause::NoFolder:
        return "フォルダーがありません。";
    case Cause::CannotOpen:
        return "ファイルを開けません。";
    case Cause::DiskError:
        return "ディスクの読み書きに失敗しました。";
    case Cause::Damaged:
        return "ファイルが壊れていて、別の名前にして残すこともできません。";
    case Cause::NewerVersion:
        return "新しい版のプログラムが作ったファイルなので、この版では読み書きできません。";
    case Cause::NoDatabase:
        return "記録に使うデータベースの部品が入っていません。";
    case Cause::Unforeseen:
        break;
    }
    // The system's own words are all there is to say.
    return "予期しないエラーです（" + failure.systemText + "）。";
}

namespace {

// The name of the best five a message speaks of.
std::string TableName(ClockMode mode) {
    return mode == ClockMode::Hidden ? std::string(ClockModeName(mode)) + "のベスト５" : "ベスト５";
}

// Digits as the windows write them in Japanese text: full-width, "１２".
std::string FullWidth(const std::string& digits) {
    std::string text;
    for (const char c : digits) {
        if (c >= '0' && c <= '9') // U+FF10 on
            text += {'\xEF', '\xBC', static_cast<char>('\x90' + (c - '0'))};
        else
            text += c;
    }
    return text;
}

} // namespace

std::string OfClockMode(const std::string& what, ClockMode mode) {
    if (mode == ClockMode::Hidden)
        return what + "（" + ClockModeName(mode) + "）";
    return what;
}

std::string TargetName(std::int32_t seconds) { return FullWidth(PlainText(seconds)) + "秒"; }

std::string PlaceMessage(std::int32_t place, ClockMode mode) {
    return (mode == ClockMode::Hidden ? std::string(ClockModeName(mode)) + " " : "") +
           PlainText(place) + "位です！";
}

std::string FailureReason(const StoreFailure& failure) {
    std::string reason = CauseText(failure);
    if (!failure.path.empty())
        reason += "\nファイル: " + failure.path;
    return reason;
}

std::string SaveFailedMessage(const StoreFailure& failure, ClockMode mode) {
    return TableName(mode) + "を保存できませんでした。\n理由: " + FailureReason(failure);
}

std::string UnverifiedSaveMessage(const StoreFailure& failure, ClockMode mode) {
    return TableName(mode) +
           "を保存しましたが、正しく保存できたかを確かめられませんでした。\n理由: " +
           FailureReason(failure);
}

std::string LoadFailedMessage(const StoreFailure& failure, ClockMode mode) {
    return TableName(mode) + "を読み込めませんでした。\n理由: " + FailureReason(failure);
}

std::string HistoryFailedMessage(const StoreFailure& failure) {
    return std::string(kHistoryFailedHeading) +
           "ゲームはこのまま続けられます。\n理由: " + FailureReason(failure);
}

std::string HistoryMovedAsideMessage(const std::string& aside) {
    return std::string(kHistoryMovedAsideHeading) + "\n古い記録: " + aside;
}

std::string ExportFailedMessage(const StoreFailure& failure) {
    return "ファイルに書き出せませんでした。\n理由: " + FailureReason(failure);
}

namespace history_words {

namespace {
// Every target, or either clock mode.
constexpr const char* kAll = "すべて";
} // namespace

std::string TargetChoiceName(const history::TargetChoice& target) {
    return target ? TargetName(*target / 1000) : kAll;
}

const char* ClockChoiceName(const history::ClockChoice& clock) {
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
