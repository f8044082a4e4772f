#pragma once

#include <QString>

namespace pm {

inline const QString kAppName = QStringLiteral("Pellimoran");
inline const QString kAppVersion = QStringLiteral("1.00");
// The name of the desktop entry, without ".desktop"; set by CMake.
inline const QString kAppId = QStringLiteral(PELLIMORAN_APP_ID);

} // namespace pm
