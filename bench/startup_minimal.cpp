// The yardstick: a minimal Qt program that shows one label in the game's font.

#include "bench/first_paint.h"

#include <QApplication>
#include <QFont>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Pellimoran"));
    label.setFont(QFont(QStringLiteral("IPAPGothic"), 9));
    bench::FirstPaint probe;
    label.installEventFilter(&probe);
    label.show();
    return app.exec();
}
