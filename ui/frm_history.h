#pragma once

#include "core/history.h"
#include "core/history_stats.h"
#include "core/targets.h"
#include "ui/history_words.h"

#include <QString>
#include <QWidget>

#include <array>
#include <memory>

class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace pm {

class ErrorHistogramView;
class Program;
class RoundLineView;

// The questions the history window asks; tests answer them without a dialog.
class HistoryDialogs {
public:
    virtual ~HistoryDialogs() = default;
    // Where to write the CSV file; empty when the player cancels.
    virtual QString AskCsvPath(QWidget* parent, const QString& suggested) = 0;
    // Whether to clear the whole history.
    virtual bool ConfirmClear(QWidget* parent) = 0;
};

// The play history window "成績": figures for all targets or one, of the
// tries with the clock in view, hidden or both (tries out of range counted
// apart and left out of them), a table
// per target, the spread of the errors and the distance per round as
// pictures, and the CSV export and clearing. It follows the history's
// digest through History while it is open, and only shows it.
class FrmHistory : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("accessibleRole", "Window")
public:
    explicit FrmHistory(Program& program);
    ~FrmHistory() override;

    void setDialogs(std::unique_ptr<HistoryDialogs> dialogs);

    // The target shown: none for すべて.
    history::TargetChoice target() const { return target_; }
    void setTarget(history::TargetChoice target);
    // Tries with the clock in view, hidden, or all of them (the first).
    history::ClockChoice clock() const { return clock_; }
    void setClock(history::ClockChoice clock);
    // True once the history has been read.
    bool isLoaded() const;

    // The pictures: bins of 25 ms out to ±400 ms, the last 30 rounds.
    static constexpr history::FigureShape kShape{25, 16, 30};

    // Shows `figures` as worked out from the records for the choices made.
    void showFigures(const history::Figures& figures);

signals:
    // The figures now show the records (after the read, a try, a clearing).
    void refreshed();

private:
    // The window's controls, a group at a time.
    void buildControls();
    void buildTargetChoices();
    void buildClockChoices();
    // The table of targets; returns its left edge.
    int buildTable();
    // The figures, their titles from the left margin, values up to `right`.
    void buildFigures(int right);
    void buildPictures();
    void buildButtons();
    void onFollowed();
    void changed();
    void refresh();
    void exportCsv();
    void clearHistory();
    // What the status line says.
    enum class Status {
        Reading,
        Empty,
        Nothing,
        Cleared,
        Failed,
        Exporting,
        Exported,
        ExportedLacking, // tries not yet written to the history left out
        NotExported
    };
    void setStatus(Status status, const QString& detail = {});

    Program& program_;
    std::unique_ptr<HistoryDialogs> dialogs_;
    history::TargetChoice target_;
    history::ClockChoice clock_; // either clock mode
    Status status_ = Status::Reading;
    bool stale_ = false; // changed while a try was timed

    std::array<QRadioButton*, 1 + std::size(kTargets)> optTarget_{};   // every target, then each
    std::array<QRadioButton*, std::size(kClockModes) + 1> optClock_{}; // each mode, then both
    std::array<QLabel*, std::tuple_size_v<decltype(history_words::kFigures)>> lblFigure_{};
    QTableWidget* grdTargets_ = nullptr;
    ErrorHistogramView* picErrors_ = nullptr;
    RoundLineView* picRounds_ = nullptr;
    QLabel* lblStatus_ = nullptr;
    QPushButton* cmdExport_ = nullptr;
    QPushButton* cmdClear_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
};

} // namespace pm
