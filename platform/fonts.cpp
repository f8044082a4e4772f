#include "platform/fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace pm {

QString JapaneseFamily() {
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const QString& name :
             {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic")})
            if (installed.contains(name))
                return name;
        return QStringLiteral("IPAPGothic");
    }();
    return family;
}

QFont JapaneseFont(qreal pointSize, bool bold) {
    QFont font(JapaneseFamily());
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

} // namespace pm
