/*
 * Registers a factory with Qt that wraps the history window and its two chart widgets in
 * accessible interfaces. The factory picks the role, window or chart, by the class name Qt passes
 * as the key.
 */
#include "ui/history_accessibility.h"

#include "ui/frm_history.h"
#include "ui/history_charts.h"

#include <QAccessibleWidget>

namespace pm {

namespace {

QAccessibleInterface* Create(const QString& key, QObject* object) {
    if (key == QLatin1String(FrmHistory::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    if (key == QLatin1String(ErrorHistogramView::staticMetaObject.className()) ||
        key == QLatin1String(RoundLineView::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Chart);
    return nullptr;
}

} // namespace

void InstallHistoryAccessibility() {
    // installFactory returns nothing, so the comma supplies the value, and the static runs it on
    // the first call only.
    static const bool installed = (QAccessible::installFactory(&Create), true);
    Q_UNUSED(installed);
}

} // namespace pm
