/*
 * Tests small interface components on scenes built in code: a row or column layout, a frame-rate
 * readout, the overlay that hosts this readout, and a component that swaps sprites between two
 * sheets. Each group has a fixture that owns a harness, builds objects through the kit and keeps
 * pointers to the parts under test. The tests then step frames by hand at known rates, so sizes,
 * texts and averages can be compared exactly. The last test builds the patients as the level does
 * and checks which sheet their outfits come from. Where a component takes its settings as it
 * starts, the order of setup before the first frame matters.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/platform/Resources.h"
#include "engine/render/SpriteSheet.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/kit/SceneKit.h"
#include "game/menus/DynamicContentSize.h"
#include "game/menus/FPS_Counter.h"
#include "game/menus/FrameRateOverlay.h"
#include "game/menus/TestisZaMenjanjePrefabova.h"
#include "game/scenes/LevelBuilder.h"
#include "game/state/GlobalVariables.h"
#include "support/Harness.h"

namespace tt {
namespace {

// ---------------------------------------------------------------- row and column layout

class RowLayout : public ::testing::Test {
  protected:
    // The row starts at 30 by 60, a size unlike the results expected along its main axis, so a
    // layout that did not run shows up at once. Across that axis the starting size is kept and
    // handed to the items.
    RowLayout() {
        h.InstallStandardSystems();
        h.Scene("Rows", [this](Runtime& r) {
            GameObject& canvas = kit::Canvas(r);
            row = &kit::Node(canvas.transform(), "Row", {0, 0}, {30, 60});
            layout = &row->AddComponent<DynamicContentSize>();
        });
    }
    // Children of the given size, at odd places and scales the layout must put right.
    void Children(int n, glm::vec2 size) {
        for (int i = 0; i < n; ++i) {
            GameObject& child =
                kit::Node(row->transform(), "Item" + std::to_string(i), {float(i) * 7, 13}, size);
            // A scale of 2 has to come back as 1, or the items would cover twice the room the
            // layout reserves for them.
            child.transform().SetLocalScale({2, 2, 1});
        }
    }
    GameObject& Child(int i) const { return row->transform().GetChild(i)->gameObject(); }

    test::Harness h;
    GameObject* row = nullptr;
    DynamicContentSize* layout = nullptr;
};

// Three items of 100 and four gaps of 10, one at each end, give 40 + 300 = 340. Neighbouring
// centres lie 100 + 10 = 110 apart, and the first child takes the largest x, so the row fills from
// right to left. The items' height goes from 40 to the row's 60.
TEST_F(RowLayout, AHorizontalRowGrowsWithItsItemsAtTheEndOfTheFrame) {
    layout->isVertical = false;
    Children(3, {100, 40});
    // Called by name, as a button or an animation event would.
    ASSERT_TRUE(layout->CallByName("SetSizeAndChildern"));
    // The call only schedules the work: the old size still stands here, and the new one appears
    // after the next frame.
    EXPECT_EQ(kit::Rect(*row).size(), glm::vec2(30, 60)) << "laid out before the end of the frame";
    h.Frames(1);
    EXPECT_EQ(layout->itemSize, 100);
    EXPECT_EQ(kit::Rect(*row).size(), glm::vec2(340, 60));
    const float xs[] = {110, 0, -110};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Child(i).transform().localPosition(), glm::vec3(xs[i], 0, 0)) << i;
        EXPECT_EQ(Child(i).transform().localScale(), glm::vec3(1, 1, 1)) << i;
        EXPECT_EQ(kit::Rect(Child(i)).size(), glm::vec2(100, 60)) << i;
    }
}

TEST_F(RowLayout, AColumnDoesTheSameAlongTheHeight) {
    ASSERT_TRUE(layout->isVertical) << "a column unless told otherwise";
    layout->itemSpacing = 20;
    Children(2, {70, 50});
    layout->SetSizeAndChildern();
    h.Frames(1);
    // 3 gaps of 20 and 2 items of 50; the items as wide as the column.
    EXPECT_EQ(kit::Rect(*row).size(), glm::vec2(30, 160));
    // From the top at 80, a gap of 20 and half an item, 25, leave the first centre at 35. The
    // second lies one item and one gap lower, 35 - 70 = -35.
    EXPECT_EQ(Child(0).transform().localPosition(), glm::vec3(0, 35, 0));
    EXPECT_EQ(Child(1).transform().localPosition(), glm::vec3(0, -35, 0));
    EXPECT_EQ(kit::Rect(Child(1)).size(), glm::vec2(30, 50));
}

// With no child to take a size from, itemSize stays 0 and the row keeps its size rather than
// shrinking to its gaps.
TEST_F(RowLayout, WithoutChildrenNothingChanges) {
    layout->isVertical = false;
    layout->SetSizeAndChildern();
    h.Frames(2);
    EXPECT_EQ(kit::Rect(*row).size(), glm::vec2(30, 60));
    EXPECT_EQ(layout->itemSize, 0);
}

// ---------------------------------------------------------------- frame-rate readout

class FrameRateReadout : public ::testing::Test {
  protected:
    FrameRateReadout() { h.InstallStandardSystems(); }
    // A readout with a resolution line, on a screen of the given size.
    FPS_Counter& Build(int width = 720, int height = 1280) {
        // The screen size is set before the scene is built, so the readout finds it in place when
        // it starts.
        h.backend.SetScreenSize(width, height);
        h.Scene("Readout", [&](Runtime& r) {
            GameObject& canvas = kit::Canvas(r);
            GameObject& fps = kit::Label(canvas.transform(), "FPS", "", 30, {0, 0}, {300, 50});
            GameObject& size = kit::Label(canvas.transform(), "Size", "", 24, {0, -60}, {300, 50});
            counter = &fps.AddComponent<FPS_Counter>();
            counter->screenresolution = size.GetComponent<Text>();
        });
        return *counter;
    }
    const Text& Shown() const { return *h.runtime.Find("Canvas/FPS")->GetComponent<Text>(); }
    std::string SizeText() const { return h.runtime.Find("Canvas/Size")->GetComponent<Text>()->text; }
    // Frames of the runtime's clock at a steady rate, for `seconds`.
    void Run(float framesPerSecond, double seconds) {
        // Adding 0.5 rounds to the nearest whole frame, so a product that lands just under an
        // integer does not lose one. At 12 frames per second, 0.45 seconds is 5.4 and runs 5
        // frames.
        for (int i = 0; i < int(seconds * framesPerSecond + 0.5); ++i)
            h.runtime.Frame(1.0f / framesPerSecond);
    }

    test::Harness h;
    FPS_Counter* counter = nullptr;
};

TEST_F(FrameRateReadout, ShowsTheRateWithTwoDecimalsInTheColourOfItsBand) {
    struct Case {
        float rate;
        const char* text;
        glm::vec4 color;
    } cases[] = {
        {12, "12.00 FPS", FPS_Counter::Slow},
        {20, "20.00 FPS", FPS_Counter::Middling},
        {60, "60.00 FPS", FPS_Counter::Smooth},
    };
    for (const Case& c : cases) {
        Build();
        // At 12 frames per second this runs 5 frames, about 0.42 seconds, and the next call adds
        // the sixth, which completes the half second. At 20 it is 9 frames and then 2, at 60 it is
        // 27 and then 6, so each rate crosses the half second only in the second call.
        Run(c.rate, 0.45);
        EXPECT_EQ(Shown().text, "") << c.rate << " fps: shown before the first half second";
        Run(c.rate, 0.1);
        EXPECT_EQ(Shown().text, c.text);
        EXPECT_EQ(Shown().color, c.color) << c.text;
    }
    // The edges of the bands.
    EXPECT_EQ(FPS_Counter::ColorFor(14.99f), FPS_Counter::Slow);
    EXPECT_EQ(FPS_Counter::ColorFor(15), FPS_Counter::Middling);
    EXPECT_EQ(FPS_Counter::ColorFor(24.99f), FPS_Counter::Middling);
    EXPECT_EQ(FPS_Counter::ColorFor(25), FPS_Counter::Smooth);
}

// The first interval ends on the sixth frame, so the second starts clean. It sums the rate of each
// frame: 3 x 12 + 15 x 60 = 936, over 18 frames, is 52. Dividing the 18 frames by the half second
// would give 36 instead. Both totals are back at 0 because the interval ends with the last frame
// run.
TEST_F(FrameRateReadout, AveragesEachIntervalAfresh) {
    Build();
    Run(12, 0.5);
    ASSERT_EQ(Shown().text, "12.00 FPS");
    // Half an interval slow and half fast averages the frames, not the seconds: 3 at 12 and 15 at 60.
    Run(12, 0.25);
    Run(60, 0.25);
    EXPECT_EQ(Shown().text, "52.00 FPS");
    EXPECT_EQ(counter->frames, 0);
    EXPECT_EQ(counter->accum, 0);
}

TEST_F(FrameRateReadout, AFrozenGameCountsNoFramesAndShowsNoNonsense) {
    Build();
    h.runtime.SetTimeScale(0);
    Run(60, 1);
    EXPECT_EQ(counter->frames, 0);
    h.runtime.SetTimeScale(0.5f);
    // At half speed, 1.1 seconds of the clock are 0.55 scaled seconds, so a half-second interval
    // has passed by either measure. A rate taken from scaled time without correction would read
    // 120.
    Run(60, 1.1);
    // Scaled time: the readout still shows frames per second of the clock.
    EXPECT_EQ(Shown().text, "60.00 FPS");
}

TEST_F(FrameRateReadout, TheResolutionLineShowsWidthAndHeightSixSpacesApart) {
    Build(540, 960);
    h.Frames(1);
    EXPECT_EQ(SizeText(), "540      960");
}

// ---------------------------------------------------------------- the developer overlay

class Overlay : public ::testing::Test {
  protected:
    // Both scenes hold nothing but a canvas, so whatever readout is found in them comes from the
    // overlay.
    Overlay() {
        systems = h.InstallStandardSystems();
        pointer = std::make_unique<ScriptedPointer>(*systems.input);
        for (const char* name : {"First", "Second"})
            h.runtime.RegisterScene(name, [](Runtime& r) { kit::Canvas(r); });
    }
    // False when no overlay root is found as well as when the root is there but inactive.
    bool Showing() const {
        GameObject* root = h.runtime.Find(FrameRateOverlay::RootName);
        return root && root->activeInHierarchy();
    }
    void PressFrameRateKey() {
        pointer->Key(Key::FrameRate);
        h.Frames(2);
    }

    // Members are destroyed in reverse order, so the pointer, which is built on the systems'
    // input, goes first and the harness last.
    test::Harness h;
    EngineSystems systems;
    std::unique_ptr<ScriptedPointer> pointer;
};

TEST_F(Overlay, HiddenByDefaultTheKeySwitchesItInEveryScene) {
    FrameRateOverlay::Install(h.runtime, false);
    h.runtime.LoadSceneNow("First");
    h.Frames(3);
    EXPECT_FALSE(Showing());
    EXPECT_EQ(h.runtime.FindObjectOfType<FPS_Counter>(true), nullptr) << "built before it was asked for";

    PressFrameRateKey();
    ASSERT_TRUE(Showing());
    // Slightly more than the half second the readout needs before it shows its first average.
    h.Seconds(0.6);
    const Text* fps = h.runtime.Find("FrameRate/Panel/FPS")->GetComponent<Text>();
    EXPECT_EQ(fps->text, "60.00 FPS");
    EXPECT_EQ(h.runtime.Find("FrameRate/Panel/Resolution")->GetComponent<Text>()->text, "720      1280");

    // This load is followed by frames rather than done on the spot, and the overlay has to come
    // through the change still switched on. The presses after it show that the key works both ways
    // in the new scene too.
    h.runtime.LoadScene("Second");
    h.Frames(2);
    EXPECT_TRUE(Showing()) << "lost in the next scene";
    PressFrameRateKey();
    EXPECT_FALSE(Showing());
    PressFrameRateKey();
    EXPECT_TRUE(Showing());
}

TEST_F(Overlay, AskedForAtStartItShowsFromTheFirstFrameAndTakesNoPresses) {
    FrameRateOverlay::Install(h.runtime, true);
    h.runtime.LoadSceneNow("First");
    h.Frames(1);
    ASSERT_TRUE(Showing());
    GameObject* root = h.runtime.Find(FrameRateOverlay::RootName);
    // The casts give the Image and the Text one common pointer type, which the list needs. Neither
    // may be a raycast target, or the panel would take presses meant for the game beneath it.
    for (const UiGraphic* g :
         {static_cast<const UiGraphic*>(root->transform().Find("Panel")->gameObject().GetComponent<Image>()),
          static_cast<const UiGraphic*>(
              root->transform().Find("Panel/FPS")->gameObject().GetComponent<Text>())})
        EXPECT_FALSE(g->raycastTarget);
    PressFrameRateKey();
    EXPECT_FALSE(Showing());
}

// ---------------------------------------------------------------- sprite-sheet swap

// Two small sheets in an assets folder of the test's own: "one" of 2 x 2 sprites and "two" of 4 x 1.
class SheetSwap : public ::testing::Test {
  protected:
    // The process id and the test's name keep tests that run at the same time out of each other's
    // folders. The order counts: the directories must exist before Write, since opening a file
    // does not create them, and the files and the resources must be in place before the sheets are
    // loaded.
    SheetSwap()
        : folder(std::filesystem::temp_directory_path() /
                 ("tt-sheets-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::create_directories(folder / "art");
        Write("art/one.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200"/>)");
        Write("art/one.sheet.json", R"({"columns": 2, "rows": 2})");
        Write("art/two.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="400" height="100"/>)");
        Write("art/two.sheet.json", R"({"columns": 4, "rows": 1})");
        resources = std::make_unique<Resources>(folder);
        h.runtime.SetResources(resources.get());
        h.InstallStandardSystems();
        one = SpriteSheet::Load(h.runtime, "art/one");
        two = SpriteSheet::Load(h.runtime, "art/two");
    }
    // The runtime shuts down before its asset folder is deleted. The members then go in reverse
    // order, so the sprites and the harness are gone before the Resources object the runtime was
    // pointed at.
    ~SheetSwap() override {
        h.runtime.Shutdown();
        std::filesystem::remove_all(folder);
    }
    void Write(const std::string& path, const std::string& text) { std::ofstream(folder / path) << text; }
    Image& ImageOn(GameObject& o, SpritePtr sprite) { return o.AddComponent<Image>(std::move(sprite)); }

    std::filesystem::path folder;
    std::unique_ptr<Resources> resources;
    test::Harness h;
    std::vector<SpritePtr> one, two;
};

TEST_F(SheetSwap, EveryImageFromItsOwnObjectDownShowsTheSameCellOfTheOtherSheet) {
    ASSERT_EQ(one.size(), 4u);
    ASSERT_EQ(two.size(), 4u);
    Image *own = nullptr, *child = nullptr, *hidden = nullptr, *foreign = nullptr, *outside = nullptr;
    h.Scene("Swap", [&](Runtime& r) {
        GameObject& canvas = kit::Canvas(r);
        GameObject& root = kit::Node(canvas.transform(), "Root");
        // The root stays inactive until the swap component has its two sheet names; activating it
        // last lets the component start with them set. No test code calls the swap here.
        root.SetActive(false);
        own = &ImageOn(root, one[3]);
        GameObject& a = kit::Node(root.transform(), "A");
        child = &ImageOn(a, one[0]);
        GameObject& deep = kit::Node(a.transform(), "Deep");
        deep.SetActive(false);
        hidden = &ImageOn(deep, one[2]);
        foreign = &ImageOn(kit::Node(root.transform(), "B"), two[1]);
        outside = &ImageOn(kit::Node(canvas.transform(), "Outside"), one[1]);
        auto& swap = root.AddComponent<TestisZaMenjanjePrefabova>();
        swap.testisOriginal = "art/one";
        swap.testisNova = "art/two";
        root.SetActive(true);
    });
    EXPECT_EQ(own->sprite, two[3]);
    EXPECT_EQ(child->sprite, two[0]);
    EXPECT_EQ(hidden->sprite, two[2]) << "inactive descendants are part of the look";
    EXPECT_EQ(foreign->sprite, two[1]) << "a sprite of neither sheet stays";
    EXPECT_EQ(outside->sprite, one[1]) << "only its own object and what is under it";
}

// The root shows one[0], which the original list holds at 1 and at 3; the first match wins, giving
// two[1]. The child shows one[1], found at index 2, but the new list has only indexes 0 and 1, so
// its sprite stays. Here the lists are filled by hand and SwapSprites is called directly, with no
// sheet names involved.
TEST_F(SheetSwap, TheFirstMatchingCellWinsAndAShorterSecondSheetLeavesTheRest) {
    Image* image = nullptr;
    Image* beyond = nullptr;
    TestisZaMenjanjePrefabova* swap = nullptr;
    h.Scene("Swap", [&](Runtime& r) {
        GameObject& root = kit::Node(kit::Canvas(r).transform(), "Root");
        image = &ImageOn(root, one[0]);
        beyond = &ImageOn(kit::Node(root.transform(), "Child"), one[1]);
        swap = &root.AddComponent<TestisZaMenjanjePrefabova>();
    });
    swap->sprajtoviOriginal = {one[3], one[0], one[1], one[0]};
    swap->sprajtoviNova = {two[0], two[1]};
    swap->SwapSprites();
    EXPECT_EQ(image->sprite, two[1]);
    EXPECT_EQ(beyond->sprite, one[1]) << "no third sprite to give";
}

// The shipped look: once every patient has been treated in a run, a patient's outfit is the party one.
TEST(PartyLook, EveryPatientDressesUpOnceAllAreTreated) {
    // Declared outside the loop so that it outlives both harnesses, whose runtimes hold a pointer
    // to it.
    Resources assets(TT_SOURCE_ASSETS);
    for (int treated : {1, 8}) {
        test::Harness h;
        h.runtime.SetResources(&assets);
        h.InstallStandardSystems();
        const auto& dressed = SpriteSheet::Load(h.runtime, "art/patient_dressed");
        const auto& party = SpriteSheet::Load(h.runtime, "art/patient_dressed_party");
        ASSERT_EQ(dressed.size(), 8u);
        ASSERT_EQ(party.size(), 8u);
        // Set before the patients are built, because the outfit depends on it: 1 stands for a run
        // still under way, 8 for one with every patient treated.
        GlobalVariables::lastUnlockedCharacterIndex = treated;
        std::vector<Ref<GameObject>> patients;
        h.Scene("Level", [&](Runtime& r) {
            GameObject& canvas = kit::Canvas(r);
            for (const Ref<GameObject>& patient : levelscene::BuildPatientTemplates(r))
                patients.emplace_back(r.Instantiate(*patient, &canvas.transform()));
        });
        // The value is global and would leak into later tests, so it is put back as soon as the
        // patients exist.
        GlobalVariables::lastUnlockedCharacterIndex = 0;
        std::vector<SpritePtr> shown;
        for (const Ref<GameObject>& patient : patients)
            shown.push_back(
                patient->transform().Find("Body/Dressed")->gameObject().GetComponent<Image>()->sprite);
        ASSERT_EQ(shown.size(), 8u);
        // Patient k has to show cell k of the expected sheet, so patients in the wrong order fail
        // as surely as the wrong outfit.
        for (std::size_t k = 0; k < 8; ++k) EXPECT_EQ(shown[k], (treated == 8 ? party : dressed)[k]) << k;
        h.runtime.Shutdown();
    }
}

}  // namespace
}  // namespace tt
