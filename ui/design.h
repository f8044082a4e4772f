#pragma once
// Window layouts are designed in twips: 15 twips to the pixel at 96 dpi.

#include <QRect>
#include <QSize>

namespace pm {

constexpr int Px(int twips) { return twips / 15; }

constexpr QRect TwipsBox(int left, int top, int width, int height) {
    return QRect(Px(left), Px(top), Px(width), Px(height));
}

constexpr QSize TwipsSize(int width, int height) { return QSize(Px(width), Px(height)); }

} // namespace pm
