#pragma once
// The main of a test program with no windows, as QTEST_GUILESS_MAIN makes
// it, for the programs that start other programs (QProcess).
//
// Under Wine such a program's exit has hung, twice in about fifty runs,
// after its results were written and its application object was gone: its
// one thread left waiting in the system's process shutdown, every other
// thread already ended by it. Its outcome is known by then, so on Windows it
// ends there, without the shutdown's library cleanup; elsewhere it returns
// as any program does.

#include <QCoreApplication>
#include <QTest>

#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#endif

namespace pm::test {

inline int EndTestProgram(int status) {
#ifdef _WIN32
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
#endif
    return status;
}

} // namespace pm::test

#define PELLIMORAN_GUILESS_TEST_MAIN(TestObject)                                                   \
    int main(int argc, char** argv) {                                                              \
        QTest::Internal::callInitMain<TestObject>();                                               \
        int status = 0;                                                                            \
        {                                                                                          \
            QCoreApplication app(argc, argv);                                                      \
            app.setAttribute(Qt::AA_Use96Dpi, true);                                               \
            TestObject tc;                                                                         \
            QTEST_SET_MAIN_SOURCE_PATH                                                             \
            status = QTest::qExec(&tc, argc, argv);                                                \
        }                                                                                          \
        return pm::test::EndTestProgram(status);                                                   \
    }
