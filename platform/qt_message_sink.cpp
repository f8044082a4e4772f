#include "platform/qt_message_sink.h"

#include "platform/app_info.h"
#include "platform/held_keys.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace pm {

void QtMessageSink::ShowMessage(const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, kAppName, QString::fromStdString(text), QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    FitToTitle(box);
    // A key that stopped a try and is still held answers nothing here.
    HeldKeys::HushHeld();
    box.exec();
}

int TitleBarWidth(const QString& title) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const QFontMetrics metrics(font);
    // The bar is about one and a half lines of its font tall, and the icon
    // and each of three buttons take a square of its height.
    return metrics.horizontalAdvance(title) + 4 * (3 * metrics.height() / 2);
}

void FitToTitle(QMessageBox& box) {
    // The box takes the width its layout needs at the least: a row of that
    // width under the rest sets it. (The box lays itself out anew when its
    // icon or buttons change, so this comes last.)
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) {
        box.setMinimumWidth(TitleBarWidth(box.windowTitle()));
        return;
    }
    const QMargins margins = grid->contentsMargins() + box.contentsMargins();
    const int width = TitleBarWidth(box.windowTitle()) - margins.left() - margins.right();
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace pm
