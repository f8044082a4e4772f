#include "ui/frm_opening.h"

#include "platform/fonts.h"
#include "platform/window_system.h"
#include "services/program.h"
#include "ui/design.h"
#include "ui/title_picture.h"
#include "ui/window_setup.h"

#include <QPushButton>

namespace pm {

FrmOpening::FrmOpening(Program& program) : program_(program) {
    SetUpWindow(this, QStringLiteral("frmOpening"), QStringLiteral("Ｐｅｌｌｉｍｏｒａｎ！"));
    setFont(JapaneseFont(kDefaultPointSize));
    setFixedSize(TwipsSize(6195, 4140));

    // Natural size, no frame: the picture's transparent pixels show the
    // window's own background.
    image1_ = new TitlePicture(this);
    image1_->setFrameShape(QFrame::NoFrame);
    image1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    image1_->setGeometry(QRect(TwipsBox(480, 480, 5265, 1005).topLeft(), image1_->pixmap().size()));

    cmdStart_ = MakeButton(QStringLiteral("cmdStart"), QStringLiteral("スタート"),
                           TwipsBox(1320, 1920, 3375, 855), this);
    cmdVersion_ = MakeButton(QStringLiteral("cmdVersion"), QStringLiteral("バージョン情報"),
                             TwipsBox(1320, 2880, 3375, 855), this);
    setTabOrder(cmdStart_, cmdVersion_);
    cmdStart_->setFocus();

    connect(cmdStart_, &QPushButton::clicked, this, &FrmOpening::cmdStartClick);
    connect(cmdVersion_, &QPushButton::clicked, this, &FrmOpening::cmdVersionClick);

    CenterOnScreen(this);
}

void FrmOpening::cmdStartClick() {
    // The main window loads before this one goes, so the program always has
    // a window open.
    program_.OpenMain();
    Unload(this);
}

void FrmOpening::cmdVersionClick() { program_.OpenVersion(); }

} // namespace pm
