#pragma once
// The settings file: "[Section]" lines, then "key=value" lines. Values are
// written in double quotes with backslash escapes, so leading spaces and any
// other text survive exactly; unquoted values are read trimmed.

#include <QByteArray>
#include <QMap>
#include <QString>

namespace pm {

using IniSection = QMap<QString, QString>;
using IniFile = QMap<QString, IniSection>;

IniFile ParseIni(const QByteArray& bytes);
QByteArray FormatIni(const IniFile& file);

} // namespace pm
