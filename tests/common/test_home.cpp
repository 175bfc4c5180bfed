/*
 * Gives a test program a throwaway home and a time limit for each test. useOwnHome makes a
 * temporary folder, points HOME and the XDG variables into it and registers its removal at exit,
 * so it has to run before anything reads those variables. limitEachTest starts a detached thread
 * and a gtest listener that share one Running under its mutex: the listener records which test
 * runs and since when, the thread ends the process once that takes too long.
 */
#include "common/test_home.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace ovax::testing {
namespace {

namespace fs = std::filesystem;

std::string& madeHome() {
    static std::string home;
    return home;
}

void removeMadeHome() {
    std::error_code ignored;
    // A test that chmods or chowns its files leaves them removable by the owner of the home.
    fs::remove_all(madeHome(), ignored);
}

void point(const char* variable, const std::string& folder, fs::perms perms = fs::perms::owner_all) {
    fs::create_directories(folder);
    fs::permissions(folder, perms);
    ::setenv(variable, folder.c_str(), 1);
}

}  // namespace

void useOwnHome() {
    if (!madeHome().empty()) {
        return;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ovax-test-home-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("cannot make a home for the tests");
        std::exit(2);
    }
    madeHome() = pattern;
    // madeHome()'s static string was constructed before this registration, so it is destroyed only
    // after removeMadeHome has run.
    std::atexit(removeMadeHome);
    ::setenv("HOME", pattern.c_str(), 1);
    point("XDG_CONFIG_HOME", pattern + "/.config");
    point("XDG_DATA_HOME", pattern + "/.local/share");
    point("XDG_CACHE_HOME", pattern + "/.cache");
    point("XDG_STATE_HOME", pattern + "/.local/state");
    const char* keep = std::getenv("OVAX_TEST_KEEP_RUNTIME_DIR");
    // Only the exact value "1" together with a set XDG_RUNTIME_DIR keeps the launcher's folder;
    // "yes", for example, still moves it.
    if (!(keep && std::string(keep) == "1" && std::getenv("XDG_RUNTIME_DIR"))) {
        point("XDG_RUNTIME_DIR", pattern + "/runtime");
    }
}

namespace {

// What the watching thread reads; never destroyed, as the thread runs until the program
// ends, after gtest has deleted its listeners.
struct Running {
    std::mutex mutex;
    std::string name;
    std::chrono::steady_clock::time_point started;
    bool running = false;
};

void watch(Running* test, int limitSeconds) {
    for (;;) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        std::lock_guard lock(test->mutex);
        // Looked at once a second, so a limit of 240 s strikes up to about a second late.
        if (test->running &&
            std::chrono::steady_clock::now() - test->started > std::chrono::seconds(limitSeconds)) {
            std::fprintf(stderr,
                         "\n%s has run for more than %d s: stopped. A wait without a deadline, "
                         "or a dialog nobody answers?\n",
                         test->name.c_str(), limitSeconds);
            std::fflush(stderr);
            // _Exit runs no atexit handlers or static destructors, which the stuck test could
            // block; removeMadeHome is skipped too, so the temporary home stays on disk.
            std::_Exit(124);
        }
    }
}

class TestClock : public ::testing::EmptyTestEventListener {
public:
    explicit TestClock(Running* test) : test_(test) {}
    void OnTestStart(const ::testing::TestInfo& info) override {
        std::lock_guard lock(test_->mutex);
        test_->name = std::string(info.test_suite_name()) + "." + info.name();
        test_->started = std::chrono::steady_clock::now();
        test_->running = true;
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        std::lock_guard lock(test_->mutex);
        test_->running = false;
    }

private:
    Running* const test_;
};

}  // namespace

void limitEachTest() {
    const char* set = std::getenv("OVAX_TEST_LIMIT_SECONDS");
    // atoi gives 0 for text that is no number, so "off", "0" or a negative value means no limit.
    const int limit = set ? std::atoi(set) : 240;
    if (limit > 0) {
        auto* test = new Running;
        std::thread(watch, test, limit).detach();
        ::testing::UnitTest::GetInstance()->listeners().Append(new TestClock(test));
    }
}

}  // namespace ovax::testing
