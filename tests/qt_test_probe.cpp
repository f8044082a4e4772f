// A Qt Test program that passes, skips, fails, exits or crashes as it is
// told, for the check of run_qt_test (check_run_qt_test.cmake):
//
//   qt_test_probe MODE [Qt Test's options...]
//
// MODE names what happens, in the order it happens: see kModes.

#include <QCoreApplication>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>

namespace {

class Probe : public QObject {
    Q_OBJECT

private slots:
    void passes() { QVERIFY(true); }
    void skips() { QSKIP("skipped as told"); }
    void fails() { QFAIL("failed as told"); }
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList options = QCoreApplication::arguments();
    if (options.size() < 2) {
        std::fprintf(stderr, "usage: qt_test_probe MODE [options...]\n");
        return 2;
    }
    const QString mode = options.takeAt(1);
    // One test class run with these of its functions.
    auto run = [&options](const QStringList& functions) {
        Probe probe;
        return QTest::qExec(&probe, options + functions);
    };
    const std::map<QString, std::function<int()>> kModes = {
        {"passes", [&] { return run({"passes"}); }},
        {"skips",
         [&] {
             return run({"passes", "skips"});
         }},
        {"skips-and-fails",
         [&] {
             return run({"skips", "fails"});
         }},
        // Two classes in one program, as one program may run several.
        {"skips-then-another-fails",
         [&] {
             return run({"skips"}) | run({"passes", "fails"});
         }},
        // A program that keeps the last class's result alone.
        {"fails-then-another-skips",
         [&] {
             run({"fails"});
             return run({"skips"});
         }},
        // What a sanitizer does after the totals: exit 23 (LeakSanitizer),
        // or end the program by a signal.
        {"skips-then-exits-23",
         [&] {
             run({"skips"});
             std::exit(23);
             return 0;
         }},
        // A program that ends before Qt Test runs: exits 0 with no totals
        // (under Wine, a log never written), or 77 as a wrapper does whose
        // tool is not installed.
        {"exits-0-without-totals", [] { return 0; }},
        {"absent-exits-77",
         [] {
             std::printf("skipped: the tool is not installed\n");
             return 77;
         }},
        {"skips-then-aborts",
         [&] {
             run({"skips"});
             std::abort();
             return 0;
         }},
    };
    const auto found = kModes.find(mode);
    if (found == kModes.end()) {
        std::fprintf(stderr, "qt_test_probe: no mode %s\n", qPrintable(mode));
        return 2;
    }
    return found->second();
}

#include "qt_test_probe.moc"
