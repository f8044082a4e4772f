// Linked into every test program: its settings and history are never the
// player's own. CTest gives each test folders of its own and says so in
// PELLIMORAN_TEST_HOME (pellimoran_test_env, and wine_run.sh for a Wine
// prefix made for the run). A test program started by hand without it makes
// a fresh folder for this run before main and points the settings, the
// history and the home folder into it, so that a test that clears the history
// clears nothing of the player's; the folder goes when the program ends. On
// Windows the folders are the system's known ones, which no variable moves:
// there a test program started by hand refuses to run.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

constexpr const char* kMarker = "PELLIMORAN_TEST_HOME";

class TestHome {
public:
    TestHome() {
        if (std::getenv(kMarker))
            return;
#ifdef _WIN32
        std::fprintf(stderr,
                     "%s is not set: run the tests through CTest (ctest --preset windows),"
                     " which gives them a Wine prefix of their own\n",
                     kMarker);
        std::exit(2);
#else
        const char* tmp = std::getenv("TMPDIR");
        std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/pellimoran-test.XXXXXX";
        if (!mkdtemp(folder.data())) {
            std::perror("a folder for the test's settings and history");
            std::exit(2);
        }
        folder_ = folder;
        for (const char* sub : {"config", "data", "home"})
            std::filesystem::create_directory(folder_ / sub);
        setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
        setenv("HOME", (folder_ / "home").c_str(), 1);
        setenv(kMarker, folder_.c_str(), 1);
        std::fprintf(stderr, "settings and history of this run in %s\n", folder_.c_str());
#endif
    }
    ~TestHome() {
        std::error_code ignored;
        if (!folder_.empty())
            std::filesystem::remove_all(folder_, ignored);
    }
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

private:
    std::filesystem::path folder_; // made by this run, empty when CTest gave one
};

const TestHome home;

} // namespace
