#include "ui/frm_history.h"

#include "platform/fonts.h"
#include "platform/window_services.h"
#include "services/history.h"
#include "services/program.h"
#include "ui/history_charts.h"
#include "ui/messages.h"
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

constexpr QSize kClientSize(740, 650);
constexpr int kMargin = 12;
constexpr const char* kNone = "―";

const char* const kChoiceTexts[] = {"すべて", "１秒", "２秒", "３秒", "４秒", "５秒"};

struct ClockRow {
    const char* text;
    history::ClockChoice choice;
};
const ClockRow kClockChoices[] = {
    {"時計あり", ClockMode::Shown},
    {"時計なし", ClockMode::Hidden},
    {"すべて", std::nullopt},
};

struct FigureRow {
    const char* name;
    const char* title;
};
const FigureRow kFigures[] = {
    {"lblTries", "回数"},
    {"lblOutOfRange", "範囲外 (５秒以上)"},
    {"lblRounds", "ラウンド"},
    {"lblMeanDistance", "平均のずれ"},
    {"lblMedianDistance", "ずれの中央値"},
    {"lblTendency", "傾向"},
    {"lblSpread", "ばらつき (標準偏差)"},
    {"lblClosest", "いちばん近かった回"},
    {"lblBestRound", "最高のラウンド"},
};
enum Figure : std::size_t {
    kTries,
    kOutOfRange,
    kRounds,
    kMeanDistance,
    kMedian,
    kTendency,
    kSpread,
    kClosest,
    kBestRound
};
constexpr int kFigureTop = 66, kFigureRow = 20, kFigureTitleWidth = 128, kTableGap = 10;

// What the figures leave out, for the row that counts it: the rule as it is,
// and what it does not catch.
constexpr const char* kOutOfRangeRule =
    "目標タイムから５秒以上ずれた回は範囲外として数え、"
    "平均のずれ・中央値・傾向・ばらつき・いちばん近かった回・表・ラウンドごとのグラフには"
    "入れません。ずれの分布の両端と、ラウンドの得点には入ります。"
    "ずれが５秒より小さい回は、スタート直後に押しまちがえて止めた回でも、"
    "ほかの回と同じに数えます。";

const char* const kTableColumns[] = {"回数", "平均のずれ", "傾向", "最高点"};
constexpr int kTableRowHeight = 30;

// The widest text each column of the table can hold, with `digit` for every
// digit: counts up to the largest a history can hold, distances and
// tendencies under the 5 s of the range, totals up to three full tries.
QString WidestCell(int column, QChar digit) {
    const char* const patterns[] = {"0000000000", "0000.0", "早め 0000.0", "000000"};
    return QString::fromUtf8(patterns[column]).replace(u'0', digit);
}

QChar WidestDigit(const QFontMetrics& metrics) {
    QChar widest = u'0';
    for (char16_t d = u'1'; d <= u'9'; ++d)
        if (metrics.horizontalAdvance(QChar(d)) > metrics.horizontalAdvance(widest))
            widest = QChar(d);
    return widest;
}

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
    // The history's thread reads the digest while the window is made; what
    // it finds arrives through the event loop, after the connections below.
    History& history = program_.history();
    history.Follow(this, kShape.recentRounds);

    SetUpWindow(this, QStringLiteral("frmHistory"), QStringLiteral("成績"));
    setFont(JapaneseFont(kDefaultPointSize));
    setFixedSize(kClientSize);
    buildControls();

    connect(&history, &History::followed, this, &FrmHistory::onFollowed);
    connect(&history, &History::cleared, this, [this] { setStatus(Status::Cleared); });
    connect(&history, &History::failed, this, [this](const StoreFailure& failure) {
        setStatus(Status::Failed, QString::fromStdString(CauseText(failure)));
    });
    connect(&history, &History::exported, this,
            [this](const QString& path, const std::optional<StoreFailure>& failure) {
                if (failure) {
                    setStatus(Status::NotExported);
                    program_.messageGate().Tell(ExportFailedMessage(*failure));
                    return;
                }
                setStatus(Status::Exported, QDir::toNativeSeparators(path));
            });
    // What changed while a try was timed is shown at its stop.
    connect(&program_.messageGate(), &MessageGate::tryEnded, this, [this] {
        if (stale_)
            refresh();
    });

    setStatus(Status::Reading);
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

    grdTargets_ = new QTableWidget(5, 4, this);
    grdTargets_->setObjectName(QStringLiteral("grdTargets"));
    grdTargets_->setAccessibleName(QStringLiteral("目標タイムごとの成績"));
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
    // Each column as wide as the widest number it can hold; the table at
    // the right, the figures filling the room to its left.
    const QFontMetrics metrics(grdTargets_->font());
    const QChar digit = WidestDigit(metrics);
    const int padding =
        2 * (grdTargets_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grdTargets_) +
             1) +
        6; // and a little air beside the grid lines
    QHeaderView* columns = grdTargets_->horizontalHeader();
    QHeaderView* rows = grdTargets_->verticalHeader();
    columns->setSectionResizeMode(QHeaderView::Fixed);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(kTableRowHeight);
    int tableWidth = 2 * grdTargets_->frameWidth() + rows->sizeHint().width();
    for (int c = 0; c < 4; ++c) {
        const int width = std::max(columns->sectionSizeHint(c),
                                   metrics.horizontalAdvance(WidestCell(c, digit)) + padding);
        columns->resizeSection(c, width);
        tableWidth += width;
    }
    const int tableHeight =
        2 * grdTargets_->frameWidth() + columns->sizeHint().height() + 5 * kTableRowHeight;
    const int tableLeft = kClientSize.width() - kMargin - tableWidth;
    grdTargets_->setGeometry(tableLeft, kFigureTop, tableWidth, tableHeight);

    for (std::size_t i = 0; i < std::size(kFigures); ++i) {
        const int top = kFigureTop + kFigureRow * static_cast<int>(i);
        const int valueLeft = kMargin + kFigureTitleWidth;
        QLabel* title =
            MakeLabel(QStringLiteral("lblTitle(%1)").arg(i), QString::fromUtf8(kFigures[i].title),
                      QRect(kMargin, top, kFigureTitleWidth, kFigureRow), this);
        lblFigure_[i] =
            MakeLabel(QString::fromLatin1(kFigures[i].name), None(),
                      QRect(valueLeft, top, tableLeft - kTableGap - valueLeft, kFigureRow), this);
        if (i == kOutOfRange) {
            title->setToolTip(QString::fromUtf8(kOutOfRangeRule));
            lblFigure_[i]->setToolTip(QString::fromUtf8(kOutOfRangeRule));
            lblFigure_[i]->setAccessibleDescription(QString::fromUtf8(kOutOfRangeRule));
        }
    }

    MakeLabel(QStringLiteral("lblErrorsTitle"),
              QStringLiteral("ずれの分布 (ミリ秒、0 が目標タイム、両端はその先すべて)"),
              QRect(kMargin, 258, kClientSize.width() - 2 * kMargin, 20), this);
    picErrors_ = new ErrorHistogramView(this);
    picErrors_->setObjectName(QStringLiteral("picErrors"));
    picErrors_->setAccessibleName(QStringLiteral("ずれの分布のグラフ"));
    picErrors_->setGeometry(kMargin, 278, kClientSize.width() - 2 * kMargin, 160);

    MakeLabel(
        QStringLiteral("lblRoundsTitle"),
        QStringLiteral("ラウンドごとの平均のずれ (最近 %1 ラウンド)").arg(kShape.recentRounds),
        QRect(kMargin, 446, kClientSize.width() - 2 * kMargin, 20), this);
    picRounds_ = new RoundLineView(this);
    picRounds_->setObjectName(QStringLiteral("picRounds"));
    picRounds_->setAccessibleName(QStringLiteral("ラウンドごとの平均のずれのグラフ"));
    picRounds_->setGeometry(kMargin, 466, kClientSize.width() - 2 * kMargin, 130);

    lblStatus_ =
        MakeLabel(QStringLiteral("lblStatus"), QString(), QRect(kMargin, 608, 400, 30), this);
    lblStatus_->setWordWrap(true);
    cmdExport_ = MakeButton(QStringLiteral("cmdExport"), QStringLiteral("CSV に書き出す"),
                            QRect(420, 608, 116, 30), this);
    cmdClear_ = MakeButton(QStringLiteral("cmdClear"), QStringLiteral("記録を消す"),
                           QRect(542, 608, 90, 30), this);
    cmdClose_ = MakeButton(QStringLiteral("cmdClose"), QStringLiteral("閉じる"),
                           QRect(638, 608, 90, 30), this);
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

bool FrmHistory::isLoaded() const { return program_.history().digest() != nullptr; }

void FrmHistory::onFollowed() {
    // Whether there is anything to show, until something else is said.
    if (status_ == Status::Reading || status_ == Status::Empty) {
        const history::Digest& digest = *program_.history().digest();
        const bool empty = std::all_of(digest.tallies.begin(), digest.tallies.end(),
                                       [](const history::Tally& t) { return t.errors.empty(); });
        setStatus(empty ? Status::Empty : Status::Nothing);
    }
    changed(); // opened during a timed try, it fills in at the stop
}

// Never while a try is timed.
void FrmHistory::changed() {
    if (program_.messageGate().tryTimed()) {
        stale_ = true;
        return;
    }
    refresh();
}

void FrmHistory::refresh() {
    const history::Digest* digest = program_.history().digest();
    showFigures(history::WorkOut(digest ? *digest : history::Digest{}, target_, clock_, kShape));
}

void FrmHistory::showFigures(const history::Figures& figures) {
    stale_ = false;
    const history::Summary& s = figures.summary;
    const bool shown = isLoaded();
    auto show = [&](Figure i, const QString& text) {
        lblFigure_[i]->setText(shown ? text : None());
        lblFigure_[i]->setAccessibleName(QString::fromUtf8(kFigures[i].title) + u' ' +
                                         lblFigure_[i]->text());
    };
    show(kTries, QStringLiteral("%1 回").arg(s.tries));
    show(kOutOfRange, s.outOfRange > 0
                          ? QStringLiteral("%1 回 (平均などに数えません)").arg(s.outOfRange)
                          : QStringLiteral("0 回"));
    show(kRounds,
         s.abandonedRounds > 0
             ? QStringLiteral("%1 (途中でやめたもの %2)").arg(s.rounds).arg(s.abandonedRounds)
             : QString::number(s.rounds));
    show(kMeanDistance, MsOrNone(s.meanDistanceMs));
    show(kMedian, MsOrNone(s.medianDistanceMs));
    show(kTendency, Tendency(s.meanErrorMs));
    show(kSpread, MsOrNone(s.spreadMs));
    show(kClosest, Closest(s.closest));
    show(kBestRound, BestRound(s.bestRound));

    for (int r = 0; r < 5; ++r) {
        const history::TargetRow& row = figures.targets[static_cast<std::size_t>(r)];
        const QString texts[] = {
            QString::number(row.tries),
            row.meanDistanceMs ? QString::number(*row.meanDistanceMs, 'f', 1) : None(),
            Tendency(row.meanErrorMs, false),
            row.bestTotal ? QString::number(*row.bestTotal) : None(),
        };
        for (int c = 0; c < 4; ++c)
            grdTargets_->item(r, c)->setText(shown ? texts[c] : None());
        grdTargets_->item(r, 0)->setToolTip(
            row.outOfRange > 0 ? QStringLiteral("うち範囲外 %1 回").arg(row.outOfRange)
                               : QString());
    }

    picErrors_->setHistogram(figures.errors);
    picRounds_->setPoints(figures.rounds);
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
    setStatus(Status::Exporting);
    program_.history().ExportCsv(path);
}

void FrmHistory::clearHistory() {
    {
        const MessageGate::Open box(program_.messageGate());
        if (!dialogs_->ConfirmClear(this))
            return;
    }
    program_.history().Clear();
}

void FrmHistory::setStatus(Status status, const QString& detail) {
    status_ = status;
    QString text;
    switch (status) {
    case Status::Reading:
        text = QStringLiteral("読み込み中…");
        break;
    case Status::Empty:
        text = QStringLiteral("記録はまだありません。");
        break;
    case Status::Nothing:
        break;
    case Status::Cleared:
        text = QStringLiteral("記録を消しました。");
        break;
    case Status::Failed:
        text = QStringLiteral("記録を読み書きできません: ") + detail;
        break;
    case Status::Exporting:
        text = QStringLiteral("書き出し中…");
        break;
    case Status::Exported:
        text = QStringLiteral("書き出しました: ") + detail;
        break;
    case Status::NotExported:
        text = QStringLiteral("書き出せませんでした。");
        break;
    }
    lblStatus_->setText(text);
    lblStatus_->setAccessibleName(text);
}

} // namespace pm
