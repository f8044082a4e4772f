#pragma once

#include <QByteArray>
#include <QImage>

// The window icon: "Pelli" over "moran" in a hand-made pixel font, 16 VGA colours.
QImage makePixelIcon();

// `icon` wrapped in a Windows .ico container.
QByteArray icoFile(const QImage& icon);

// The title picture: "Pellimoran" in bevelled orange letters on a palette image.
QImage makeTitle();
