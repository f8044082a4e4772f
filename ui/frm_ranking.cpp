#include "ui/frm_ranking.h"

#include "core/best_five.h"
#include "core/conversions.h"
#include "core/ranking_table.h"
#include "platform/fonts.h"
#include "platform/window_system.h"
#include "services/program.h"
#include "ui/design.h"
#include "ui/fit_label.h"
#include "ui/messages.h"
#include "ui/window_setup.h"

#include <QPushButton>

namespace pm {

namespace {

// The place titles and the "点" after each number.
constexpr qreal kFirstPlacePt = 27.75;
constexpr qreal kOtherPlacesPt = 12;
// The least room between a place title and its number.
constexpr int kTitleGap = 8;

// The numbers speak their place titles too.
constexpr const char* kPlaceTitles[kPlaces] = {"１位", "２位", "３位", "４位", "５位"};

const LabelDesign kFixedLabels[] = {
    {"Label6", kBestFive, TwipsBox(1320, 120, 3075, 960), 48},
    {"Label1", kPlaceTitles[0], TwipsBox(600, 1200, 930, 555), kFirstPlacePt},
    {"Label12", "点", TwipsBox(4560, 1200, 555, 555), kFirstPlacePt},
    {"Label2", kPlaceTitles[1], TwipsBox(840, 2040, 405, 240), kOtherPlacesPt},
    {"Label13", "点", TwipsBox(4800, 2040, 240, 240), kOtherPlacesPt},
    {"Label3", kPlaceTitles[2], TwipsBox(840, 2640, 405, 240), kOtherPlacesPt},
    {"Label14", "点", TwipsBox(4800, 2640, 240, 240), kOtherPlacesPt},
    {"Label4", kPlaceTitles[3], TwipsBox(840, 3240, 405, 240), kOtherPlacesPt},
    {"Label15", "点", TwipsBox(4800, 3240, 240, 240), kOtherPlacesPt},
    {"Label5", kPlaceTitles[4], TwipsBox(840, 3840, 405, 240), kOtherPlacesPt},
    {"Label16", "点", TwipsBox(4800, 3840, 240, 240), kOtherPlacesPt},
};

// Right-aligned: their right edges make one column of numbers.
constexpr QRect kRankBoxes[kPlaces] = {
    TwipsBox(2160, 1200, 1530, 555), TwipsBox(3000, 2040, 660, 240), TwipsBox(3000, 2640, 660, 240),
    TwipsBox(2880, 3240, 780, 240),  TwipsBox(2880, 3840, 780, 240),
};

// The window of each clock mode's table.
QString WindowName(ClockMode mode) {
    switch (mode) {
    case ClockMode::Shown:
        return QStringLiteral("frmRanking");
    case ClockMode::Hidden:
        return QStringLiteral("frmRankingHidden");
    }
    return {}; // not reached: every mode is a case above
}

// Whether the window names its mode above its title: the hidden clock's
// table does.
bool NamesItsMode(ClockMode mode) {
    switch (mode) {
    case ClockMode::Shown:
        return false;
    case ClockMode::Hidden:
        return true;
    }
    return false; // not reached: every mode is a case above
}

} // namespace

FrmRanking::FrmRanking(Program& program, ClockMode mode) {
    SetUpWindow(this, WindowName(mode), QString::fromStdString(BestFiveTitle(mode)));
    setFont(JapaneseFont(kDefaultPointSize));
    setFixedSize(TwipsSize(6120, 5520));

    MakeLabels(kFixedLabels, this);
    for (int i = 0; i < kPlaces; ++i) {
        lblRank_[i] = new FitLabel(QStringLiteral("lblRank(%1)").arg(i), QString(),
                                   JapaneseFont(i == 0 ? kFirstPlacePt : kOtherPlacesPt),
                                   kRankBoxes[i], Qt::AlignRight, this);
        lblRank_[i]->setSpokenHeading(QString::fromUtf8(kPlaceTitles[i]));
        // A table edited by hand may hold numbers of up to ten digits, more
        // than the row has room for beside its title.
        const auto* title = findChild<QLabel*>(QStringLiteral("Label%1").arg(i + 1));
        lblRank_[i]->setLeftLimit(title->geometry().right() + 1 + kTitleGap);
    }

    if (NamesItsMode(mode)) {
        // In the corner left of the title, which it does not reach.
        const std::string name = ClockModeName(mode);
        const LabelDesign modeName[] = {
            {"lblMode", name.c_str(), TwipsBox(120, 480, 1080, 240), kOtherPlacesPt}};
        MakeLabels(modeName, this);
        // Red as the game's target; on a dark theme's ground a lighter red,
        // which reads as well as the text beside it.
        auto* label = findChild<QLabel*>(QStringLiteral("lblMode"));
        QPalette red = label->palette();
        const bool darkGround = red.color(QPalette::Window).lightness() < 128;
        red.setColor(QPalette::WindowText, darkGround ? QColor(255, 128, 128) : QColor(255, 0, 0));
        label->setPalette(red);
    }

    cmdOK_ = MakeButton(QStringLiteral("cmdOK"), QStringLiteral("Ｏ．Ｋ！"),
                        TwipsBox(1800, 4440, 2415, 735), this);
    cmdOK_->setFocus();
    connect(cmdOK_, &QPushButton::clicked, this, [this] { Unload(this); });

    // Load: all five reads come before the first label is written.
    GameState& state = program.state();
    SettingsStore& settings = program.outside().settings;
    const auto failure = LoadRanking(state, settings, mode);
    const RankTable& rank = state.rank[mode];
    for (int i = 0; i < kPlaces; ++i)
        lblRank_[i]->setFittedText(QString::fromStdString(PlainText(rank(i))));

    CenterOnScreen(this);
    if (failure) // the window still opens, with the defaults
        program.messageGate().ShowMessage(LoadFailedMessage(*failure, mode));
}

} // namespace pm
