#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace pm {

// The labels' face: "ＭＳ Ｐゴシック" where it is installed, else IPAPGothic, a
// proportional Japanese sans-serif with the same metrics, else Windows' own
// Japanese UI face.
QString JapaneseFamily();
// The same choice among the `installed` families.
QString JapaneseFamilyAmong(const QStringList& installed);

QFont JapaneseFont(qreal pointSize, bool bold = false);

// Every window's default font: the same face at 9 pt.
inline constexpr qreal kDefaultPointSize = 9.0;

} // namespace pm
