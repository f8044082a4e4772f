#include "ui/title_picture.h"

#include "ui/hairline.h"

#include <QPainter>

namespace pm {

TitlePicture::TitlePicture(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("Image1"));
    setAccessibleName(QStringLiteral("Pellimoran タイトル"));
    setPixmap(QPixmap(QStringLiteral(":/pellimoran/title.png")));
}

void TitlePicture::setBorder(bool border) {
    // The border is drawn here rather than as the frame's, which is stroked
    // and loses sides at some scales.
    border_ = border;
    const int width = border ? 1 : 0;
    setContentsMargins(width, width, width, width);
    update();
}

void TitlePicture::paintEvent(QPaintEvent* event) {
    // A stretched label already scales its picture smoothly at the screen's
    // density; at natural size it would be drawn pixel by pixel.
    if (hasScaledContents()) {
        QLabel::paintEvent(event);
    } else {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(contentsRect().topLeft(), pixmap());
    }
    if (border_) {
        QPainter painter(this);
        DrawHairlineBox(painter, rect(), palette().windowText());
    }
}

} // namespace pm
