#include "platform/qt_message_sink.h"

#include "platform/app_info.h"

#include <QMessageBox>

namespace pm {

void QtMessageSink::ShowMessage(const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, kAppName, QString::fromStdString(text), QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

} // namespace pm
