#include "ui/fit_label.h"

#include "platform/fonts.h"

#include <QAccessible>

namespace pm {

FitLabel::FitLabel(const QString& objectName, const QString& text, const QFont& font,
                   QRect designBox, Qt::Alignment alignment, QWidget* parent)
    : QLabel(parent), designBox_(designBox) {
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

void FitLabel::fit() {
    const QSize size = sizeHint();
    const int left =
        (alignment() & Qt::AlignRight) ? designBox_.right() + 1 - size.width() : designBox_.left();
    // A fixed size: the label's parent has no layout to tell, so a new text
    // posts no layout request.
    setFixedSize(size);
    move(left, designBox_.top());
    fitted_ = true;
}

void MakeLabels(std::span<const LabelDesign> labels, QWidget* parent) {
    for (const LabelDesign& label : labels)
        new FitLabel(QString::fromUtf8(label.objectName), QString::fromUtf8(label.text),
                     JapaneseFont(label.pointSize > 0 ? label.pointSize : kDefaultPointSize),
                     label.box, Qt::AlignLeft, parent);
}

} // namespace pm
