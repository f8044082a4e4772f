/*
 * Builds the whole version window in its constructor: a fixed frame first, then the picture, the
 * table of labels and the button as its children. After that the window just waits for its button,
 * whose click unloads it.
 */
#include "ui/frm_version.h"

#include "platform/fonts.h"
#include "platform/window_system.h"
#include "ui/design.h"
#include "ui/fit_label.h"
#include "ui/title_picture.h"
#include "ui/window_setup.h"

#include <QPushButton>

namespace pm {

namespace {

constexpr qreal kTitlePt = 20.25;
constexpr qreal kCreditPt = 14.25;

// Label3 to Label5 are one sentence broken over three rows, each starting further right than the
// last (600, 1560, 3000).
const LabelDesign kLabels[] = {
    {"Label1", "Ｐｅｌｌｉｍｏｒａｎ", TwipsBox(720, 1200, 2535, 405), kTitlePt},
    {"Label2", "Ｖｅｒ．１．０", TwipsBox(2640, 1800, 1740, 405), kTitlePt},
    {"Label3", "このプログラムは", TwipsBox(600, 2760, 2055, 285), kCreditPt},
    {"Label4", "C++20 と Qt 6", TwipsBox(1560, 3240, 2640, 285), kCreditPt},
    {"Label5", "で、作られました", TwipsBox(3000, 3720, 1995, 285), kCreditPt},
    {"Label6", "(C) 2026 Pellimoran", TwipsBox(720, 4440, 2775, 285), kCreditPt},
    {"Label7", "開発チーム", TwipsBox(3720, 4440, 630, 285), kCreditPt},
};

} // namespace

FrmVersion::FrmVersion() {
    SetUpWindow(this, QStringLiteral("frmVersion"), QStringLiteral("バージョン情報"));
    setFont(JapaneseFont(kDefaultPointSize));
    setFixedSize(TwipsSize(5775, 5835));

    // Stretched to the inside of a one-pixel border; the box keeps its
    // design size, border included.
    auto* image1 = new TitlePicture(this);
    image1->setBorder(true);
    image1->setScaledContents(true);
    image1->setGeometry(TwipsBox(120, 120, 5505, 765));

    MakeLabels(kLabels, this);

    cmdOK_ = MakeButton(QStringLiteral("cmdOK"), QStringLiteral("Ｏ．Ｋ"),
                        TwipsBox(2040, 5040, 1815, 615), this);
    // Takes the focus so that the keyboard can press it as soon as the window opens.
    cmdOK_->setFocus();
    connect(cmdOK_, &QPushButton::clicked, this, [this] { Unload(this); });

    // Comes last, when the size to be centred is already fixed.
    CenterOnScreen(this);
}

} // namespace pm
