#pragma once

#include <QApplication>
#include <QHash>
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
    // The application's own words: what the player is told of a failure,
    // and the few of Qt's that its translation lacks.
    struct Words {
        QString overflow;   // a number beyond its type's range
        QString subscript;  // an index beyond its array
        QString unexpected; // any other failure, before its own text
        QString unknown;    // a failure that tells nothing of itself
        QString ending;     // the report's heading: the program ends
        // Qt's own words that its Japanese translation lacks (the type of
        // a folder in its file dialog): by context, then by source text.
        QHash<QString, QHash<QString, QString>> qtLacking;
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

    // Answers Qt's lookups of the words its translation lacks.
    class LackingQtWords : public QTranslator {
    public:
        explicit LackingQtWords(const Words& words) : words_(words) {}
        QString translate(const char* context, const char* sourceText, const char* disambiguation,
                          int n) const override;
        bool isEmpty() const override { return words_.qtLacking.isEmpty(); }

    private:
        const Words& words_;
    };

    Words words_;
    QTranslator qtWords_;
    LackingQtWords lackingQtWords_{words_};
    FailureHandler onFailure_;
    bool failing_ = false;
};

} // namespace pm
