#include "ui/frm_history.h"

#include "platform/fonts.h"
#include "platform/window_system.h"
#include "services/history.h"
#include "services/program.h"
#include "services/round_session.h"
#include "ui/history_charts.h"
#include "ui/history_words.h"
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
#include <array>
#include <cmath>
#include <string>

namespace pm {

namespace {

namespace words = history_words;

// The pictures and the bottom row are placed by pixel numbers that assume this size: the last
// button ends at 638 + 90 = 728 across and 608 + 30 = 638 down, which leaves the margin of 12 on
// both sides.
constexpr QSize kClientSize(740, 650);
constexpr int kMargin = 12;

// The choices of target: every target, then each of them.
constexpr auto kTargetChoices = [] {
    // Element 0 keeps its empty value, which stands for every target, so kTargets[i] is found at i
    // + 1. setTarget() and the order of the radio buttons depend on that shift.
    std::array<history::TargetChoice, 1 + std::size(kTargets)> choices{};
    std::copy(kTargets.begin(), kTargets.end(), choices.begin() + 1);
    return choices;
}();
// The choices of tries by the clock.
constexpr history::ClockChoice kClockChoices[] = {ClockMode::Shown, ClockMode::Hidden,
                                                  std::nullopt};

constexpr int kFigureTop = 66, kFigureRow = 20, kFigureTitleWidth = 128, kTableGap = 10;

constexpr int kTableRowHeight = 30;

// The widest text each column of the table can hold, with `digit` for every
// digit.
QString WidestCell(int column, QChar digit) {
    // The template marks each digit's place with a 0. With 8 as the widest digit, "100.0" would be
    // measured as "188.8".
    return QString::fromUtf8(words::kWidestCells[column]).replace(u'0', digit);
}

// In a proportional font the digits can differ in width, so measuring with 0 alone could make a
// column too narrow. On a tie the earlier digit stays.
QChar WidestDigit(const QFontMetrics& metrics) {
    QChar widest = u'0';
    for (char16_t d = u'1'; d <= u'9'; ++d)
        if (metrics.horizontalAdvance(QChar(d)) > metrics.horizontalAdvance(widest))
            widest = QChar(d);
    return widest;
}

QString Text(const char* words) { return QString::fromUtf8(words); }
QString Text(const std::string& words) { return QString::fromStdString(words); }

QString None() { return Text(words::kNone); }

QLabel* MakeLabel(const QString& name, const QString& text, QRect box, QWidget* parent,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(box);
    label->setAlignment(alignment);
    return label;
}

// The dialogs used unless setDialogs() puts others in their place. Both run an event loop of their
// own, so signals of the history can reach the window while one is open.
class QtHistoryDialogs : public HistoryDialogs {
public:
    QString AskCsvPath(QWidget* parent, const QString& suggested) override {
        // The desktop's own dialog where there is one; Qt's, in Japanese
        // where it can be, elsewhere.
        QFileDialog dialog(parent, Text(words::kExport), suggested, Text(words::kCsvFilter));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // Added when the player types a name without a suffix: "scores" becomes "scores.csv".
        dialog.setDefaultSuffix(QStringLiteral("csv"));
        dialog.setLabelText(QFileDialog::LookIn, Text(words::kLookIn));
        dialog.setLabelText(QFileDialog::FileName, Text(words::kFileName));
        dialog.setLabelText(QFileDialog::FileType, Text(words::kFileType));
        dialog.setLabelText(QFileDialog::Accept, Text(words::kSave));
        dialog.setLabelText(QFileDialog::Reject, Text(words::kCancel));
        // The empty path returned here is what exportCsv() takes as a cancel.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().constFirst();
    }

    bool ConfirmClear(QWidget* parent) override {
        QMessageBox box(QMessageBox::Question, Text(words::kClear), Text(words::kConfirmClear),
                        QMessageBox::NoButton, parent);
        QPushButton* yes = box.addButton(Text(words::kYes), QMessageBox::YesRole);
        QPushButton* no = box.addButton(Text(words::kNo), QMessageBox::NoRole);
        // No is both the default and the escape button, so neither Enter on the freshly opened box
        // nor Escape clears anything. The answer is true only when Yes itself was pressed.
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

    SetUpWindow(this, QStringLiteral("frmHistory"), Text(words::kTitle));
    setFont(JapaneseFont(kDefaultPointSize));
    setFixedSize(kClientSize);
    buildControls();

    connect(&history, &History::followed, this, &FrmHistory::onFollowed);
    connect(&history, &History::cleared, this, [this] { setStatus(Status::Cleared); });
    connect(&history, &History::failed, this, [this](const StoreFailure& failure) {
        setStatus(Status::Failed, QString::fromStdString(CauseText(failure)));
    });
    connect(
        &history, &History::exported, this,
        [this](const QString& path, const std::optional<StoreFailure>& failure, int triesLeftOut) {
            if (failure) {
                setStatus(Status::NotExported);
                program_.messageGate().Tell(ExportFailedMessage(*failure));
                return;
            }
            if (triesLeftOut > 0)
                setStatus(Status::ExportedLacking,
                          words::ExportedLacking(triesLeftOut, QDir::toNativeSeparators(path)));
            else
                setStatus(Status::Exported, QDir::toNativeSeparators(path));
        });
    // What changed while a try was timed is shown once it is over.
    auto catchUp = [this] {
        if (stale_)
            refresh();
    };
    connect(&program_.session(), &RoundSession::stopped, this, catchUp);
    connect(&program_.session(), &RoundSession::left, this, catchUp);

    setStatus(Status::Reading);
    refresh();
    CenterOnScreen(this);
}

FrmHistory::~FrmHistory() = default;

// Qt's tab order follows the order of creation, so moving these calls also changes how Tab walks
// through the window.
void FrmHistory::buildControls() {
    buildTargetChoices();
    buildClockChoices();
    // The table at the right, the figures filling the room to its left.
    const int tableLeft = buildTable();
    buildFigures(tableLeft - kTableGap);
    buildPictures();
    buildButtons();
}

void FrmHistory::buildTargetChoices() {
    // Radio buttons exclude each other among the children of one parent. The two group boxes
    // therefore keep the choice of target and the choice of clock independent.
    auto* fraTarget = new QGroupBox(Text(words::kTargetGroup), this);
    fraTarget->setObjectName(QStringLiteral("fraTarget"));
    fraTarget->setGeometry(12, 6, 372, 52);
    for (int i = 0; i < static_cast<int>(std::size(kTargetChoices)); ++i) {
        const history::TargetChoice choice = kTargetChoices[static_cast<std::size_t>(i)];
        auto* option = new QRadioButton(Text(words::TargetChoiceName(choice)), fraTarget);
        option->setObjectName(QStringLiteral("optTarget(%1)").arg(i));
        option->move(10 + 60 * i, 22);
        option->resize(option->sizeHint());
        // Checked before the signal is connected: a refresh at this point would write to figure
        // labels and a table that do not exist yet.
        option->setChecked(i == 0);
        connect(option, &QRadioButton::toggled, this, [this, choice](bool on) {
            // A new choice toggles two buttons, the old one off and the new one on. Acting on the
            // second alone works the figures out once.
            if (!on)
                return;
            target_ = choice;
            refresh();
        });
        optTarget_[static_cast<std::size_t>(i)] = option;
    }
}

// Beside the targets, the tries with the clock in view or hidden.
void FrmHistory::buildClockChoices() {
    auto* fraClock = new QGroupBox(Text(words::kClockGroup), this);
    fraClock->setObjectName(QStringLiteral("fraClock"));
    fraClock->setGeometry(392, 6, 236, 52);
    for (std::size_t i = 0; i < std::size(kClockChoices); ++i) {
        auto* option = new QRadioButton(Text(words::ClockChoiceName(kClockChoices[i])), fraClock);
        option->setObjectName(QStringLiteral("optClock(%1)").arg(i));
        option->move(10 + 78 * static_cast<int>(i), 22);
        option->resize(option->sizeHint());
        // clock_ starts empty, which equals the last choice, so the window opens with the tries of
        // both modes. As with the targets, this has to come before the connection.
        option->setChecked(kClockChoices[i] == clock_);
        connect(option, &QRadioButton::toggled, this, [this, i](bool on) {
            if (!on)
                return;
            clock_ = kClockChoices[i];
            refresh();
        });
        optClock_[i] = option;
    }
}

int FrmHistory::buildTable() {
    const int targets = static_cast<int>(std::size(kTargets));
    const int columnCount = static_cast<int>(std::size(words::kTableColumns));
    grdTargets_ = new QTableWidget(targets, columnCount, this);
    grdTargets_->setObjectName(QStringLiteral("grdTargets"));
    grdTargets_->setAccessibleName(Text(words::kTableName));
    grdTargets_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdTargets_->setSelectionMode(QAbstractItemView::NoSelection);
    // Tab reaches the table, for reading it from the keyboard, but a click does not take the focus
    // from another control.
    grdTargets_->setFocusPolicy(Qt::TabFocus);
    // With no scroll bars, whatever does not fit is cut off. The width and height worked out below
    // must therefore count the frame, both headers and every row and column.
    grdTargets_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdTargets_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int c = 0; c < columnCount; ++c)
        grdTargets_->setHorizontalHeaderItem(c,
                                             new QTableWidgetItem(Text(words::kTableColumns[c])));
    for (int r = 0; r < targets; ++r) {
        grdTargets_->setVerticalHeaderItem(
            r, new QTableWidgetItem(Text(words::TargetChoiceName(kTargets[r]))));
        for (int c = 0; c < columnCount; ++c) {
            // The table owns its items. Filling each cell here is what lets showFigures() call
            // item(r, c)->setText() without checking for null.
            auto* item = new QTableWidgetItem(None());
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grdTargets_->setItem(r, c, item);
        }
    }
    // The corner above the row headings heads them.
    grdTargets_->setCornerButtonEnabled(false);
    // The table offers no accessor for its corner button, so it is looked up by class among the
    // children.
    if (auto* corner = grdTargets_->findChild<QAbstractButton*>())
        corner->setAccessibleName(Text(words::kTargetGroup));
    // Each column as wide as the widest number it can hold.
    const QFontMetrics metrics(grdTargets_->font());
    const QChar digit = WidestDigit(metrics);
    // Qt's item delegate insets text by the focus frame margin plus one pixel on either side. With
    // a margin of 2 that makes 2 * (2 + 1) + 6 = 12 pixels.
    const int padding =
        2 * (grdTargets_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grdTargets_) +
             1) +
        6; // and a little air beside the grid lines
    QHeaderView* columns = grdTargets_->horizontalHeader();
    QHeaderView* rows = grdTargets_->verticalHeader();
    columns->setSectionResizeMode(QHeaderView::Fixed);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(kTableRowHeight);
    // The row header's width depends on its texts, so this must come after the headings are set.
    int tableWidth = 2 * grdTargets_->frameWidth() + rows->sizeHint().width();
    for (int c = 0; c < columnCount; ++c) {
        // A heading can be wider than any number beneath it, so the larger of the two widths
        // counts.
        const int width = std::max(columns->sectionSizeHint(c),
                                   metrics.horizontalAdvance(WidestCell(c, digit)) + padding);
        columns->resizeSection(c, width);
        tableWidth += width;
    }
    const int tableHeight =
        2 * grdTargets_->frameWidth() + columns->sizeHint().height() + targets * kTableRowHeight;
    // The table is anchored at the right margin, 740 - 12 = 728, and grows to the left. A table
    // 300 wide would start at 428, and the figures would then end at 418.
    const int tableLeft = kClientSize.width() - kMargin - tableWidth;
    grdTargets_->setGeometry(tableLeft, kFigureTop, tableWidth, tableHeight);
    return tableLeft;
}

void FrmHistory::buildFigures(int right) {
    for (std::size_t i = 0; i < words::kFigures.size(); ++i) {
        const words::Figure& figure = words::kFigures[i];
        const int top = kFigureTop + kFigureRow * static_cast<int>(i);
        const int valueLeft = kMargin + kFigureTitleWidth;
        QLabel* title = MakeLabel(QStringLiteral("lblTitle(%1)").arg(i), Text(figure.title),
                                  QRect(kMargin, top, kFigureTitleWidth, kFigureRow), this);
        lblFigure_[i] = MakeLabel(QString::fromLatin1(figure.name), None(),
                                  QRect(valueLeft, top, right - valueLeft, kFigureRow), this);
        if (figure.rule) {
            const QString rule = Text(figure.rule);
            title->setToolTip(rule);
            lblFigure_[i]->setToolTip(rule);
            lblFigure_[i]->setAccessibleDescription(rule);
        }
    }
}

// The heights stack without a layout: title 258 to 278, picture to 438, title 446 to 466, picture
// to 596, then the buttons at 608. Changing one height means moving everything below it.
void FrmHistory::buildPictures() {
    const int width = kClientSize.width() - 2 * kMargin;
    MakeLabel(QStringLiteral("lblErrorsTitle"), Text(words::kErrorsTitle),
              QRect(kMargin, 258, width, 20), this);
    picErrors_ = new ErrorHistogramView(this);
    picErrors_->setObjectName(QStringLiteral("picErrors"));
    picErrors_->setAccessibleName(Text(words::kErrorsName));
    picErrors_->setGeometry(kMargin, 278, width, 160);

    // The number in the title comes from kShape, so it follows when the number of rounds drawn is
    // changed.
    MakeLabel(QStringLiteral("lblRoundsTitle"), words::RoundsTitle(kShape.recentRounds),
              QRect(kMargin, 446, width, 20), this);
    picRounds_ = new RoundLineView(this);
    picRounds_->setObjectName(QStringLiteral("picRounds"));
    picRounds_->setAccessibleName(Text(words::kRoundsName));
    picRounds_->setGeometry(kMargin, 466, width, 130);
}

// The status line and the buttons, along the bottom.
void FrmHistory::buildButtons() {
    lblStatus_ =
        MakeLabel(QStringLiteral("lblStatus"), QString(), QRect(kMargin, 608, 400, 30), this);
    // The line has 400 pixels before the export button, and the cause of a failure or a path may
    // need more than one row.
    lblStatus_->setWordWrap(true);
    cmdExport_ = MakeButton(QStringLiteral("cmdExport"), Text(words::kExport),
                            QRect(420, 608, 116, 30), this);
    cmdClear_ =
        MakeButton(QStringLiteral("cmdClear"), Text(words::kClear), QRect(542, 608, 90, 30), this);
    cmdClose_ =
        MakeButton(QStringLiteral("cmdClose"), Text(words::kClose), QRect(638, 608, 90, 30), this);
    connect(cmdExport_, &QPushButton::clicked, this, &FrmHistory::exportCsv);
    connect(cmdClear_, &QPushButton::clicked, this, &FrmHistory::clearHistory);
    connect(cmdClose_, &QPushButton::clicked, this, [this] { Unload(this); });
    // With the focus here, Space pressed as the window opens closes it instead of starting an
    // export or a clearing.
    cmdClose_->setFocus();
}

// The previous object is destroyed at once, so this must not be called while one of its dialogs is
// open. Null is not allowed, as both callers use the pointer unchecked.
void FrmHistory::setDialogs(std::unique_ptr<HistoryDialogs> dialogs) {
    dialogs_ = std::move(dialogs);
}

void FrmHistory::setTarget(history::TargetChoice target) {
    // Index 0, every target, stays in force when `target` is empty or matches no entry;
    // kTargets[2] gives button 3. Asking for the choice already shown toggles nothing, so no
    // refresh follows.
    std::size_t index = 0;
    for (std::size_t i = 0; i < std::size(kTargets); ++i)
        if (target == kTargets[i])
            index = i + 1;
    optTarget_[index]->setChecked(true); // its toggled signal shows it
}

void FrmHistory::setClock(history::ClockChoice clock) {
    for (std::size_t i = 0; i < std::size(kClockChoices); ++i)
        if (kClockChoices[i] == clock)
            optClock_[i]->setChecked(true); // its toggled signal shows it
}

// The digest pointer is null until the history has been read. showFigures() uses this to tell "not
// read yet" from "read, and empty".
bool FrmHistory::isLoaded() const { return program_.history().digest() != nullptr; }

void FrmHistory::onFollowed() {
    // Whether there is anything to show, until something else is said.
    if (status_ == Status::Reading || status_ == Status::Empty) {
        // Used without a null check, so `followed` may be emitted only once a digest exists.
        const history::Digest& digest = *program_.history().digest();
        // Looks at the tallies as a whole, whatever target or clock mode is chosen: a choice
        // without tries is not an empty history.
        const bool empty = std::all_of(digest.tallies.begin(), digest.tallies.end(),
                                       [](const history::Tally& t) { return t.errors.empty(); });
        // The first recorded try turns Empty into a blank line. News such as an export's result or
        // a failure is not overwritten, because the condition above lets only Reading and Empty
        // through.
        setStatus(empty ? Status::Empty : Status::Nothing);
    }
    changed(); // opened during a timed try, it fills in at the stop
}

// Never while a try is timed.
void FrmHistory::changed() {
    if (program_.session().TryTimed()) {
        stale_ = true;
        return;
    }
    refresh();
}

void FrmHistory::refresh() {
    // The pointer is fetched anew for each refresh and never kept, so a digest replaced in the
    // meantime is not read through an old address.
    const history::Digest* digest = program_.history().digest();
    showFigures(history::WorkOut(digest ? *digest : history::Digest{}, target_, clock_, kShape));
}

void FrmHistory::showFigures(const history::Figures& figures) {
    stale_ = false;
    const history::Summary& s = figures.summary;
    const bool shown = isLoaded();
    for (std::size_t i = 0; i < words::kFigures.size(); ++i) {
        const words::Figure& figure = words::kFigures[i];
        lblFigure_[i]->setText(shown ? figure.write(s) : None());
        lblFigure_[i]->setAccessibleName(Text(figure.title) + u' ' + lblFigure_[i]->text());
    }

    for (int r = 0; r < grdTargets_->rowCount(); ++r) {
        const history::TargetRow& row = figures.targets[static_cast<std::size_t>(r)];
        const QString texts[std::size(words::kTableColumns)] = {
            QString::number(row.tries),
            row.meanDistanceMs ? QString::number(*row.meanDistanceMs, 'f', 1) : None(),
            words::Tendency(row.meanErrorMs, false),
            row.bestTotal ? QString::number(*row.bestTotal) : None(),
        };
        for (int c = 0; c < grdTargets_->columnCount(); ++c)
            grdTargets_->item(r, c)->setText(shown ? texts[c] : None());
        grdTargets_->item(r, 0)->setToolTip(words::OutOfRangeNote(row.outOfRange));
    }

    picErrors_->setHistogram(figures.errors);
    picRounds_->setPoints(figures.rounds);
    emit refreshed();
}

void FrmHistory::exportCsv() {
    const QString suggested = QDir::homePath() + u'/' + words::CsvFileName(QDate::currentDate());
    // The lambda limits the life of the gate's guard to the dialog: it is released before the
    // status changes and the export starts.
    const QString path = [&] {
        const MessageGate::Open dialog(program_.messageGate());
        return dialogs_->AskCsvPath(this, suggested);
    }();
    if (path.isEmpty())
        return;
    // Set before the request, so that the result, however soon it comes, replaces this text and
    // not the other way round.
    setStatus(Status::Exporting);
    program_.history().ExportCsv(path);
}

void FrmHistory::clearHistory() {
    {
        // The guard ends with this block, on the early return as well, so the gate is no longer
        // held when the clearing is requested.
        const MessageGate::Open box(program_.messageGate());
        if (!dialogs_->ConfirmClear(this))
            return;
    }
    // No status is set here, because the request may still fail. The `cleared` or `failed` signal
    // sets it.
    program_.history().Clear();
}

void FrmHistory::setStatus(Status status, const QString& detail) {
    status_ = status;
    QString text;
    switch (status) {
    case Status::Reading:
        text = Text(words::kReading);
        break;
    case Status::Empty:
        text = Text(words::kEmpty);
        break;
    case Status::Nothing:
        break;
    case Status::Cleared:
        text = Text(words::kCleared);
        break;
    case Status::Failed:
        text = Text(words::kFailedBecause) + detail;
        break;
    case Status::Exporting:
        text = Text(words::kExporting);
        break;
    case Status::Exported:
        text = Text(words::kExportedTo) + detail;
        break;
    case Status::ExportedLacking:
        text = detail;
        break;
    case Status::NotExported:
        text = Text(words::kNotExported);
        break;
    }
    lblStatus_->setText(text);
    lblStatus_->setAccessibleName(text);
}

} // namespace pm
