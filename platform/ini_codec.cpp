/*
 * Turns INI text into sections of keys and values, and back. Reading is lenient: a line that is
 * damaged, misnamed or outside a usable section is skipped and the rest still counts, so parsing
 * reports no error. Writing quotes every value and escapes what would break its line, and the
 * reader undoes those escapes, so the two must change together.
 */
#include "platform/ini_codec.h"

#include <QList>

namespace pm {

namespace {

// Undecodable bytes and control characters mark a damaged line.
bool IsText(QStringView line) {
    for (QChar c : line)
        if (c == QChar::ReplacementCharacter || (c.unicode() < 0x20 && c != u'\t') ||
            c.unicode() == 0x7f)
            return false;
    return true;
}

bool IsName(QStringView name) {
    if (name.isEmpty())
        return false;
    for (QChar c : name)
        if (!c.isLetterOrNumber() && c != u'_' && c != u'-' && c != u'.')
            return false;
    return true;
}

int HexDigit(QChar c) {
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// Escapes count only inside quotes; an unquoted value keeps its backslashes as they stand.
QString Unquote(QStringView value) {
    if (!value.startsWith(u'"'))
        return value.trimmed().toString();
    // A closing quote ends the text; without one (a cut-off file) the line does.
    qsizetype end = value.size();
    if (value.size() >= 2 && value.endsWith(u'"'))
        end = value.size() - 1;
    QString text;
    for (qsizetype i = 1; i < end; ++i) {
        QChar c = value[i];
        if (c == u'\\' && i + 1 < end) {
            c = value[++i];
            if (c == u'n')
                c = u'\n';
            else if (c == u'r')
                c = u'\r';
            else if (c == u't')
                c = u'\t';
            else if (c == u'x' && i + 2 < end && HexDigit(value[i + 1]) >= 0 &&
                     HexDigit(value[i + 2]) >= 0) {
                // With i at the x, \x1b gives 1 * 16 + 11 = 27; i then moves past both digits.
                c = QChar(HexDigit(value[i + 1]) * 16 + HexDigit(value[i + 2]));
                i += 2;
            }
        }
        text += c;
    }
    return text;
}

QString Quote(const QString& text) {
    QString quoted = QStringLiteral("\"");
    for (QChar c : text) {
        if (c == u'\\' || c == u'"')
            quoted += u'\\', quoted += c;
        else if (c == u'\n')
            quoted += QStringLiteral("\\n");
        else if (c == u'\r')
            quoted += QStringLiteral("\\r");
        else if (c == u'\t')
            quoted += QStringLiteral("\\t");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f) // keeps the file plain text
            quoted += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            quoted += c;
    }
    return quoted + u'"';
}

} // namespace

IniFile ParseIni(const QByteArray& bytes) {
    IniFile file;
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QString section;
    bool inValidSection = false; // lines before the first header belong nowhere
    for (const QString& raw : text.split(u'\n')) {
        // Also drops the \r of a CRLF ending, which IsText would take for damage.
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#') || !IsText(line))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2).trimmed();
            // Keys below a badly named header are dropped, not added to the section before it.
            inValidSection = IsName(section);
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // -1 means no '=' and 0 an empty key; a second '=' belongs to the value.
        if (eq <= 0 || !inValidSection)
            continue;
        const QString key = line.left(eq).trimmed();
        // A repeated key keeps its last value, and a header without keys leaves no section.
        if (IsName(key))
            file[section][key] = Unquote(QStringView(line).mid(eq + 1).trimmed());
    }
    return file;
}

// Names are written unescaped, so one that IsName refuses is lost when read back.
QByteArray FormatIni(const IniFile& file) {
    QString text;
    for (auto s = file.cbegin(); s != file.cend(); ++s) {
        if (!text.isEmpty())
            text += u'\n';
        text += u'[' + s.key() + QStringLiteral("]\n");
        for (auto k = s->cbegin(); k != s->cend(); ++k)
            text += k.key() + u'=' + Quote(k.value()) + u'\n';
    }
    return text.toUtf8();
}

} // namespace pm
