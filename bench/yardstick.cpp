// The yardsticks the game's clock is measured against: a label and a 1 ms
// precise QTimer. "bare": the timer's slot does nothing, the floor of any
// clock that wakes every millisecond. "naive": every tick writes the elapsed
// time into the label, as a clock written without care would.
//
// Usage: bench_yardstick bare|naive

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QLabel>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool naive = argc > 1 && QByteArray(argv[1]) == "naive";
    QLabel label(QStringLiteral("0"));
    label.setFont(QFont(QStringLiteral("IPAPGothic"), 48));
    label.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label.setFixedSize(176, 64); // the game's clock box
    label.setWindowTitle(QString::fromLatin1(naive ? "naive" : "bare"));
    label.move(10, naive ? 110 : 10); // clear of the game's window
    label.show();

    QElapsedTimer elapsed;
    elapsed.start();
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    if (naive)
        QObject::connect(&timer, &QTimer::timeout, &label,
                         [&] { label.setText(QString::number(elapsed.elapsed())); });
    else
        QObject::connect(&timer, &QTimer::timeout, &label, [] {});
    timer.start(1);
    return app.exec();
}
