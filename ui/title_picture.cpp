#include "ui/title_picture.h"

#include <QPainter>

namespace pm {

TitlePicture::TitlePicture(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("Image1"));
    setAccessibleName(QStringLiteral("Pellimoran タイトル"));
    setPixmap(QPixmap(QStringLiteral(":/pellimoran/title.png")));
}

void TitlePicture::paintEvent(QPaintEvent* event) {
    // A stretched label already scales its picture smoothly at the screen's
    // density; at natural size it would be drawn pixel by pixel.
    if (hasScaledContents()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    drawFrame(&painter);
    painter.drawPixmap(contentsRect().topLeft(), pixmap());
}

} // namespace pm
