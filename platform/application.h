#pragma once

#include <QApplication>
#include <QTranslator>

#include <exception>
#include <functional>

namespace pm {

// The program's QApplication. Every event passes through notify, so a
// failure no handler caught ends up here, in the error report, and never
// unwinds into the event loop.
class Application : public QApplication {
public:
    // Receives the player-facing description of the failure. The default
    // shows it in a message box and ends the program with exit status 1.
    using FailureHandler = std::function<void(const QString& description)>;

    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    void setFailureHandler(FailureHandler handler) { onFailure_ = std::move(handler); }

    // What failed, in Japanese.
    static QString Describe(const std::exception& error);

    // Whether Qt's own words are in Japanese: its translation was found in
    // Qt's translations folder (the Windows zip's qt.conf names its own).
    bool qtSpeaksJapanese() const { return !qtWords_.isEmpty(); }

private:
    void Fail(const QString& description);

    QTranslator qtWords_;
    FailureHandler onFailure_;
    bool failing_ = false;
};

// The error report: tells the player what failed, then ends the program with
// a non-zero status.
void ReportErrorAndExit(const QString& description);

} // namespace pm
