/*
 * Tests which links are handed to the desktop's opener and how its process is started. Most tests
 * replace the spawn function with one that records the arguments, so no browser opens and the
 * exact argument list can be compared. One test runs the real spawn with harmless programs and
 * looks in /proc for children left behind, which ties it to Linux. The last covers the recording
 * opener that stands in for the real one elsewhere.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/platform/LinkOpener.h"
#include "engine/platform/Log.h"

namespace tt {
namespace {

struct SpawnLog {
    std::vector<std::vector<std::string>> calls;
    bool result = true;
    // The returned function holds a pointer to this object, so the log must stay in place for as
    // long as the opener may call it. The result is read at call time and can be changed after the
    // function was handed over.
    DesktopLinkOpener::Spawn Function() {
        return [this](const std::vector<std::string>& argv) {
            calls.push_back(argv);
            return result;
        };
    }
};

// The scheme is matched without regard to case for web links, yet the link is passed on as
// written. A store link is rewritten to a web address made of the prefix and the package id.
TEST(DesktopLinkOpenerTest, HandsAllowedLinksToTheOpenerAsOneArgument) {
    struct Case {
        std::string url;
        std::string handedOn;
    };
    const Case cases[] = {
        {"https://example.org/tooth?x=1&y=2#top", "https://example.org/tooth?x=1&y=2#top"},
        {"http://example.org", "http://example.org"},
        {"HTTPS://Example.org/A%20B", "HTTPS://Example.org/A%20B"},
        {"mailto:parents@example.org?subject=Hi", "mailto:parents@example.org?subject=Hi"},
        {"market://details?id=com.maker.tooth_town2",
         "https://play.google.com/store/apps/details?id=com.maker.tooth_town2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        SpawnLog spawned;
        LogCapture log;
        DesktopLinkOpener opener(DesktopLinkOpener::kDefaultStoreWebPrefix, spawned.Function());
        EXPECT_TRUE(opener.Open(c.url));
        ASSERT_EQ(spawned.calls.size(), 1u);
        // Exactly two arguments: the link stays whole, with its "&" and "?" intact and no quoting
        // added.
        EXPECT_EQ(spawned.calls[0], (std::vector<std::string>{"xdg-open", c.handedOn}));
        // rfind with position 0 tests for a prefix, so the store line must appear for market links
        // and be absent for the others.
        EXPECT_EQ(log.Contains(LogLevel::Info, "store link"), c.url.rfind("market:", 0) == 0);
    }
}

TEST(DesktopLinkOpenerTest, RefusesEverythingElseWithAWarning) {
    // The explicit length of 25 is 20 characters up to the slash, the zero byte and "evil";
    // without it the string would end at the zero and become an allowed link. The entry starting
    // with "-e" could be taken for an option by the opener.
    const std::string refused[] = {
        "",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "ftp://example.org/",
        "intent://details?id=com.x",
        "https://",
        "https:///etc/passwd",
        "mailto:",
        "-e https://example.org",
        "https://example.org/a b",
        "https://example.org/\"$(touch /tmp/x)\"",
        "https://example.org/`id`",
        "https://example.org/\nsecond line",
        std::string("https://example.org/\0evil", 25),
        "https://example.org/\xc3\xa9",
        "market://details?id=",
        "market://details?id=com.x&referrer=y",
        "market://details?id=com.x/../y",
        "market://details?id=com.x;rm",
        "market://search?q=teeth",
        "MARKET://details?id=com.x",
    };
    SpawnLog spawned;
    DesktopLinkOpener opener(DesktopLinkOpener::kDefaultStoreWebPrefix, spawned.Function());
    for (const std::string& url : refused) {
        SCOPED_TRACE(url);
        LogCapture log;
        EXPECT_FALSE(opener.Open(url));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "refused link"));
        // The refused link appears in no log line with a raw newline, so a link cannot pass off
        // its second half as a log entry of its own.
        for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find('\n'), std::string::npos);
    }
    // The log is shared by the whole loop, so one check here covers each refused link.
    EXPECT_TRUE(spawned.calls.empty());
}

TEST(DesktopLinkOpenerTest, StorePrefixIsASettingAndSpawnFailureIsReported) {
    SpawnLog spawned;
    spawned.result = false;
    DesktopLinkOpener opener("https://store.example.org/app/", spawned.Function());
    LogCapture log;
    EXPECT_FALSE(opener.Open("market://details?id=org.example.app"));
    // One call even though it failed: a failed start is reported to the caller and not tried
    // again.
    ASSERT_EQ(spawned.calls.size(), 1u);
    EXPECT_EQ(spawned.calls[0][1], "https://store.example.org/app/org.example.app");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "could not start"));
}

// Processes whose parent is this one, running or exited but not reaped.
int ChildProcesses() {
    int children = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream status(entry.path() / "status");
        std::string line;
        // Entries that are not processes, or that vanish meanwhile, have no readable status file
        // and the loop body is not entered. Five characters skip "PPid:", and stoi skips the blank
        // space before the number.
        while (std::getline(status, line))
            if (line.rfind("PPid:", 0) == 0 && std::stoi(line.substr(5)) == getpid()) ++children;
    }
    return children;
}

// The real spawn path, with a harmless program instead of the desktop opener.
TEST(DesktopLinkOpenerTest, SpawnDetachedStartsWithoutAShellAndReapsTheChild) {
    LogCapture log;
    // A program that cannot be found must be reported to the caller, although that is learnt only
    // when the child tries to run it.
    EXPECT_FALSE(DesktopLinkOpener::SpawnDetached({"tt-no-such-program-anywhere"}));
    EXPECT_FALSE(DesktopLinkOpener::SpawnDetached({}));

    // The process id keeps test runs going on at the same time from sharing a marker; one left by
    // an earlier run is removed first.
    auto marker = std::filesystem::temp_directory_path() / ("tt-link-" + std::to_string(getpid()));
    std::filesystem::remove(marker);
    // Were a shell involved, "; touch" would create the marker.
    ASSERT_TRUE(DesktopLinkOpener::SpawnDetached({"true", "x; touch " + marker.string()}));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Reaping may finish after the call returns, so the test polls for up to 5 seconds instead of
    // expecting zero at once.
    while (ChildProcesses() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(ChildProcesses(), 0) << "the child was left as a zombie";
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(RecordingLinkOpenerTest, RecordsThroughTheInterface) {
    RecordingLinkOpener recorder;
    // Called through the base class, as code that is given an opener would do it.
    LinkOpener& opener = recorder;
    EXPECT_TRUE(opener.Open("market://details?id=a.b"));
    recorder.answer = false;
    EXPECT_FALSE(opener.Open("https://example.org"));
    // The second link is recorded even though the answer was false, so tests can see attempts that
    // were turned down.
    EXPECT_EQ(recorder.opened, (std::vector<std::string>{"market://details?id=a.b", "https://example.org"}));
}

}  // namespace
}  // namespace tt
