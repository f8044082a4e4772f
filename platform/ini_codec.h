#pragma once
// The settings file: "[Section]" lines, then "key=value" lines. Values are
// written in double quotes with backslash escapes, so leading spaces and any
// other text survive exactly; unquoted values are read trimmed.
//
// Reading never fails: whatever the bytes, it yields the well-formed entries
// they hold. A byte-order mark is skipped; a line with bytes that are not
// UTF-8 or with control characters is dropped; a section or key name other than
// letters, digits, '_', '-' and '.' drops its line (and a section's lines);
// a quote left open runs to the end of the line; a repeated key keeps its
// last value. So a damaged file reads as the good part of it, and the next
// write leaves a clean file.

#include <QByteArray>
#include <QMap>
#include <QString>

namespace pm {

using IniSection = QMap<QString, QString>;
using IniFile = QMap<QString, IniSection>;

IniFile ParseIni(const QByteArray& bytes);
QByteArray FormatIni(const IniFile& file);

} // namespace pm
