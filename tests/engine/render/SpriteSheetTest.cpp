/*
 * Checks that a picture is cut into a grid of sprites, and that a sheet on disk is read,
 * remembered and refused as it should be. The cutting test works on a picture held in memory. The
 * others write a picture and its JSON description side by side into a temporary folder, open
 * resources on that folder and load by the path without extension. Sprites are compared by
 * identity in places, so a sheet that was merely read again does not pass for a remembered one.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/Log.h"
#include "engine/platform/Picture.h"
#include "engine/platform/Resources.h"
#include "engine/render/SpriteSheet.h"
#include "support/Harness.h"

namespace tt {
namespace {

TEST(SpriteSheetTest, CutsThePictureAlongTheRowsFromTheTopLeft) {
    auto picture =
        Picture::FromSvg(R"(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="100"/>)", "cats");
    // Three columns and two rows over 300 x 100 pixels make cells of 100 x 50. Indices run along a
    // row first, so sprite 3 starts the second row at (0, 50).
    auto sprites = SpriteSheet::Cut(picture, 3, 2);
    ASSERT_EQ(sprites.size(), 6u);
    EXPECT_EQ(sprites[0]->rect, glm::vec4(0, 0, 100, 50));
    EXPECT_EQ(sprites[2]->rect, glm::vec4(200, 0, 100, 50));
    EXPECT_EQ(sprites[3]->rect, glm::vec4(0, 50, 100, 50));
    EXPECT_EQ(sprites[5]->name, "cats_5");
    EXPECT_EQ(sprites[5]->picture, picture);
    EXPECT_EQ(SpriteSheet::IndexOf(sprites, sprites[4]), 4);
    // The second cut has the same rectangles but different sprite objects, so the lookup must go
    // by pointer and not by content.
    EXPECT_EQ(SpriteSheet::IndexOf(sprites, SpriteSheet::Cut(picture, 3, 2)[4]), -1) << "another cut";
    // Zero columns would otherwise mean dividing the width by zero; the answer is an empty list.
    EXPECT_TRUE(SpriteSheet::Cut(picture, 0, 2).empty());
    EXPECT_TRUE(SpriteSheet::Cut(nullptr, 1, 1).empty());
}

// Gives each test its own folder on disk and captures the log while the test runs.
class SpriteSheetLoad : public ::testing::Test {
  protected:
    // The process id and test name keep tests that run side by side out of each other's files. The
    // art folder is made here because opening an output stream does not create directories.
    SpriteSheetLoad()
        : folder(std::filesystem::temp_directory_path() /
                 ("tt-sheet-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::create_directories(folder / "art");
    }
    ~SpriteSheetLoad() override { std::filesystem::remove_all(folder); }
    // The stream is a temporary, so the file is flushed and closed before the call returns and can
    // be read at once.
    void Write(const std::string& path, const std::string& text) { std::ofstream(folder / path) << text; }

    std::filesystem::path folder;
    LogCapture log;
};

TEST_F(SpriteSheetLoad, ASheetIsLoadedOncePerRuntimeAndGivesTheSameSpritesAgain) {
    Write("art/dogs.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100"/>)");
    Write("art/dogs.sheet.json", R"({"columns": 2, "rows": 1})");
    // Outlives both harnesses and is shared by them, so what the second runtime fails to find
    // cannot be blamed on a different folder.
    Resources resources(folder);
    std::vector<SpritePtr> first;
    {
        test::Harness h;
        h.runtime.SetResources(&resources);
        first = SpriteSheet::Load(h.runtime, "art/dogs");
        ASSERT_EQ(first.size(), 2u);
        EXPECT_EQ(first[1]->rect, glm::vec4(100, 0, 100, 100));
        EXPECT_EQ(first[1]->name, "dogs_1");
        // With the picture gone from disk, the next load can succeed only from memory.
        std::filesystem::remove(folder / "art/dogs.svg");
        // Comparing the vectors compares shared pointers, so this asks for the very same sprite
        // objects.
        EXPECT_EQ(SpriteSheet::Load(h.runtime, "art/dogs"), first);
    }
    test::Harness next;
    next.runtime.SetResources(&resources);
    EXPECT_TRUE(SpriteSheet::Load(next.runtime, "art/dogs").empty()) << "a new runtime reads the sheet again";
}

TEST_F(SpriteSheetLoad, AMissingOrDamagedSheetGivesNoSpritesAndAWarning) {
    Write("art/nodesc.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100"/>)");
    // In turn: JSON cut short, an array instead of an object, zero columns, a fractional count,
    // and a grid of 10,000,000,000 cells, which overflows a 32-bit product.
    const char* descriptions[] = {"{\"columns\": 2", "[2, 1]", R"({"columns": 0, "rows": 1})",
                                  R"({"columns": 2.5, "rows": 1})", R"({"columns": 100000, "rows": 100000})"};
    Resources bare(folder);
    EXPECT_TRUE(SpriteSheet::Read(bare, "art/nodesc").empty());
    EXPECT_TRUE(SpriteSheet::Read(bare, "art/nothing").empty());
    int n = 0;
    for (const char* description : descriptions) {
        const std::string name = "art/bad" + std::to_string(n++);
        Write(name + ".svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100"/>)");
        Write(name + ".sheet.json", description);
        Resources resources(folder);
        // Emptied before each read, so the warning found below belongs to this description.
        log.Clear();
        EXPECT_TRUE(SpriteSheet::Read(resources, name).empty()) << description;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "Sprite sheet '" + name + "'")) << description;
    }
}

}  // namespace
}  // namespace tt
