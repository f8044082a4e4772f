#include "ui/messages.h"

#include "core/conversions.h"

namespace pm {

std::string CauseText(const StoreFailure& failure) {
    using Cause = StoreFailure::Cause;
    // There is no default label, so a compiler can warn when a cause is added to the enum without
    // a sentence here.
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
    // Leaves the switch for the sentence below, the only one that quotes systemText.
    case Cause::Unforeseen:
        break;
    }
    // The system's own words are all there is to say.
    return "予期しないエラーです（" + failure.systemText + "）。";
}

namespace {

// Digits as the windows write them in Japanese text: full-width, "１２".
std::string FullWidth(const std::string& digits) {
    std::string text;
    for (const char c : digits) {
        // The full-width digits are EF BC 90 to EF BC 99 in UTF-8, so only the last byte changes:
        // '5' becomes EF BC 95. Other characters are copied as they are.
        if (c >= '0' && c <= '9') // U+FF10 on
            text += {'\xEF', '\xBC', static_cast<char>('\x90' + (c - '0'))};
        else
            text += c;
    }
    return text;
}

} // namespace

std::string ClockModeName(ClockMode mode) { return std::string(kClock) + ClockShownWord(mode); }

std::string OfClockMode(const std::string& what, ClockMode mode) {
    switch (mode) {
    case ClockMode::Shown:
        return what;
    case ClockMode::Hidden:
        return what + "（" + ClockModeName(mode) + "）";
    }
    return what; // not reached: every mode is a case above
}

std::string BestFiveTitle(ClockMode mode) { return OfClockMode(kBestFive, mode); }

std::string BestFiveName(ClockMode mode) {
    switch (mode) {
    case ClockMode::Shown:
        return kBestFive;
    case ClockMode::Hidden:
        return ClockModeName(mode) + "の" + kBestFive;
    }
    return kBestFive; // not reached: every mode is a case above
}

std::string TargetName(std::int32_t seconds) { return FullWidth(PlainText(seconds)) + "秒"; }

std::string PlaceMessage(std::int32_t place, ClockMode mode) {
    std::string text;
    switch (mode) {
    case ClockMode::Shown:
        break;
    case ClockMode::Hidden: // the hidden clock's table is named
        text = ClockModeName(mode) + " ";
        break;
    }
    return text + PlainText(place) + "位です！";
}

std::string FailureReason(const StoreFailure& failure) {
    std::string reason = CauseText(failure);
    // A failure without a path gives the cause alone, with no empty file line after it.
    if (!failure.path.empty())
        reason += "\nファイル: " + failure.path;
    return reason;
}

std::string SaveFailedMessage(const StoreFailure& failure, ClockMode mode) {
    return BestFiveName(mode) + "を保存できませんでした。\n理由: " + FailureReason(failure);
}

std::string UnverifiedSaveMessage(const StoreFailure& failure, ClockMode mode) {
    return BestFiveName(mode) +
           "を保存しましたが、正しく保存できたかを確かめられませんでした。\n理由: " +
           FailureReason(failure);
}

std::string LoadFailedMessage(const StoreFailure& failure, ClockMode mode) {
    return BestFiveName(mode) + "を読み込めませんでした。\n理由: " + FailureReason(failure);
}

std::string HistoryFailedMessage(const StoreFailure& failure) {
    return std::string(kHistoryFailedHeading) +
           "ゲームはこのまま続けられます。\n理由: " + FailureReason(failure);
}

std::string HistoryMovedAsideMessage(const std::string& aside) {
    return std::string(kHistoryMovedAsideHeading) + "\n古い記録: " + aside;
}

Application::Words ApplicationWords() {
    return {QStringLiteral("オーバーフローしました。"),
            QStringLiteral("インデックスが有効範囲にありません。"),
            QStringLiteral("予期しないエラーが発生しました。"),
            QStringLiteral("原因不明のエラーが発生しました。"),
            QStringLiteral("エラーが発生したため、プログラムを終了します。"),
            // The file dialog's type column, in the words of Windows
            // Explorer in Japanese; Qt's translation has none of them.
            {{QStringLiteral("QAbstractFileIconProvider"),
              {{QStringLiteral("Drive"), QStringLiteral("ドライブ")},
               {QStringLiteral("File"), QStringLiteral("ファイル")},
               {QStringLiteral("File Folder"), QStringLiteral("ファイル フォルダー")},
               {QStringLiteral("Folder"), QStringLiteral("フォルダー")},
               {QStringLiteral("Alias"), QStringLiteral("エイリアス")},
               {QStringLiteral("Shortcut"), QStringLiteral("ショートカット")},
               {QStringLiteral("Unknown"), QStringLiteral("不明")}}}}};
}

std::string ExportFailedMessage(const StoreFailure& failure) {
    return "ファイルに書き出せませんでした。\n理由: " + FailureReason(failure);
}

} // namespace pm
