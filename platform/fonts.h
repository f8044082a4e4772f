#pragma once

#include <QFont>
#include <QString>

namespace pm {

// "ＭＳ Ｐゴシック" where it is installed, else IPAPGothic, a proportional
// Japanese sans-serif with the same metrics.
QString JapaneseFamily();

QFont JapaneseFont(qreal pointSize, bool bold = false);

// Every window's default font: the same face at 9 pt.
inline constexpr qreal kDefaultPointSize = 9.0;

} // namespace pm
