#include "platform/windows_paths.h"

#include <QDir>
#include <QFileInfo>

namespace pm {

std::wstring Win32Path(const QString& path) {
    // The long form is taken as it is written: no "." or "..", no slashes.
    const QString native =
        QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    QString whole;
    if (native.startsWith(QLatin1String("\\\\?\\")) || native.startsWith(QLatin1String("\\\\.\\")))
        whole = native;
    else if (native.startsWith(QLatin1String("\\\\")))
        whole = QStringLiteral("\\\\?\\UNC\\") + native.mid(2);
    else
        whole = QStringLiteral("\\\\?\\") + native;
    return whole.toStdWString();
}

} // namespace pm
