#include "ui/frm_history.h"

#include "platform/fonts.h"
#include "platform/history_thread.h"
#include "platform/window_services.h"
#include "ui/history.h"
#include "ui/history_accessibility.h"
#include "ui/history_charts.h"
#include "ui/messages.h"
#include "ui/program.h"
#include "ui/window_setup.h"

#include <QAbstractButton>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

namespace pm {

namespace {

constexpr QSize kClientSize(640, 650);
constexpr const char* kNone = "―";

const char* const kChoiceTexts[] = {"すべて", "１秒", "２秒", "３秒", "４秒", "５秒"};

struct ClockRow {
    const char* text;
    history::ClockChoice choice;
};
const ClockRow kClockChoices[] = {
    {"時計あり", history::ClockChoice::Shown},
    {"時計なし", history::ClockChoice::Hidden},
    {"すべて", history::ClockChoice::All},
};

struct FigureRow {
    const char* name;
    const char* title;
};
const FigureRow kFigures[] = {
    {"lblTries", "回数"},
    {"lblRounds", "ラウンド"},
    {"lblMeanDistance", "平均のずれ"},
    {"lblMedianDistance", "ずれの中央値"},
    {"lblTendency", "傾向"},
    {"lblSpread", "ばらつき (標準偏差)"},
    {"lblClosest", "いちばん近かった回"},
    {"lblBestRound", "最高のラウンド"},
};
constexpr int kFigureTop = 70, kFigureRow = 23;

const char* const kTableColumns[] = {"回数", "平均のずれ", "傾向", "最高点"};

QString None() { return QString::fromUtf8(kNone); }

QString Ms(double ms) { return QString::number(ms, 'f', 1) + QStringLiteral(" ミリ秒"); }

QString MsOrNone(const std::optional<double>& ms) { return ms ? Ms(*ms) : None(); }

// Early or late, and by how much; a tenth of a millisecond either way is
// neither.
QString Tendency(const std::optional<double>& meanError, bool withUnit = true) {
    if (!meanError)
        return None();
    const double size = std::abs(*meanError);
    if (size < 0.05)
        return QStringLiteral("かたよりなし");
    const QString amount = QString::number(size, 'f', 1);
    return (*meanError < 0 ? QStringLiteral("早め ") : QStringLiteral("遅め ")) + amount +
           (withUnit ? QStringLiteral(" ミリ秒") : QString());
}

// A stored time as the player's local date and time.
QString LocalTime(std::optional<std::int64_t> ms) {
    if (!ms)
        return None();
    return QDateTime::fromMSecsSinceEpoch(*ms, Qt::UTC)
        .toLocalTime()
        .toString(QStringLiteral("yyyy/MM/dd HH:mm"));
}

QString Closest(const std::optional<history::TryRecord>& t) {
    if (!t)
        return None();
    const QString miss = t->errorMs == 0 ? QStringLiteral("ぴったり")
                                         : QStringLiteral("%1 ミリ秒 %2")
                                               .arg(std::abs(t->errorMs))
                                               .arg(t->errorMs < 0 ? QStringLiteral("早め")
                                                                   : QStringLiteral("遅め"));
    return QStringLiteral("%1 (%2)").arg(miss, LocalTime(t->atMs));
}

QString BestRound(const std::optional<history::RoundRecord>& r) {
    if (!r)
        return None();
    return QStringLiteral("%1 点 (%2)").arg(r->total).arg(LocalTime(r->endedMs));
}

QLabel* MakeLabel(const QString& name, const QString& text, QRect box, QWidget* parent,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(box);
    label->setAlignment(alignment);
    return label;
}

class QtHistoryDialogs : public HistoryDialogs {
public:
    QString AskCsvPath(QWidget* parent, const QString& suggested) override {
        // The desktop's own dialog where there is one; Qt's, in Japanese
        // where it can be, elsewhere.
        QFileDialog dialog(parent, QStringLiteral("CSV に書き出す"), suggested,
                           QStringLiteral("CSV (*.csv)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("csv"));
        dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("場所:"));
        dialog.setLabelText(QFileDialog::FileName, QStringLiteral("ファイル名:"));
        dialog.setLabelText(QFileDialog::FileType, QStringLiteral("種類:"));
        dialog.setLabelText(QFileDialog::Accept, QStringLiteral("保存"));
        dialog.setLabelText(QFileDialog::Reject, QStringLiteral("キャンセル"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().constFirst();
    }

    bool ConfirmClear(QWidget* parent) override {
        QMessageBox box(QMessageBox::Question, QStringLiteral("記録を消す"),
                        QStringLiteral("成績の記録をすべて消します。よろしいですか？\n"
                                       "ベスト５は消えません。"),
                        QMessageBox::NoButton, parent);
        QPushButton* yes = box.addButton(QStringLiteral("はい"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("いいえ"), QMessageBox::NoRole);
        box.setDefaultButton(no);
        box.setEscapeButton(no);
        box.exec();
        return box.clickedButton() == yes;
    }
};

} // namespace

FrmHistory::FrmHistory(Program& program)
    : program_(program), dialogs_(std::make_unique<QtHistoryDialogs>()) {
    SetUpWindow(this, QStringLiteral("frmHistory"), QStringLiteral("成績"));
    InstallHistoryAccessibility();
    setFont(JapaneseFont(kDefaultPointSize));
    setFixedSize(kClientSize);
    buildControls();

    History& history = program_.history();
    HistoryThread& thread = history.thread();
    connect(&thread, &HistoryThread::loaded, this, &FrmHistory::onLoaded);
    connect(&thread, &HistoryThread::tryAdded, this, &FrmHistory::onTryAdded);
    connect(&thread, &HistoryThread::roundEnded, this, &FrmHistory::onRoundEnded);
    connect(&thread, &HistoryThread::cleared, this, [this] {
        records_ = {};
        setStatus(QStringLiteral("記録を消しました。"));
        changed();
    });
    connect(&thread, &HistoryThread::failed, this, [this](const StoreFailure& failure) {
        setStatus(QStringLiteral("記録を読み書きできません: ") +
                  QString::fromStdString(CauseText(failure)));
    });
    connect(&thread, &HistoryThread::exported, this,
            [this](const QString& path, const std::optional<StoreFailure>& failure) {
                if (failure) {
                    setStatus(QStringLiteral("書き出せませんでした。"));
                    program_.history().Tell(ExportFailedMessage(*failure));
                    return;
                }
                setStatus(QStringLiteral("書き出しました: ") + QDir::toNativeSeparators(path));
            });
    // What changed while a try was timed is shown at its stop.
    connect(&history, &History::tryRecorded, this, [this] {
        if (stale_)
            refresh();
    });

    setStatus(QStringLiteral("読み込み中…"));
    thread.Load();
    refresh();
    CenterOnScreen(this);
}

FrmHistory::~FrmHistory() = default;

void FrmHistory::buildControls() {
    auto* fraTarget = new QGroupBox(QStringLiteral("目標タイム"), this);
    fraTarget->setObjectName(QStringLiteral("fraTarget"));
    fraTarget->setGeometry(12, 6, 372, 52);
    for (int i = 0; i < 6; ++i) {
        auto* option = new QRadioButton(QString::fromUtf8(kChoiceTexts[i]), fraTarget);
        option->setObjectName(QStringLiteral("optTarget(%1)").arg(i));
        option->move(10 + 60 * i, 22);
        option->resize(option->sizeHint());
        option->setChecked(i == 0);
        connect(option, &QRadioButton::toggled, this, [this, i](bool on) {
            if (!on)
                return;
            target_ = i == 0 ? history::TargetChoice() : history::kTargets[i - 1];
            refresh();
        });
        optTarget_[static_cast<std::size_t>(i)] = option;
    }

    // Beside it, the tries with the clock in view or hidden.
    auto* fraClock = new QGroupBox(QStringLiteral("時計"), this);
    fraClock->setObjectName(QStringLiteral("fraClock"));
    fraClock->setGeometry(392, 6, 236, 52);
    for (std::size_t i = 0; i < std::size(kClockChoices); ++i) {
        auto* option = new QRadioButton(QString::fromUtf8(kClockChoices[i].text), fraClock);
        option->setObjectName(QStringLiteral("optClock(%1)").arg(i));
        option->move(10 + 78 * static_cast<int>(i), 22);
        option->resize(option->sizeHint());
        option->setChecked(kClockChoices[i].choice == clock_);
        connect(option, &QRadioButton::toggled, this, [this, i](bool on) {
            if (!on)
                return;
            clock_ = kClockChoices[i].choice;
            refresh();
        });
        optClock_[i] = option;
    }

    for (std::size_t i = 0; i < std::size(kFigures); ++i) {
        const int top = kFigureTop + kFigureRow * static_cast<int>(i);
        MakeLabel(QStringLiteral("lblTitle(%1)").arg(i), QString::fromUtf8(kFigures[i].title),
                  QRect(12, top, 124, kFigureRow), this);
        lblFigure_[i] = MakeLabel(QString::fromLatin1(kFigures[i].name), None(),
                                  QRect(136, top, 200, kFigureRow), this);
    }

    grdTargets_ = new QTableWidget(5, 4, this);
    grdTargets_->setObjectName(QStringLiteral("grdTargets"));
    grdTargets_->setAccessibleName(QStringLiteral("目標タイムごとの成績"));
    grdTargets_->setGeometry(344, 68, 284, 180);
    grdTargets_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdTargets_->setSelectionMode(QAbstractItemView::NoSelection);
    grdTargets_->setFocusPolicy(Qt::TabFocus);
    grdTargets_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdTargets_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int c = 0; c < 4; ++c)
        grdTargets_->setHorizontalHeaderItem(
            c, new QTableWidgetItem(QString::fromUtf8(kTableColumns[c])));
    for (int r = 0; r < 5; ++r) {
        grdTargets_->setVerticalHeaderItem(
            r, new QTableWidgetItem(QString::fromUtf8(kChoiceTexts[r + 1])));
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(None());
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grdTargets_->setItem(r, c, item);
        }
    }
    // The corner above the row headings heads them.
    grdTargets_->setCornerButtonEnabled(false);
    if (auto* corner = grdTargets_->findChild<QAbstractButton*>())
        corner->setAccessibleName(QStringLiteral("目標タイム"));
    grdTargets_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grdTargets_->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    MakeLabel(QStringLiteral("lblErrorsTitle"),
              QStringLiteral("ずれの分布 (ミリ秒、0 が目標タイム、両端はその先すべて)"),
              QRect(12, 258, 616, 20), this);
    picErrors_ = new ErrorHistogramView(this);
    picErrors_->setObjectName(QStringLiteral("picErrors"));
    picErrors_->setAccessibleName(QStringLiteral("ずれの分布のグラフ"));
    picErrors_->setGeometry(12, 278, 616, 160);

    MakeLabel(QStringLiteral("lblRoundsTitle"),
              QStringLiteral("ラウンドごとの平均のずれ (最近 %1 ラウンド)").arg(kRecentRounds),
              QRect(12, 446, 616, 20), this);
    picRounds_ = new RoundLineView(this);
    picRounds_->setObjectName(QStringLiteral("picRounds"));
    picRounds_->setAccessibleName(QStringLiteral("ラウンドごとの平均のずれのグラフ"));
    picRounds_->setGeometry(12, 466, 616, 130);

    lblStatus_ = MakeLabel(QStringLiteral("lblStatus"), QString(), QRect(12, 608, 300, 30), this);
    lblStatus_->setWordWrap(true);
    cmdExport_ = MakeButton(QStringLiteral("cmdExport"), QStringLiteral("CSV に書き出す"),
                            QRect(320, 608, 116, 30), this);
    cmdClear_ = MakeButton(QStringLiteral("cmdClear"), QStringLiteral("記録を消す"),
                           QRect(442, 608, 90, 30), this);
    cmdClose_ = MakeButton(QStringLiteral("cmdClose"), QStringLiteral("閉じる"),
                           QRect(538, 608, 90, 30), this);
    connect(cmdExport_, &QPushButton::clicked, this, &FrmHistory::exportCsv);
    connect(cmdClear_, &QPushButton::clicked, this, &FrmHistory::clearHistory);
    connect(cmdClose_, &QPushButton::clicked, this, [this] { Unload(this); });
    cmdClose_->setFocus();
}

void FrmHistory::setDialogs(std::unique_ptr<HistoryDialogs> dialogs) {
    dialogs_ = std::move(dialogs);
}

void FrmHistory::setTarget(history::TargetChoice target) {
    std::size_t index = 0;
    for (std::size_t i = 0; i < std::size(history::kTargets); ++i)
        if (target == history::kTargets[i])
            index = i + 1;
    optTarget_[index]->setChecked(true); // its toggled signal shows it
}

void FrmHistory::setClock(history::ClockChoice clock) {
    for (std::size_t i = 0; i < std::size(kClockChoices); ++i)
        if (kClockChoices[i].choice == clock)
            optClock_[i]->setChecked(true); // its toggled signal shows it
}

void FrmHistory::onLoaded(std::shared_ptr<const history::Records> records) {
    records_ = *records;
    loaded_ = true;
    setStatus(records_.tries.empty() ? QStringLiteral("記録はまだありません。") : QString());
    changed(); // opened during a timed try, it fills in at the stop
}

void FrmHistory::onTryAdded(const history::TryRecord& record) {
    // Before the read, the read brings it.
    if (!loaded_)
        return;
    records_.tries.push_back(record);
    if (lblStatus_->text() == QStringLiteral("記録はまだありません。"))
        setStatus(QString());
    changed();
}

void FrmHistory::onRoundEnded(const history::RoundRecord& round) {
    if (!loaded_)
        return;
    auto& rounds = records_.rounds;
    const auto found =
        std::find_if(rounds.rbegin(), rounds.rend(),
                     [&](const history::RoundRecord& r) { return r.id == round.id; });
    if (found != rounds.rend())
        *found = round;
    else
        rounds.insert(std::upper_bound(rounds.begin(), rounds.end(), round,
                                       [](const auto& a, const auto& b) { return a.id < b.id; }),
                      round);
    changed();
}

// Working out the figures takes a few milliseconds over a long history:
// never while a try is timed.
void FrmHistory::changed() {
    if (program_.history().tryTimed()) {
        stale_ = true;
        return;
    }
    refresh();
}

void FrmHistory::refresh() {
    stale_ = false;
    const history::Summary s = history::Summarise(records_, target_, clock_);
    const bool shown = loaded_;
    auto show = [&](std::size_t i, const QString& text) {
        lblFigure_[i]->setText(shown ? text : None());
        lblFigure_[i]->setAccessibleName(QString::fromUtf8(kFigures[i].title) + u' ' +
                                         lblFigure_[i]->text());
    };
    show(0, QStringLiteral("%1 回").arg(s.tries));
    show(1, s.abandonedRounds > 0
                ? QStringLiteral("%1 (途中でやめたもの %2)").arg(s.rounds).arg(s.abandonedRounds)
                : QString::number(s.rounds));
    show(2, MsOrNone(s.meanDistanceMs));
    show(3, MsOrNone(s.medianDistanceMs));
    show(4, Tendency(s.meanErrorMs));
    show(5, MsOrNone(s.spreadMs));
    show(6, Closest(s.closest));
    show(7, BestRound(s.bestRound));

    const std::vector<history::TargetRow> rows = history::PerTarget(records_, clock_);
    for (int r = 0; r < 5; ++r) {
        const history::TargetRow& row = rows[static_cast<std::size_t>(r)];
        const QString texts[] = {
            QString::number(row.tries),
            row.meanDistanceMs ? QString::number(*row.meanDistanceMs, 'f', 1) : None(),
            Tendency(row.meanErrorMs, false),
            row.bestTotal ? QString::number(*row.bestTotal) : None(),
        };
        for (int c = 0; c < 4; ++c)
            grdTargets_->item(r, c)->setText(shown ? texts[c] : None());
    }

    picErrors_->setHistogram(
        history::ErrorHistogram(records_, target_, kBinWidthMs, kBinsEachSide, clock_));
    picRounds_->setPoints(history::RecentRounds(records_, target_, kRecentRounds, clock_));
    emit refreshed();
}

void FrmHistory::exportCsv() {
    const QString suggested =
        QDir::homePath() + QStringLiteral("/成績-%1.csv")
                               .arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    const QString path = [&] {
        const MessageGate::Open dialog(program_.messageGate());
        return dialogs_->AskCsvPath(this, suggested);
    }();
    if (path.isEmpty())
        return;
    setStatus(QStringLiteral("書き出し中…"));
    program_.history().thread().ExportCsv(path);
}

void FrmHistory::clearHistory() {
    {
        const MessageGate::Open box(program_.messageGate());
        if (!dialogs_->ConfirmClear(this))
            return;
    }
    program_.history().thread().Clear();
}

void FrmHistory::setStatus(const QString& text) {
    lblStatus_->setText(text);
    lblStatus_->setAccessibleName(text);
}

} // namespace pm
