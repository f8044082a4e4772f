#include "ini_codec.h"

#include <QList>

namespace pm {

namespace {

QString Unquote(QStringView value) {
    if (value.size() < 2 || !value.startsWith(u'"') || !value.endsWith(u'"'))
        return value.trimmed().toString();
    QString text;
    for (qsizetype i = 1; i + 1 < value.size(); ++i) {
        QChar c = value[i];
        if (c == u'\\' && i + 2 < value.size()) {
            c = value[++i];
            if (c == u'n')
                c = u'\n';
            else if (c == u'r')
                c = u'\r';
            else if (c == u't')
                c = u'\t';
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
        else
            quoted += c;
    }
    return quoted + u'"';
}

} // namespace

IniFile ParseIni(const QByteArray& bytes) {
    IniFile file;
    QString section;
    for (const QString& raw : QString::fromUtf8(bytes).split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        file[section][line.left(eq).trimmed()] = Unquote(QStringView(line).mid(eq + 1).trimmed());
    }
    return file;
}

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
