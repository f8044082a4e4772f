// Runs a Qt Test program for CTest and tells what happened:
//
//   run_qt_test PROGRAM [ARGS...]
//
// The program's output passes through as it comes. The exit status is the
// program's own, except that a program that exited 0 after Qt Test skipped
// at least one test function (QSKIP) exits 77, which CTest shows as skipped
// (SKIP_RETURN_CODE): a machine that cannot make a fault never turns a
// missing test into a passed one, and a failure, a crash or a sanitizer's
// report after the totals stays a failure. Every "Totals:" line counts: one
// program may run several test classes, and a failure in any of them is a
// failure, whatever the program returned. A program killed by a signal takes
// this one with it by the same signal. A program that exits 0 without a
// "Totals:" line ran no test, and fails; one that exits 77 without running
// Qt Test (a wrapper that found its tool not installed) is skipped.
//
// Where Qt Test writes its log to a file ("-o FILE,txt", as the Windows
// tests do under Wine, where a program without a console writes its output
// to the debugger), the file is read once the program has ended, and printed.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#else
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

constexpr int kSkipped = 77;

// The counts of Qt Test's "Totals:" lines, summed over every line.
class Totals {
public:
    // Takes the output a piece at a time; lines may span pieces.
    void Read(std::string_view text) {
        for (const char c : text) {
            if (c != '\n') {
                line_ += c;
                continue;
            }
            ReadLine();
            line_.clear();
        }
    }
    void End() {
        ReadLine();
        line_.clear();
    }

    long lines() const { return lines_; }
    long skipped() const { return skipped_; }
    long failed() const { return failed_; }

private:
    // "Totals: 3 passed, 1 failed, 2 skipped, 0 blacklisted, 12ms"
    void ReadLine() {
        std::string_view line(line_);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        constexpr std::string_view kHead = "Totals: ";
        if (!line.starts_with(kHead))
            return;
        line.remove_prefix(kHead.size());
        ++lines_;
        while (!line.empty()) {
            const std::size_t comma = line.find(", ");
            const std::string_view part = line.substr(0, comma);
            line = comma == std::string_view::npos ? std::string_view() : line.substr(comma + 2);
            const std::size_t space = part.find(' ');
            if (space == std::string_view::npos)
                continue;
            const long count = std::strtol(std::string(part.substr(0, space)).c_str(), nullptr, 10);
            const std::string_view what = part.substr(space + 1);
            if (what == "skipped")
                skipped_ += count;
            else if (what == "failed")
                failed_ += count;
        }
    }

    std::string line_;
    long lines_ = 0;
    long skipped_ = 0;
    long failed_ = 0;
};

void PassThrough(std::string_view text, Totals& totals) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    totals.Read(text);
}

// The exit status to give for a program that exited with `status`.
int Verdict(int status, const Totals& totals) {
    if (totals.failed() > 0 && (status == 0 || status == kSkipped)) {
        std::printf("run_qt_test: Qt Test reported %ld failed, the program exited %d\n",
                    totals.failed(), status);
        return 1;
    }
    if (status == 0 && totals.lines() == 0) {
        // Every Qt Test run ends with its totals: none is a test that never
        // ran (a log that was not written, a program that ended early).
        std::printf("run_qt_test: the program exited 0 with no Qt Test totals: no test ran\n");
        return 1;
    }
    if (status == 0 && totals.skipped() > 0)
        return kSkipped;
    return status;
}

// The log file named by "-o FILE,txt", or nothing.
template <typename Char>
std::basic_string<Char> LogOf(const std::vector<std::basic_string<Char>>& args) {
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        const std::basic_string<Char>& value = args[i + 1];
        const std::basic_string<Char> format{Char(','), Char('t'), Char('x'), Char('t')};
        if (args[i] == std::basic_string<Char>{Char('-'), Char('o')} &&
            value.size() > format.size() && value.ends_with(format))
            return value.substr(0, value.size() - format.size());
    }
    return {};
}

#ifdef _WIN32

// One argument as CommandLineToArgvW reads it back.
std::wstring Quoted(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return arg;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, L'\\');
    return quoted + L"\"";
}

int Run() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 2) {
        std::fprintf(stderr, "usage: run_qt_test PROGRAM [ARGS...]\n");
        return 2;
    }
    const std::vector<std::wstring> args(argv + 1, argv + argc);
    LocalFree(argv);
    const std::wstring log = LogOf(args);
    if (!log.empty())
        DeleteFileW(log.c_str()); // none left from an earlier run

    std::wstring line;
    for (const std::wstring& arg : args)
        line += (line.empty() ? L"" : L" ") + Quoted(arg);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    for (const DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE})
        if (const HANDLE h = GetStdHandle(which); h && h != INVALID_HANDLE_VALUE)
            SetHandleInformation(h, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    std::fflush(stdout);
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process)) {
        std::printf("run_qt_test: cannot start the program: error %lu\n", GetLastError());
        return 1;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    Totals totals;
    if (!log.empty()) {
        if (FILE* file = _wfopen(log.c_str(), L"rb")) {
            char buffer[16384];
            for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
                PassThrough({buffer, got}, totals);
            std::fclose(file);
        }
    }
    totals.End();
    return Verdict(static_cast<int>(code), totals);
}

#else

int Run(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: run_qt_test PROGRAM [ARGS...]\n");
        return 2;
    }
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::string log = LogOf(args);
    if (!log.empty())
        std::remove(log.c_str()); // none left from an earlier run

    int out[2];
    if (pipe(out) != 0) {
        std::perror("run_qt_test: pipe");
        return 1;
    }
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) {
        std::perror("run_qt_test: fork");
        return 1;
    }
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        execvp(argv[1], argv + 1);
        std::fprintf(stderr, "run_qt_test: cannot start %s: ", argv[1]);
        std::perror(nullptr);
        _exit(127);
    }
    close(out[1]);
    Totals totals;
    char buffer[16384];
    for (;;) {
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got > 0)
            PassThrough({buffer, static_cast<std::size_t>(got)}, totals);
        else if (got == 0 || errno != EINTR)
            break;
    }
    close(out[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) {
            std::perror("run_qt_test: waitpid");
            return 1;
        }
    if (!log.empty())
        if (FILE* file = std::fopen(log.c_str(), "rb")) {
            for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
                PassThrough({buffer, got}, totals);
            std::fclose(file);
        }
    totals.End();

    if (WIFSIGNALED(status)) {
        // Dies as the program died, without a second core file.
        const int signal = WTERMSIG(status);
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return 128 + signal;
    }
    return Verdict(WEXITSTATUS(status), totals);
}

#endif

} // namespace

int main([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
#ifdef _WIN32
    return Run();
#else
    return Run(argc, argv);
#endif
}
