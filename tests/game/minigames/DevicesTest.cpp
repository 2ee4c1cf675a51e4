/*
 * Exercises three medical devices as a player would, with a simulated finger: the blood-pressure
 * meter, the X-ray viewer and the dressing. The meter tests record each change of the display
 * frame by frame and check its timing and number ranges afterwards. The viewer test compares
 * screen positions in each frame of a drag and of the glide home. The dressing test tries the same
 * tool three times while the two tools it depends on are finished one after the other. In each
 * test the tools are configured first, then woken, then dragged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "game/minigames/ToolWorld.h"
#include "game/minigames/devices/BloodPressureGenerator.h"
#include "game/minigames/devices/DressingItem.h"
#include "game/minigames/devices/Rendgen.h"
#include "game/tools/HoldItemOverItem.h"

namespace tt {
namespace {

struct Reading {
    int upper = 0, lower = 0, pulse = 0;
};

// The meter's display: three numbers on three lines.
bool Parse(const std::string& text, Reading& r) {
    // The line breaks are counted separately because sscanf accepts any white space, or none,
    // where the format has a newline: "120 80 70" would still give three numbers. A trailing
    // newline makes the count three and is rejected.
    return std::sscanf(text.c_str(), "%d\n%d\n%d", &r.upper, &r.lower, &r.pulse) == 3 &&
           std::count(text.begin(), text.end(), '\n') == 2;
}

// ---------------------------------------------------------------- blood-pressure meter

class MeterTest : public test::ToolWorld, public ::testing::WithParamInterface<int> {
  protected:
    void BuildMeter(int taps) {
        // Wires a taping tool that needs the given number of taps to a generator that writes into
        // the label. The display starts empty, so the first reading counts as a change.
        Build([&, taps] {
            arm = &Spot("Arm", {0, 0});
            meter = &TapingTool("PressureMeter", {0, 0}, {arm}, taps);
            generator = &meter->gameObject().AddComponent<BloodPressureGenerator>();
            display = kit::Label(canvas->transform(), "Display", "", 30, {250, 400}, {160, 120})
                          .GetComponent<Text>();
            generator->bloodPressureText = *display;
            meter->SetItemAwake();
            meter->GetComponent<ItemDragScript>()->ItemDragAwake();
        });
    }
    // Runs `seconds` and notes the time of every change of the display.
    void Watch(double seconds) {
        const double end = rt().time().time + seconds;
        while (rt().time().time < end) {
            const std::string before = display->text;
            Frames(1);
            // Only a difference in the text is noticed, so a new reading that repeats all three
            // numbers would go unrecorded.
            if (display->text != before) {
                changes.push_back(rt().time().time);
                Reading r;
                // A fatal failure here leaves only this method; the calling test goes on with what
                // was recorded so far.
                ASSERT_TRUE(Parse(display->text, r)) << display->text;
                readings.push_back(r);
            }
        }
    }

    GameObject* arm = nullptr;
    TapingItem* meter = nullptr;
    BloodPressureGenerator* generator = nullptr;
    Text* display = nullptr;
    std::vector<double> changes;
    std::vector<Reading> readings;
};

TEST_P(MeterTest, ReadingsChangeFromTheFirstTapUntilATapsLengthAfterTheLastAndThenStay) {
    const int taps = GetParam();
    BuildMeter(taps);
    DragOnto(meter->gameObject(), *arm);
    ASSERT_TRUE(meter->readyForTapping);
    // The meter is already on the arm and ready, so an empty record shows that readings need a
    // tap, not just the right place.
    Watch(1);
    EXPECT_TRUE(changes.empty()) << "picking the meter up and putting it on shows nothing yet";

    double firstTap = 0, lastTap = 0;
    for (int tap = 0; tap < taps; ++tap) {
        pointer->Tap(ScreenOf(meter->gameObject()));
        // The press arrives in the next frame.
        lastTap = rt().time().time + Runtime::kHeadlessFrame;
        if (tap == 0) firstTap = lastTap;
        // Watching goes on between taps. With three taps the even spacing checked below also
        // covers the joins, so a later tap must extend the run without a pause.
        Watch(0.8);
    }
    // Long enough for the readings to stop and for any change after that to be caught.
    Watch(2);
    ASSERT_FALSE(changes.empty());
    EXPECT_NEAR(changes.front(), firstTap, 1e-6);
    // The readings stop a fixed delay after the last tap. The final change may come up to one
    // reading, a tenth of a second, before that moment, hence the tolerance.
    EXPECT_NEAR(changes.back(), lastTap + BloodPressureGenerator::FreezeDelay, 0.1)
        << "the last reading stays";
    for (std::size_t i = 1; i < changes.size(); ++i)
        EXPECT_NEAR(changes[i] - changes[i - 1], BloodPressureGenerator::ReadingSeconds, 0.02)
            << "a new reading each tenth";
    for (const Reading& r : readings) {
        // The upper bounds are exclusive: 138, 94 and 89 are the highest values that may appear.
        EXPECT_TRUE(r.upper >= 100 && r.upper < 139) << r.upper;
        EXPECT_TRUE(r.lower >= 65 && r.lower < 95) << r.lower;
        EXPECT_TRUE(r.pulse >= 55 && r.pulse < 90) << r.pulse;
    }
    // The generator's own number must match the last one shown, not a later one that never reached
    // the display.
    EXPECT_EQ(generator->upperPressure, readings.back().upper);
    EXPECT_TRUE(meter->CheckIfAllItemsAreFinished());
}

// The suite runs once with one tap and once with three, named 1Taps and 3Taps.
INSTANTIATE_TEST_SUITE_P(, MeterTest, ::testing::Values(1, 3),
                         [](const auto& info) { return std::to_string(info.param) + "Taps"; });

// This test runs without a parameter although the fixture can take one, so it must pass the tap
// count itself and not call GetParam.
TEST_F(MeterTest, ReadingsCoverTheirWholeRangesButNeverTheUpperBounds) {
    BuildMeter(1);
    // Started directly, without a tap. At ten readings a second, 200 s give about 2000, or some 50
    // for each of the 39 values in the widest range, so both ends of each range are practically
    // sure to turn up.
    generator->StartChangingValues();
    Watch(200);
    std::set<int> upper, lower, pulse;
    for (const Reading& r : readings) {
        upper.insert(r.upper);
        lower.insert(r.lower);
        pulse.insert(r.pulse);
    }
    EXPECT_EQ(*upper.begin(), 100);
    EXPECT_EQ(*upper.rbegin(), 138);
    EXPECT_EQ(*lower.begin(), 65);
    EXPECT_EQ(*lower.rbegin(), 94);
    EXPECT_EQ(*pulse.begin(), 55);
    EXPECT_EQ(*pulse.rbegin(), 89);
}

// ---------------------------------------------------------------- X-ray viewer

class XRayTest : public test::ToolWorld {};

TEST_F(XRayTest, TheBonesStayStillOnScreenWhileTheViewerIsDraggedOverThem) {
    GameObject* viewer = nullptr;
    GameObject* bones = nullptr;
    Rendgen* xray = nullptr;
    Build([&] {
        GameObject& patient = kit::Node(canvas->transform(), "Patient", {100, 150}, {400, 400});
        viewer = &Item("XRay", {-50, 40}, &patient.transform());
        viewer->AddComponent<HoldItemOverItem>();
        viewer->AddComponent<RectMask2D>();  // the bones show only through the viewer's window
        bones = &kit::Node(viewer->transform(), "Bones", {0, 0}, {400, 400});
        kit::AddImage(*bones, "");
        xray = &viewer->AddComponent<Rendgen>();
        xray->bonesImage = *bones;
        viewer->GetComponent<ItemDragScript>()->ItemDragAwake();
    });
    // The bones are created at the viewer's centre but must be drawn at the canvas origin. The
    // patient is at (100, 150) and the viewer at (-50, 40) inside it, so the viewer is at (50,
    // 190) and the bones need the local offset (-50, -190).
    const glm::vec2 still = ScreenOf(*canvas);  // the patient's parent's origin
    EXPECT_NEAR(glm::distance(ScreenOf(*bones), still), 0.0f, 0.01f);
    const glm::vec3 viewerAt = viewer->transform().localPosition();
    const glm::vec3 bonesAt = bones->transform().localPosition();

    const glm::vec2 from = ScreenOf(*viewer);
    const glm::vec2 path[] = {from + glm::vec2(60, 20), from + glm::vec2(-120, 90),
                              from + glm::vec2(30, -60)};
    pointer->Press(from);
    Frames(1);
    for (glm::vec2 to : path) {
        pointer->MoveTo(to);
        Frames(1);
        EXPECT_NEAR(glm::distance(ScreenOf(*viewer), to), 0.0f, 0.5f);
        EXPECT_NEAR(glm::distance(ScreenOf(*bones), still), 0.0f, 0.01f);
        // The bones are a child of the viewer, so they stand still only if their local position
        // moves by the opposite amount: 60 to the right for the viewer is 60 to the left for them.
        const glm::vec3 moved = viewer->transform().localPosition() - viewerAt;
        const glm::vec3 bonesMoved = bones->transform().localPosition() - bonesAt;
        EXPECT_NEAR(bonesMoved.x, -moved.x, 1e-3f);
        EXPECT_NEAR(bonesMoved.y, -moved.y, 1e-3f);
    }
    pointer->Release();
    // Checked in each frame, not just at the end, because bones that followed one frame late would
    // visibly shake.
    for (int f = 0; f < 40; ++f) {
        Frames(1);
        EXPECT_NEAR(glm::distance(ScreenOf(*bones), still), 0.0f, 0.01f) << "while gliding home too";
    }

    // Put back where it was created and touchable again.
    viewer->GetComponent<BoxCollider2D>()->SetEnabled(false);
    // Moved away and made untouchable first, so that both effects of the reset can be seen.
    viewer->transform().SetLocalPosition(viewerAt + glm::vec3(200, 0, 0));
    xray->SetStartPosition();
    EXPECT_EQ(viewer->transform().localPosition(), viewerAt);
    EXPECT_TRUE(viewer->GetComponent<BoxCollider2D>()->enabled());
}

// ---------------------------------------------------------------- dressing

// The dressing tool "Clothes" over "DressingPlace", waiting for the cream (a hold-over-target tool
// over "Gum") and the tape (a taping tool over "Wound").
class DressingTest : public test::ToolWorld {
  protected:
    void SetUp() override {
        Build(
            [&] {
                gum = &Spot("Gum", {-220, 80});
                wound = &Spot("Wound", {220, 80});
                place = &Spot("DressingPlace", {0, -120});

                GameObject& c = Item("Cream", {-250, 0});
                cream = &c.AddComponent<HoldItemOverItem>();
                cream->allTargetItems = {*gum};
                // Kept short so that a hold of a few frames finishes the cream.
                cream->progressTime = 0.1f;
                cream->anim = c.AddComponent<Animator>(test::States("Cream", {"CreamIdle", "ItemBlinking"}));

                tape = &TapingTool("Tape", {250, 0}, {wound}, 1);

                GameObject& d = Item("Clothes", {0, 0});
                clothes = &d.AddComponent<HoldItemOverItem>();
                clothes->allTargetItems = {*place};
                clothes->justDragToAppropriatePlace = true;
                clothes->anim = d.AddComponent<Animator>(test::States("Clothes", {"ClothesIdle"}));
                dressing = &d.AddComponent<DressingItem>();
                dressing->lastTwoItems = {c, tape->gameObject(), *mouth};  // the mouth is no tool: skipped

                // One target is both the least and the most for these two tools; the targets and
                // counts are set before the tools are woken.
                for (HoldItemOverItem* tool : {cream, clothes}) {
                    tool->targetItemsCountMin = tool->targetItemsCountMax = 1;
                    tool->SetItemAwake();
                }
                tape->SetItemAwake();
                for (GameObject* o : {&c, &tape->gameObject(), &d})
                    o->GetComponent<ItemDragScript>()->ItemDragAwake();
            },
            1, 3);
    }
    // Holds the dressing tool over its place, then moves it off again and lets go.
    void TryToDress(const std::function<void()>& whileThere = {}) {
        PressAndMove(clothes->gameObject(), ScreenOf(*place));
        Frames(2);
        // The checks run while the tool is still held over the place, since moving it off ends the
        // cream's blinking.
        if (whileThere) whileThere();
        // The tool leaves the place before the finger lets go, and the wait below gives it time to
        // return before the next attempt.
        pointer->MoveTo(ScreenOf(*place) + glm::vec2(0, -300));
        Frames(3);
        Release();
        Seconds(1.5);
    }
    std::string Blink(HoldItemOverItem& h) { return StateOf(h.anim); }
    std::string Blink(TapingItem& t) { return StateOf(t.anim); }

    GameObject* gum = nullptr;
    GameObject* wound = nullptr;
    GameObject* place = nullptr;
    HoldItemOverItem* cream = nullptr;
    HoldItemOverItem* clothes = nullptr;
    TapingItem* tape = nullptr;
    DressingItem* dressing = nullptr;
};

// Three attempts: with neither tool done both blink, with the cream done only the tape blinks, and
// with both done the patient is dressed. A failed attempt must leave the dressing spot open so
// that it can be tried again.
TEST_F(DressingTest, TooEarlyOnlyTheUnfinishedToolsBlinkAndOnceBothAreDoneThePatientIsDressed) {
    EXPECT_EQ(dressing->characterAnimator.get(), character) << "the shown patient's animation";
    EXPECT_FALSE(dressing->CheckIfLastTwoItemsAreFinished());

    TryToDress([&] {
        EXPECT_EQ(Blink(*cream), "ItemBlinking");
        EXPECT_EQ(Blink(*tape), "ItemBlinking");
    });
    EXPECT_EQ(Blink(*cream), "CreamIdle") << "leaving the place ends the blinking";
    EXPECT_EQ(Blink(*tape), "ItemBlinking") << "a taping tool is not reset";
    EXPECT_FALSE(dressing->alreadyDressed);
    EXPECT_EQ(clothes->itemsDone, std::vector<bool>{false}) << "the dressing spot waits";
    EXPECT_NE(StateOf(*character), "CharacterClothes");

    // The cream is worked on its spot.
    PressAndMove(cream->gameObject(), ScreenOf(*gum));
    // Twenty frames are about a third of a second at 60 frames a second, well over the cream's
    // progress time of 0.1 s.
    Frames(20);
    Release();
    ASSERT_TRUE(cream->CheckIfAllItemsAreFinished());
    // Leaving the place does not stop the tape's blinking, so it is put back to idle by hand; the
    // blinking seen next then belongs to the second attempt.
    tape->anim->Play("TapeIdle");
    TryToDress([&] {
        EXPECT_EQ(Blink(*cream), "CreamIdle");
        EXPECT_EQ(Blink(*tape), "ItemBlinking");
    });
    EXPECT_FALSE(dressing->alreadyDressed);

    // The tape is put on and tapped.
    DragOnto(tape->gameObject(), *wound);
    Tap(tape->gameObject());
    Seconds(1);
    ASSERT_TRUE(tape->CheckIfAllItemsAreFinished());
    // Idle again for the same reason: if the last attempt made the finished tape blink, the check
    // after it would show it.
    tape->anim->Play("TapeIdle");
    EXPECT_TRUE(dressing->CheckIfLastTwoItemsAreFinished());

    TryToDress();
    EXPECT_TRUE(dressing->alreadyDressed);
    EXPECT_TRUE(LevelManager::allItemsDone);
    EXPECT_EQ(StateOf(*character), "CharacterClothes");
    EXPECT_EQ(Blink(*tape), "TapeIdle");
    EXPECT_EQ(clothes->itemsDone, std::vector<bool>{true});
    // Cream, tape and dressing count one quest each, and these three complete the phase.
    EXPECT_EQ(level->phaseQuestsCompleted[0], 3);
    EXPECT_TRUE(level->CheckIfPhaseIsFinished());
}

}  // namespace
}  // namespace tt
