#pragma once

#include <QString>

namespace pm {

inline const QString kAppName = QStringLiteral("Pellimoran");
inline const QString kAppVersion = QStringLiteral("1.00");

} // namespace pm
