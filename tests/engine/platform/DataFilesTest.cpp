/*
 * Tests file storage in a data folder and the choice of that folder, on the real file system under
 * a fresh temporary directory. The fixture names a folder two levels down without creating it, so
 * the code under test has to do so. Failures are checked from three sides: the return value, the
 * captured log lines and what is left on disk. The folder lookup depends on environment variables,
 * which a scoped helper changes and restores around the checks.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "engine/platform/DataFiles.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Log.h"

namespace tt {
namespace {

namespace fs = std::filesystem;

// Reads straight from disk instead of through DataFiles, so a mistake shared by its write and read
// cannot cancel out. A missing file gives an empty string.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class DataFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the
        // X characters.
        char pattern[] = "/tmp/tt-data-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        top = pattern;
        folder = top / "data" / "toothtown";
    }
    void TearDown() override { fs::remove_all(top); }

    fs::path top;
    fs::path folder;
};

TEST_F(DataFilesTest, WritesReadsAndDeletesInAFolderItCreates) {
    LogCapture capture;
    DataFiles files(folder);
    EXPECT_FALSE(files.Exists("promo.json"));
    // A missing file is told apart from an empty one, which would read as an empty string.
    EXPECT_EQ(files.ReadText("promo.json"), std::nullopt);
    ASSERT_TRUE(files.WriteText("promo.json", "{\"x\": \"\xc3\xa4\"}\n"));
    EXPECT_TRUE(files.Exists("promo.json"));
    EXPECT_EQ(files.ReadText("promo.json"), "{\"x\": \"\xc3\xa4\"}\n");

    // The zero, the newline and the bytes above 0x7f would be cut off or altered if the data were
    // handled as text anywhere on the way.
    const std::vector<std::uint8_t> bytes = {0, 1, 0xff, '\n', 0x89};
    ASSERT_TRUE(files.WriteBytes("banner.png", bytes));
    EXPECT_EQ(files.ReadBytes("banner.png"), bytes);

    // Shorter than the first content, so any tail of the old file left behind would show.
    ASSERT_TRUE(files.WriteText("promo.json", "new"));
    EXPECT_EQ(ReadAll(folder / "promo.json"), "new");

    EXPECT_TRUE(files.Delete("promo.json"));
    EXPECT_FALSE(files.Exists("promo.json"));
    // Deleting what is already gone succeeds: the result says the file is absent, not that this
    // call removed it.
    EXPECT_TRUE(files.Delete("promo.json"));
    std::vector<std::string> left;
    for (auto& e : fs::directory_iterator(folder)) left.push_back(e.path().filename().string());
    // The full listing also proves that the writes left no temporary files beside the real ones.
    EXPECT_EQ(left, std::vector<std::string>{"banner.png"});
    // Nothing may be logged here, so asking for a missing file is an ordinary answer and not an
    // error.
    EXPECT_EQ(capture.All(), "");
}

TEST_F(DataFilesTest, RefusesNamesThatAreNotPlainFileNames) {
    DataFiles files(folder);
    // The subfolder exists, so "sub/x" is refused for its name and not because the path could not
    // be opened.
    fs::create_directories(folder / "sub");
    std::ofstream(top / "outside.txt") << "keep";
    // The last name is built with an explicit length, as the constructor from a literal alone
    // would stop at the zero byte and leave a valid "a".
    const std::vector<std::string> names = {
        "../outside.txt",      "sub/x", (top / "outside.txt").string(), "..", ".", "", "a\\b",
        std::string("a\0b", 3)};
    for (auto& name : names) {
        LogCapture capture;
        EXPECT_FALSE(files.Exists(name)) << name;
        EXPECT_EQ(files.ReadText(name), std::nullopt) << name;
        EXPECT_EQ(files.ReadBytes(name), std::nullopt) << name;
        EXPECT_FALSE(files.WriteText(name, "x")) << name;
        EXPECT_FALSE(files.WriteBytes(name, std::vector<std::uint8_t>{1})) << name;
        EXPECT_FALSE(files.Delete(name)) << name;
        // Six calls, six lines: each refusal is logged once, with no further error from a file
        // operation tried afterwards.
        EXPECT_EQ(capture.Count("not a plain file name"), 6) << name;
        EXPECT_EQ(capture.Lines().size(), 6u) << capture.All();
        for (auto& line : capture.Lines()) EXPECT_EQ(line.level, LogLevel::Error);
    }
    EXPECT_EQ(ReadAll(top / "outside.txt"), "keep");
    EXPECT_TRUE(fs::is_empty(folder / "sub"));
}

TEST_F(DataFilesTest, FailedWriteIsLoggedAndLeavesWhatWasThere) {
    fs::create_directories(top);
    // A regular file where a parent folder belongs makes creating the folder fail whatever rights
    // the test runs with, which removing write permission would not do for root.
    std::ofstream(top / "data") << "a file where the folder should be";
    DataFiles files(folder);
    LogCapture capture;
    EXPECT_FALSE(files.WriteText("promo.json", "x"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, (folder / "promo.json").string())) << capture.All();
    EXPECT_EQ(ReadAll(top / "data"), "a file where the folder should be");

    // A folder in the file's place: neither replaced nor deleted.
    DataFiles inTop(top);
    // The inner folder lets the test see that the contents of "cache" survive as well as the
    // folder itself.
    fs::create_directories(top / "cache" / "inner");
    capture.Clear();
    EXPECT_FALSE(inTop.WriteText("cache", "x"));
    EXPECT_FALSE(inTop.Delete("cache"));
    EXPECT_EQ(capture.Count("cache"), 2) << capture.All();
    EXPECT_TRUE(fs::is_directory(top / "cache" / "inner"));
    EXPECT_EQ(inTop.ReadText("cache"), std::nullopt);
}

// Sets or clears environment variables for one test and puts them back after it.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name(name) {
        // Copied into a string at once, because a later setenv or unsetenv may invalidate the
        // pointer from getenv.
        if (const char* old = getenv(name)) previous = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // An absent value means the variable was not set, which differs from set but empty, so it is
    // removed again and not set to "".
    ~ScopedEnv() {
        if (previous)
            setenv(name, previous->c_str(), 1);
        else
            unsetenv(name);
    }

  private:
    // Keeps the caller's pointer until the destructor, so the name must outlive the object; string
    // literals do.
    const char* name;
    std::optional<std::string> previous;
};

TEST(DataFolder, ResolvesOverrideThenXdgThenHome) {
    {
        // The enclosing block ends the overrides before the next values are set, so each one saves
        // and restores the real environment.
        ScopedEnv xdg("XDG_DATA_HOME", "/xdg");
        ScopedEnv home("HOME", "/home/kid");
        // An explicit path is used as given, while the folder from XDG_DATA_HOME gets the
        // application's name appended.
        EXPECT_EQ(DataFolder::Resolve("/given/here"), "/given/here");
        EXPECT_EQ(DataFolder::Resolve(), "/xdg/toothtown");
        EXPECT_EQ(DataFolder().Path(), "/xdg/toothtown");
    }
    // The XDG rules call for an absolute path, so an empty or relative value counts as unset and
    // the home folder decides.
    for (const char* ignored : {"", "relative/path"}) {
        ScopedEnv xdg("XDG_DATA_HOME", ignored);
        ScopedEnv home("HOME", "/home/kid");
        EXPECT_EQ(DataFolder::Resolve(), "/home/kid/.local/share/toothtown") << ignored;
    }
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", nullptr);
    LogCapture capture;
    EXPECT_EQ(DataFolder::Resolve(), fs::current_path() / "toothtown-data");
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "toothtown-data"));
}

TEST_F(DataFilesTest, DataFolderEnsureExistsCreatesOrReports) {
    LogCapture capture;
    DataFolder created(folder);
    EXPECT_TRUE(created.EnsureExists());
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(created.EnsureExists());

    std::ofstream(top / "blocker") << "x";
    // The first path is itself a file, the second lies below one; both must fail, and the error
    // must name the path asked for.
    for (const fs::path& bad : {top / "blocker", top / "blocker" / "toothtown"}) {
        capture.Clear();
        EXPECT_FALSE(DataFolder(bad).EnsureExists()) << bad;
        EXPECT_TRUE(capture.Contains(LogLevel::Error, bad.string())) << capture.All();
    }
}

}  // namespace
}  // namespace tt
