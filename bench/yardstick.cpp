// The yardsticks the game's clock is measured against: a label and a precise
// QTimer. "bare": a 1 ms timer whose slot does nothing, the floor of any
// clock that wakes every millisecond. "naive": every 1 ms tick writes the
// elapsed time into the label, as a clock written without care would.
// "paced": the same once a frame of the screen, a plain label's cost of
// showing the time as often as the game's clock does.
//
// Usage: bench_yardstick bare|naive|paced

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include <cmath>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray("bare");
    QLabel label(QStringLiteral("0"));
    label.setFont(QFont(QStringLiteral("IPAPGothic"), 48));
    label.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label.setFixedSize(176, 64); // the game's clock box
    label.setWindowTitle(QString::fromLatin1(mode));
    label.move(10, mode == "bare" ? 10 : mode == "naive" ? 110 : 210); // clear of the game's window
    label.show();

    QElapsedTimer elapsed;
    elapsed.start();
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    if (mode == "bare")
        QObject::connect(&timer, &QTimer::timeout, &label, [] {});
    else
        QObject::connect(&timer, &QTimer::timeout, &label,
                         [&] { label.setText(QString::number(elapsed.elapsed())); });
    const qreal hz = label.screen()->refreshRate() > 0 ? label.screen()->refreshRate() : 60;
    timer.start(mode == "paced" ? static_cast<int>(std::lround(1000 / hz)) : 1);
    return app.exec();
}
