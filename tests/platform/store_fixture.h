#pragma once
// Shared by the settings store tests: the probe process, and a message sink
// that records.

#include "core/services.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <string>
#include <vector>

namespace pm {

struct RecordedMessages : MessageSink {
    std::vector<std::string> shown;
    void ShowMessage(const std::string& text) override { shown.push_back(text); }
};

inline QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// settings_probe with its store under `configRoot`, started, not waited for.
inline void StartProbe(QProcess& probe, const QString& configRoot, const QStringList& args) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", configRoot);
    probe.setProcessEnvironment(env);
    probe.start(QCoreApplication::applicationDirPath() + "/settings_probe", args);
}

inline QByteArray RunProbe(const QString& configRoot, const QStringList& args) {
    QProcess probe;
    StartProbe(probe, configRoot, args);
    probe.waitForFinished(120000);
    return probe.readAllStandardOutput();
}

} // namespace pm
