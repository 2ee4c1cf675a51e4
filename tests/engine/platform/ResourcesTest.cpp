/*
 * Checks how names are turned into files under an assets root, using a real folder tree that the
 * fixture writes under /tmp and deletes after each test. A Resources object is made over that
 * tree, usually with a LogCapture alive, because what is logged matters as much as what is
 * returned: refused or missing names must warn, and good ones must stay silent. Files have to be
 * written before the Resources object is made if its constructor is to see them. The last test
 * covers the separate static search that picks the root itself.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "engine/platform/Log.h"
#include "engine/platform/Resources.h"

namespace tt {
namespace {

namespace fs = std::filesystem;

// Makes the parent folders first because an ofstream does not create them. The stream is a
// temporary, so the file is flushed and closed before the function returns.
void WriteAll(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

class ResourcesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the X's in place, so this must be a writable array and not a pointer
        // to a literal.
        char pattern[] = "/tmp/tt-res-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        top = pattern;
        // The root sits one level below the temporary folder, which leaves room for files outside
        // the root that are still cleaned up with it.
        root = top / "assets";
        WriteAll(root / "levels" / "Levels.xml", "<levels/>");
        WriteAll(root / "data" / "Config.json", "{\"a\": 1}");
        WriteAll(root / "notes.txt", "hello");
        WriteAll(root / "deep" / "er" / "Thing.XML", "<thing/>");
        WriteAll(root / "art" / "tooth.svg", "<svg/>");
        // The explicit length of 7 keeps the NUL and the two bytes after it; built from a plain C
        // string, the file would stop after PNG.
        WriteAll(root / "art" / "icon.png", std::string("\x89PNG\0\xff\x01", 7));
        // Outside the root: what an escaping name would reach without the check.
        WriteAll(top / "secret.txt", "secret");
    }
    void TearDown() override { fs::remove_all(top); }

    fs::path top;
    fs::path root;
};

TEST_F(ResourcesTest, LoadsTextsByBaseNameOrRelativePath) {
    LogCapture capture;
    Resources resources(root);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Levels", "<levels/>"},
        {"levels/Levels", "<levels/>"},
        {"Config", "{\"a\": 1}"},
        {"data/Config", "{\"a\": 1}"},
        {"notes", "hello"},
        {"Thing", "<thing/>"},
        {"deep/er/Thing", "<thing/>"},
    };
    for (auto& [name, text] : cases) EXPECT_EQ(resources.LoadText(name), text) << name;
    EXPECT_EQ(capture.All(), "");
}

TEST_F(ResourcesTest, MissingOrNonTextNamesWarnAndGiveNothing) {
    Resources resources(root);
    // "levels" is a folder, "tooth" is an svg and so not a text, "levels/Levels.xml" carries an
    // extension that LoadText does not take, and "levels/levels" differs only in case.
    for (const char* name : {"Nope", "levels", "tooth", "art/tooth", "levels/Levels.xml", "levels/levels"}) {
        // A fresh capture for each name keeps an earlier warning from satisfying a later check.
        LogCapture capture;
        EXPECT_EQ(resources.LoadText(name), std::nullopt) << name;
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, std::string("\"") + name + "\"")) << name;
    }
    LogCapture capture;
    EXPECT_EQ(resources.LoadBytes("art/missing.svg"), std::nullopt);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "art/missing.svg"));
}

TEST_F(ResourcesTest, LoadsBytesOfAnyAssetAndTellsWhatExists) {
    LogCapture capture;
    Resources resources(root);
    auto png = resources.LoadBytes("art/icon.png");
    ASSERT_TRUE(png);
    // The parentheses around the vector are needed: the preprocessor would otherwise split the
    // macro's arguments at the commas inside the braces.
    EXPECT_EQ(*png, (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 0, 0xff, 1}));
    auto svg = resources.LoadBytes("art/tooth.svg");
    ASSERT_TRUE(svg);
    EXPECT_EQ(std::string(svg->begin(), svg->end()), "<svg/>");
    EXPECT_TRUE(resources.Exists("art/tooth.svg"));
    EXPECT_TRUE(resources.Exists("./levels/Levels.xml"));
    EXPECT_FALSE(resources.Exists("art/missing.svg"));
    // A folder does not count as an existing asset, although the path is there on disk.
    EXPECT_FALSE(resources.Exists("art"));
    EXPECT_EQ(capture.All(), "");
}

TEST_F(ResourcesTest, RefusesNamesThatLeaveTheRoot) {
    Resources resources(root);
    // The last name is built with a length so that its NUL stays inside. Read as a C string it
    // would end at art/tooth.svg, a file that does exist.
    const std::vector<std::string> names = {"../secret.txt",
                                            "art/../../secret.txt",
                                            "..",
                                            "../secret",
                                            (top / "secret.txt").string(),
                                            "art\\..\\..\\secret.txt",
                                            "",
                                            std::string("art/tooth.svg\0../x", 17)};
    for (auto& name : names) {
        LogCapture capture;
        EXPECT_FALSE(resources.Exists(name)) << name;
        EXPECT_EQ(resources.LoadBytes(name), std::nullopt) << name;
        EXPECT_EQ(resources.LoadText(name), std::nullopt) << name;
        // One warning from each of the three calls above, Exists included, although Exists is
        // silent about a name that is merely missing.
        EXPECT_EQ(capture.Count("would leave the assets folder"), 3) << name << "\n" << capture.All();
    }
}

TEST_F(ResourcesTest, AmbiguousBaseNameWarnsOnceAndARelativePathDecides) {
    // Must come before the constructor: the clash is reported there, as the count is checked
    // before anything is loaded.
    WriteAll(root / "other" / "Levels.json", "[]");
    LogCapture capture;
    Resources resources(root);
    EXPECT_EQ(capture.Count("\"Levels\" names both"), 1) << capture.All();
    EXPECT_EQ(resources.LoadText("Levels"), "<levels/>");  // levels/ sorts before other/
    EXPECT_EQ(resources.LoadText("other/Levels"), "[]");
}

TEST_F(ResourcesTest, MissingRootWarnsAndFindsNothing) {
    LogCapture capture;
    Resources resources(top / "nowhere");
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "nowhere"));
    EXPECT_EQ(resources.LoadText("Levels"), std::nullopt);
}

TEST_F(ResourcesTest, FindAssetsRootPrefersOverrideThenBesideThenAboveTheExecutable) {
    fs::path beside = top / "beside";
    fs::create_directories(beside / "assets");
    fs::path repo = top / "repo";
    fs::create_directories(repo / "assets");
    fs::create_directories(repo / "build" / "release" / "tests");

    // The override is returned as given, even though the test creates no such folder.
    EXPECT_EQ(Resources::FindAssetsRoot("/some/override", beside / "toothtown"), "/some/override");
    EXPECT_EQ(Resources::FindAssetsRoot({}, beside / "toothtown"), beside / "assets");
    EXPECT_EQ(Resources::FindAssetsRoot({}, repo / "build" / "release" / "toothtown"), repo / "assets");
    // The executable's folder is three levels below repo, and the search still reaches
    // repo/assets.
    EXPECT_EQ(Resources::FindAssetsRoot({}, repo / "build" / "release" / "tests" / "tt_tests"),
              repo / "assets");
    // Nothing near: the source tree's folder.
    fs::path far = top / "far" / "a" / "b" / "c";
    fs::create_directories(far);
    // The fixture's own top/assets lies four levels above this folder and must not be found, so
    // the climb has to end after three levels. Letting it go further would break this line.
    EXPECT_EQ(Resources::FindAssetsRoot({}, far / "toothtown"), fs::path(TT_SOURCE_ASSETS));
    EXPECT_EQ(Resources::FindAssetsRoot({}, {}), fs::path(TT_SOURCE_ASSETS));
}

}  // namespace
}  // namespace tt
