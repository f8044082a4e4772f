#pragma once

#include <QApplication>
#include <QString>
#include <QTranslator>

#include <exception>
#include <functional>

namespace pm {

// The program's QApplication. Every event passes through notify, so a
// failure no handler caught ends up here, in the error report, and never
// unwinds into the event loop.
class Application : public QApplication {
public:
    // What the player is told of a failure, in their words.
    struct Words {
        QString overflow;   // a number beyond its type's range
        QString subscript;  // an index beyond its array
        QString unexpected; // any other failure, before its own text
        QString unknown;    // a failure that tells nothing of itself
        QString ending;     // the report's heading: the program ends
    };
    // Receives the player-facing description of the failure. The default
    // is ReportErrorAndExit.
    using FailureHandler = std::function<void(const QString& description)>;

    Application(int& argc, char** argv, Words words);

    bool notify(QObject* receiver, QEvent* event) override;

    // An empty handler is the default's.
    void setFailureHandler(FailureHandler handler) { onFailure_ = std::move(handler); }

    // What failed, in the player's words.
    QString Describe(const std::exception& error) const;
    // The error report: tells the player what failed, then ends the program
    // with a non-zero status.
    void ReportErrorAndExit(const QString& description) const;

    // Whether Qt's own words are in Japanese: its translation was found in
    // Qt's translations folder (the Windows zip's qt.conf names its own).
    bool qtSpeaksJapanese() const { return !qtWords_.isEmpty(); }

private:
    void Fail(const QString& description);

    Words words_;
    QTranslator qtWords_;
    FailureHandler onFailure_;
    bool failing_ = false;
};

} // namespace pm
