#include "platform/fonts.h"

#include <QFontDatabase>

namespace pm {

QString JapaneseFamilyAmong(const QStringList& installed) {
    // MS PGothic under either of its names; then IPAPGothic, drawn to the same
    // metrics; then the Japanese faces every Windows has, also an English one
    // without the Japanese language pack: Yu Gothic UI from Windows 10 on,
    // Meiryo UI before it.
    for (const QString& name :
         {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
          QStringLiteral("IPAPGothic"), QStringLiteral("Yu Gothic UI"),
          QStringLiteral("Meiryo UI")})
        if (installed.contains(name))
            return name;
    return QStringLiteral("IPAPGothic");
}

QString JapaneseFamily() {
    static const QString family = JapaneseFamilyAmong(QFontDatabase::families());
    return family;
}

QFont JapaneseFont(qreal pointSize, bool bold) {
    QFont font(JapaneseFamily());
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

} // namespace pm
