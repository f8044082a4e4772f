#include "ui/accessibility.h"

#include "ui/fit_label.h"

#include <QAccessibleWidget>
#include <QFrame>
#include <QMetaClassInfo>
#include <QMetaEnum>

#include <optional>

namespace pm {

namespace {

// A fitted label speaks its text, after its heading when it has one. Worked out on request from the
// text on show, so the clock's ticks cost nothing here.
class FitLabelAccessible : public QAccessibleWidget {
public:
    explicit FitLabelAccessible(FitLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        const auto* label = static_cast<const FitLabel*>(widget());
        if (!label->accessibleName().isEmpty())
            return label->accessibleName();
        // Numbers may carry a leading space for their sign.
        const QString text = label->text().trimmed();
        if (label->spokenHeading().isEmpty() || text.isEmpty())
            return label->spokenHeading().isEmpty() ? text : label->spokenHeading();
        return label->spokenHeading() + u' ' + text;
    }
};

// The score sheet's lines are separators, which screen readers pass over.
// Asked on request: a line gets its shape after it is made.
class FrameAccessible : public QAccessibleWidget {
public:
    explicit FrameAccessible(QFrame* frame) : QAccessibleWidget(frame, QAccessible::Border) {}

    QAccessible::Role role() const override {
        const QFrame::Shape shape = static_cast<const QFrame*>(widget())->frameShape();
        return shape == QFrame::HLine || shape == QFrame::VLine ? QAccessible::Separator
                                                                : QAccessibleWidget::role();
    }
};

// The role the object's class states, if it states one.
std::optional<QAccessible::Role> StatedRole(const QObject* object) {
    const QMetaObject* meta = object->metaObject();
    const int info = meta->indexOfClassInfo("accessibleRole");
    if (info < 0)
        return std::nullopt;
    const char* name = meta->classInfo(info).value();
    bool known = false;
    const int role = QMetaEnum::fromType<QAccessible::Role>().keyToValue(name, &known);
    if (!known)
        qFatal("%s states the accessible role %s, which is none", meta->className(), name);
    return static_cast<QAccessible::Role>(role);
}

QAccessibleInterface* Create(const QString& key, QObject* object) {
    // FitLabel has no meta-object of its own: it comes as a QLabel.
    if (key == QLatin1String("QLabel"))
        if (auto* label = dynamic_cast<FitLabel*>(object))
            return new FitLabelAccessible(label);
    if (key == QLatin1String("QFrame"))
        return new FrameAccessible(static_cast<QFrame*>(object));
    if (object->isWidgetType())
        if (const std::optional<QAccessible::Role> role = StatedRole(object))
            return new QAccessibleWidget(static_cast<QWidget*>(object), *role);
    return nullptr;
}

} // namespace

void InstallAccessibility() {
    static const bool installed = (QAccessible::installFactory(&Create), true);
    Q_UNUSED(installed);
}

} // namespace pm
