#pragma once
// Paths as the Win32 calls take them. Only for the Windows build.

#include <QString>

#include <string>

namespace pm {

// `path` made absolute and clean, with backslashes, in the form that lifts
// Windows' limit of 260 characters: "\\?\C:\..." for a drive, and
// "\\?\UNC\server\share\..." for a network share.
std::wstring Win32Path(const QString& path);

} // namespace pm
