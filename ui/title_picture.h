#pragma once

#include <QLabel>

namespace pm {

// The title picture (`Image1`), named for screen readers. Scaled to a
// screen's pixel density it is drawn smoothly: it is lettering, not pixel art.
class TitlePicture : public QLabel {
public:
    explicit TitlePicture(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace pm
