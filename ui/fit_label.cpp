#include "ui/fit_label.h"

#include "platform/fonts.h"

#include <QAccessible>
#include <QFontMetricsF>

#include <cmath>

namespace pm {

FitLabel::FitLabel(const QString& objectName, const QString& text, const QFont& font,
                   QRect designBox, Qt::Alignment alignment, QWidget* parent)
    : QLabel(parent), designFont_(font), designBox_(designBox) {
    setObjectName(objectName);
    setFont(font);
    setAlignment(alignment | Qt::AlignTop);
    setMargin(0);
    setIndent(0);
    setFittedText(text);
}

void FitLabel::setFittedText(const QString& text) {
    // QLabel tells screen readers of the new text (the clock's at most once
    // a frame); they ask for the words when they want them.
    if (fitted_ && text == this->text())
        return;
    setText(text);
    fit();
}

void FitLabel::setSpokenHeading(const QString& heading) {
    spokenHeading_ = heading;
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void FitLabel::setLeftLimit(int x) {
    leftLimit_ = x;
    fit();
}

QFont FitLabel::fontThatFits() const {
    if (!(alignment() & Qt::AlignRight))
        return designFont_;
    const int room = designBox_.right() + 1 - leftLimit_;
    QFont font = designFont_;
    // Hinting makes widths not quite proportional to the size: step down
    // from the proportional guess until the text fits.
    const auto width = [this](const QFont& f) {
        return std::ceil(QFontMetricsF(f).horizontalAdvance(text()));
    };
    const qreal natural = width(font);
    if (natural <= room)
        return font;
    qreal points = designFont_.pointSizeF() * room / natural;
    for (font.setPointSizeF(points); points > 1 && width(font) > room; font.setPointSizeF(points))
        points -= 0.25;
    return font;
}

void FitLabel::fit() {
    int top = designBox_.top();
    if (leftLimit_ >= 0) { // not for every tick of the clock, which has no limit
        const QFont fitting = fontThatFits();
        if (fitting != font())
            setFont(fitting);
        // A smaller font stands on the design font's baseline.
        top += QFontMetrics(designFont_).ascent() - fontMetrics().ascent();
    }
    const QSize size = sizeHint();
    const int left =
        (alignment() & Qt::AlignRight) ? designBox_.right() + 1 - size.width() : designBox_.left();
    // A fixed size: the label's parent has no layout to tell, so a new text
    // posts no layout request.
    setFixedSize(size);
    move(left, top);
    fitted_ = true;
}

void MakeLabels(std::span<const LabelDesign> labels, QWidget* parent) {
    for (const LabelDesign& label : labels)
        new FitLabel(QString::fromUtf8(label.objectName), QString::fromUtf8(label.text),
                     JapaneseFont(label.pointSize > 0 ? label.pointSize : kDefaultPointSize),
                     label.box, Qt::AlignLeft, parent);
}

} // namespace pm
