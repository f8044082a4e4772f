// Runs a test in folders made for this run alone, and removes them after it:
//
//   run_fresh PROGRAM [ARGS...]
//
// PELLIMORAN_TEST_FOLDER (set by pellimoran_test_env) names where: each run
// makes a new folder beside it, FOLDER.XXXXXX, with config/, data/ and home/
// in it, points XDG_CONFIG_HOME, XDG_DATA_HOME and HOME there and says so in
// PELLIMORAN_TEST_HOME, so that nothing an earlier run wrote (a history grown
// over a hundred runs, a table, a lock) is read by this one, and two runs of
// the same test at once never share a file. The program's exit status is its
// own; a program killed by a signal takes this one with it by the same signal,
// once its folder is gone. Without PELLIMORAN_TEST_FOLDER (GoogleTest listing
// its tests) the program runs as it is.

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* kFolder = "PELLIMORAN_TEST_FOLDER";

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: run_fresh PROGRAM [ARGS...]\n");
        return 2;
    }
    const char* where = std::getenv(kFolder);
    if (!where || !*where) {
        execvp(argv[1], argv + 1);
        std::fprintf(stderr, "run_fresh: cannot start %s: ", argv[1]);
        std::perror(nullptr);
        return 127;
    }

    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path base(where);
    fs::create_directories(base.parent_path(), error);
    std::string made = base.string() + ".XXXXXX";
    if (!mkdtemp(made.data())) {
        std::fprintf(stderr, "run_fresh: a folder for this run beside %s: ", where);
        std::perror(nullptr);
        return 2;
    }
    const fs::path run(made);
    for (const char* sub : {"config", "data", "home"})
        if (!fs::create_directory(run / sub, error)) {
            std::fprintf(stderr, "run_fresh: %s: %s\n", (run / sub).c_str(),
                         error.message().c_str());
            fs::remove_all(run, error);
            return 2;
        }
    setenv("XDG_CONFIG_HOME", (run / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (run / "data").c_str(), 1);
    setenv("HOME", (run / "home").c_str(), 1);
    setenv("PELLIMORAN_TEST_HOME", run.c_str(), 1);

    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) {
        std::perror("run_fresh: fork");
        fs::remove_all(run, error);
        return 2;
    }
    if (child == 0) {
        execvp(argv[1], argv + 1);
        std::fprintf(stderr, "run_fresh: cannot start %s: ", argv[1]);
        std::perror(nullptr);
        _exit(127);
    }
    // CTest's interrupt reaches the test, which ends; this one waits for it.
    std::signal(SIGINT, SIG_IGN);
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) {
            std::perror("run_fresh: waitpid");
            status = 1 << 8;
            break;
        }
    if (fs::remove_all(run, error) == static_cast<std::uintmax_t>(-1)) {
        // A test that took a folder's permissions away and ended before it
        // gave them back: everything under the run's folder is its own.
        std::error_code ignored;
        fs::permissions(run, fs::perms::owner_all, fs::perm_options::add, ignored);
        for (auto i = fs::recursive_directory_iterator(run, ignored);
             i != fs::recursive_directory_iterator(); i.increment(ignored))
            if (!i->is_symlink(ignored))
                fs::permissions(i->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        error.clear();
        fs::remove_all(run, error);
    }
    if (error)
        std::fprintf(stderr, "run_fresh: %s stays: %s\n", run.c_str(), error.message().c_str());

    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return 128 + signal;
    }
    return WEXITSTATUS(status);
}
