#pragma once

#include <QLabel>

#include <span>

namespace pm {

// A label that fits its size to its text and stays anchored on the side it
// aligns to: a right-aligned label keeps the right edge of its design box, a
// left-aligned one the left edge, so numbers stay in their column while they
// change length.
class FitLabel : public QLabel {
public:
    FitLabel(const QString& objectName, const QString& text, const QFont& font, QRect designBox,
             Qt::Alignment alignment, QWidget* parent);

    void setFittedText(const QString& text);

    // The leftmost pixel a right-aligned text may cover (a column's line, a
    // title beside it). A text too long for that room is drawn smaller, on
    // the same baseline; a text that fits keeps the label's own font.
    void setLeftLimit(int x);

    // What a screen reader says before the text: a cell of a table its
    // headings ("１回目 得点 100000"), a number its place ("１位 280000").
    void setSpokenHeading(const QString& heading);
    const QString& spokenHeading() const { return spokenHeading_; }

protected:
    QRect designBox() const { return designBox_; }

private:
    void fit();
    QFont fontThatFits() const;

    QFont designFont_;
    QRect designBox_;
    int leftLimit_ = -1; // none
    QString spokenHeading_;
    bool fitted_ = false;
};

// A label of a window's design whose text never changes; left-aligned.
struct LabelDesign {
    const char* objectName;
    const char* text;
    QRect box;       // pixels
    qreal pointSize; // 0: the window's default font
};

void MakeLabels(std::span<const LabelDesign> labels, QWidget* parent);

} // namespace pm
