#pragma once

#include <QLabel>

namespace pm {

// The title picture (`Image1`), named for screen readers. Scaled to a
// screen's pixel density it is drawn smoothly: it is lettering, not pixel art.
class TitlePicture : public QLabel {
public:
    explicit TitlePicture(QWidget* parent);

    // A one-pixel border in the text colour, inside the box, around the
    // picture.
    void setBorder(bool border);
    bool hasBorder() const { return border_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool border_ = false;
};

} // namespace pm
