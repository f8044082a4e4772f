#include "ui/frm_main.h"

#include "platform/fonts.h"
#include "platform/periodic_timer.h"
#include "platform/window_system.h"
#include "services/program.h"
#include "services/round_session.h"
#include "ui/clock_label.h"
#include "ui/design.h"
#include "ui/fit_label.h"
#include "ui/hairline.h"
#include "ui/messages.h"
#include "ui/window_setup.h"

#include <QCloseEvent>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>

namespace pm {

namespace {

// The score sheet's headings: the columns (three tries and the total) and
// the rows. The cells speak them too.
constexpr const char* kColumnTitles[] = {"１回目", "２回目", "３回目", "合計"};
constexpr const char* kTimeRowTitle = "タイム";
constexpr const char* kPointRowTitle = "得点";

// A cell of the sheet speaks as "１回目 得点 100000".
QString CellHeading(int column, const char* row) {
    return QString::fromUtf8(kColumnTitles[column - 1]) + u' ' + QString::fromUtf8(row);
}

// Rows from top to bottom.
constexpr LabelDesign kFixedLabels[] = {
    {"Label2", "目標タイム", TwipsBox(360, 240, 1425, 315), 15.75},
    {"Label4", "ミリ秒", TwipsBox(3840, 240, 690, 285), 14.25},
    {"Label8", "ミリ秒", TwipsBox(3120, 1200, 1740, 720), 36},
    {"Label1", kColumnTitles[0], TwipsBox(1200, 2880, 480, 180), 0},
    {"Label5", kColumnTitles[1], TwipsBox(2280, 2880, 480, 180), 0},
    {"Label6", kColumnTitles[2], TwipsBox(3360, 2880, 480, 180), 0},
    {"Label7", kColumnTitles[3], TwipsBox(4560, 2880, 360, 180), 0},
    {"Label12", kTimeRowTitle, TwipsBox(240, 3240, 465, 180), 0},
    {"Label3", kPointRowTitle, TwipsBox(360, 3720, 360, 180), 0},
};

constexpr QRect kPastTimeBoxes[] = {TwipsBox(1080, 3240, 780, 240), TwipsBox(2085, 3240, 780, 240),
                                    TwipsBox(3240, 3240, 780, 240)};
// The sheet's lines left of each column. From seven digits on (a try left
// running for a quarter of an hour) a time is wider than its column, and a
// try's 100000 points just reach its line: each is drawn smaller rather than
// cross the line.
constexpr int kColumnLeft[] = {840, 1920, 3000, 4080};
constexpr QRect kPointBoxes[] = {TwipsBox(1080, 3720, 660, 240), TwipsBox(2160, 3720, 660, 240),
                                 TwipsBox(3240, 3720, 780, 240), TwipsBox(4320, 3720, 780, 240)};

struct LineRow {
    const char* name;
    int x1, y1, x2, y2;
};

// The score sheet, in twips.
constexpr LineRow kLines[] = {
    {"Line6", 120, 2760, 5280, 2760},   {"Line1", 120, 3120, 5280, 3120},
    {"Line2", 120, 3600, 5280, 3600},   {"Line3", 120, 4080, 5280, 4080},
    {"Line4", 120, 2760, 120, 4080},    {"Line7", 840, 2760, 840, 4080},
    {"Line8", 1920, 2760, 1920, 4080},  {"Line9", 3000, 2760, 3000, 4080},
    {"Line10", 4080, 2760, 4080, 4080}, {"Line5", 5280, 2760, 5280, 4080},
    {"Line11", 4200, 3360, 5160, 3360},
};

} // namespace

FrmMain::FrmMain(Program& program) : program_(program), session_(program.session()) {
    SetUpWindow(this, QStringLiteral("frmMain"), QStringLiteral("Ｐｅｌｌｉｍｏｒａｎ！"));
    setFont(JapaneseFont(kDefaultPointSize));

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(TwipsSize(5460, 5505));
    setCentralWidget(client);
    buildControls(client);
    buildMenus();
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    timer1_ = new PeriodicTimer(this, program.outside().timerSource);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    connect(timer1_, &PeriodicTimer::timeout, this, &FrmMain::onTick);

    session_.Load();
    sync();
    adjustSize();
    CenterOnScreen(this);
}

void FrmMain::buildControls(QWidget* client) {
    // Lines first, so that the labels stand on top of them.
    for (const LineRow& row : kLines) {
        new Hairline(QString::fromLatin1(row.name), QPoint(Px(row.x1), Px(row.y1)),
                     QPoint(Px(row.x2), Px(row.y2)), client);
    }
    MakeLabels(kFixedLabels, client);

    lblMokuhyou_ = new FitLabel(QStringLiteral("lblMokuhyou"), QString(), JapaneseFont(26.25, true),
                                TwipsBox(2040, 120, 1545, 525), Qt::AlignRight, client);
    QPalette red = lblMokuhyou_->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    lblMokuhyou_->setPalette(red);

    lblTime_ = new ClockLabel(QStringLiteral("lblTime"), JapaneseFont(48),
                              TwipsBox(360, 1080, 2640, 960), client);
    for (int k = 1; k <= kLastTry; ++k) {
        lblPastTime_(k) =
            new FitLabel(QStringLiteral("lblPastTime(%1)").arg(k), QString(), JapaneseFont(12),
                         kPastTimeBoxes[k - 1], Qt::AlignRight, client);
        lblPastTime_(k)->setSpokenHeading(CellHeading(k, kTimeRowTitle));
        lblPastTime_(k)->setLeftLimit(Px(kColumnLeft[k - 1]) + 1);
    }
    for (int k = 1; k <= kTotalColumn; ++k) {
        lblPoint_(k) = new FitLabel(QStringLiteral("lblPoint(%1)").arg(k), QString(),
                                    JapaneseFont(12), kPointBoxes[k - 1], Qt::AlignRight, client);
        lblPoint_(k)->setSpokenHeading(CellHeading(k, kPointRowTitle));
        lblPoint_(k)->setLeftLimit(Px(kColumnLeft[k - 1]) + 1);
    }

    // The three buttons share one place; one of them is shown at a time.
    const QRect buttonBox = TwipsBox(1560, 4320, 2175, 975);
    cmdAction_ =
        MakeButton(QStringLiteral("cmdAction"), QStringLiteral("スタート！"), buttonBox, client);
    cmdStop_ = MakeButton(QStringLiteral("cmdStop"), QStringLiteral("ストップ"), buttonBox, client);
    cmdAgain_ =
        MakeButton(QStringLiteral("cmdAgain"), QStringLiteral("もう一度"), buttonBox, client);
    setTabOrder(cmdAction_, cmdStop_);
    setTabOrder(cmdStop_, cmdAgain_);

    session_.Watch(cmdAction_);
    session_.Watch(cmdStop_);
    connect(cmdAction_, &QPushButton::clicked, this, &FrmMain::start);
    connect(cmdStop_, &QPushButton::clicked, this, &FrmMain::stop);
    connect(cmdAgain_, &QPushButton::clicked, this, [this] {
        session_.Init();
        sync();
    });
}

void FrmMain::buildMenus() {
    auto addMenu = [this](QMenu* parentMenu, const char* name, const QString& title) {
        QMenu* menu = parentMenu ? parentMenu->addMenu(title) : menuBar()->addMenu(title);
        menu->setObjectName(QString::fromLatin1(name));
        return menu;
    };
    auto addItem = [this](QMenu* menu, const QString& name, const QString& text, auto handler) {
        QAction* action = menu->addAction(text);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };

    QMenu* mnuFile = addMenu(nullptr, "mnuFile", QStringLiteral("ファイル(&F)"));
    mnuStart_ = addItem(mnuFile, QStringLiteral("mnuStart"), QStringLiteral("もう一度"), [this] {
        session_.Init();
        sync();
    });
    addItem(mnuFile, QStringLiteral("mnuEnd"), QStringLiteral("おわり"), [this] { farewell(); });

    QMenu* mnuView = addMenu(nullptr, "mnuView", QStringLiteral("表示(&V)"));
    addItem(mnuView, QStringLiteral("mnuRanking"), QStringLiteral("ランキング"),
            [this] { program_.OpenRanking(ClockMode::Shown); });
    addItem(mnuView, QStringLiteral("mnuRankingHidden"),
            QString::fromStdString(OfClockMode("ランキング", ClockMode::Hidden)),
            [this] { program_.OpenRanking(ClockMode::Hidden); });
    addItem(mnuView, QStringLiteral("mnuHistory"), QStringLiteral("成績"),
            [this] { program_.OpenHistory(); });

    QMenu* mnuSystem = addMenu(nullptr, "mnuSystem", QStringLiteral("設定(&S)"));
    QMenu* mnuStopTime = addMenu(mnuSystem, "mnuStopTime", QStringLiteral("目標タイムの設定"));
    for (int n = kFirstTargetSeconds; n <= kLastTargetSeconds; ++n) {
        mnuByou_(n) = addItem(mnuStopTime, QStringLiteral("mnuByou(%1)").arg(n),
                              QString::fromStdString(TargetName(n)), [this, n] {
                                  session_.ChooseTarget(n);
                                  sync();
                              });
        mnuByou_(n)->setCheckable(true);
    }
    // Checked or not, as the round says: a click that toggles it only asks.
    mnuHideClock_ = addItem(
        mnuSystem, QStringLiteral("mnuHideClock"), QStringLiteral("時計を隠す(&H)"), [this] {
            session_.ChooseClockMode(clockHidden() ? ClockMode::Shown : ClockMode::Hidden);
            sync();
        });
    mnuHideClock_->setCheckable(true);

    QMenu* mnuHelp = addMenu(nullptr, "mnuHelp", QStringLiteral("ヘルプ(&H)"));
    addItem(mnuHelp, QStringLiteral("mnuVersion"), QStringLiteral("バージョン情報"),
            [this] { program_.OpenVersion(); });
}

void FrmMain::sync() {
    syncSheet();
    syncControls();
}

void FrmMain::syncSheet() {
    const MainDisplay& d = session_.display();
    lblMokuhyou_->setFittedText(QString::fromStdString(d.lblMokuhyou));
    lblTime_->setTextNow(d.lblTime);
    for (int k = 1; k <= kLastTry; ++k)
        lblPastTime_(k)->setFittedText(QString::fromStdString(d.lblPastTime(k)));
    for (int k = 1; k <= kTotalColumn; ++k)
        lblPoint_(k)->setFittedText(QString::fromStdString(d.lblPoint(k)));
    if (timer1_->interval() != d.timer1Interval) {
        // Nobody sees the clock between two frames of the screen, so the
        // timer wakes once a frame; the stop catches up on the rest.
        timer1_->setFrameRate(ScreenRefreshHz(this));
        timer1_->setInterval(d.timer1Interval);
    }
}

void FrmMain::syncControls() {
    const MainDisplay& d = session_.display();
    // Show the new button and give it the focus before hiding the old one,
    // so the focus is never nowhere and Space alone plays a round.
    const std::pair<QPushButton*, bool> buttons[] = {{cmdAction_, d.cmdActionVisible},
                                                     {cmdStop_, d.cmdStopVisible},
                                                     {cmdAgain_, d.cmdAgainVisible}};
    for (auto [button, visible] : buttons)
        if (visible) {
            button->setVisible(true);
            if (!button->hasFocus())
                button->setFocus();
        }
    for (auto [button, visible] : buttons)
        if (!visible)
            button->setVisible(false);

    mnuStart_->setEnabled(d.mnuStartEnabled);
    for (int n = kFirstTargetSeconds; n <= kLastTargetSeconds; ++n)
        mnuByou_(n)->setChecked(d.mnuByouChecked(n));
    mnuHideClock_->setChecked(clockHidden());
}

bool FrmMain::clockHidden() const {
    return session_.round().state().clockMode == ClockMode::Hidden;
}

void FrmMain::start() {
    session_.Start();
    sync();
}

void FrmMain::onTick() {
    session_.Tick();
    lblTime_->setPacedText(session_.display().lblTime);
}

void FrmMain::stop() {
    const StopOutcome outcome = session_.Stop();
    syncSheet();
    // At a round's end the player reads the place over the finished sheet,
    // with the table already saved and the stop button still there; the
    // window turns to the round's end when the message is closed.
    if (outcome.endedRound())
        announce(*outcome.roundEnd, outcome.clockMode);
    syncControls();
}

// Messages name the hidden clock's table when the round was played with it.
void FrmMain::announce(const MergeOutcome& roundEnd, ClockMode mode) {
    MessageSink& messages = program_.messageGate();
    if (roundEnd.place)
        messages.ShowMessage(PlaceMessage(*roundEnd.place, mode));
    if (roundEnd.failure)
        messages.ShowMessage(roundEnd.unverified ? UnverifiedSaveMessage(*roundEnd.failure, mode)
                                                 : SaveFailedMessage(*roundEnd.failure, mode));
}

// The one place a round is left as the program ends: the window hides once
// this returns, and a try it timed is over then.
void FrmMain::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        session_.End(endReason_);
}

// The window closes with the program, after the farewell.
void FrmMain::farewell() {
    endReason_ = history::AbandonReason::Ended;
    program_.messageGate().ShowMessage(kFarewellMessage);
    EndProgram();
}

} // namespace pm
