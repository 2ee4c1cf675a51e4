#include <gtest/gtest.h>

#include <filesystem>

#include "engine/anim/Animator.h"
#include "engine/ui/Text.h"
#include "game/level/LevelManager.h"
#include "game/menus/MenuWorld.h"
#include "game/minigames/taping/TapingItem.h"
#include "game/state/SoundManager.h"
#include "game/tools/AnimEvents.h"
#include "game/tools/HoldItemOverItem.h"

namespace tt {
namespace {

// The tools' animation events in the shipped treatment scene, with the shipped level file, played
// as a player plays them. The tools stand in the item strip, which shows when the mouth opens:
// until then their animators do not run.
class ToolClipEventsTest : public test::MenuWorld {
  protected:
    static constexpr int Pliers = 3, Drill = 4, Meter = 10;

    ToolClipEventsTest() { UseShippedLevels(); }

    // The patient's treatment with the mouth open and the first page's tools in reach.
    LevelManager& OpenMouth(int patient) {
        StartGame();
        GlobalVariables::selectedCharacterIndex = patient;
        rt().LoadSceneNow("Level");
        Frames(1);
        LevelManager& level = LevelManager::levelManager.Require();
        Tap("OpenMouthButton");
        Seconds(5);
        return level;
    }
    GameObject& Tool(LevelManager& level, int item) { return level.allItems.at(std::size_t(item)).Require(); }

    // A finger picks the tool up and carries it over the spot, the tool trailing the finger.
    void PressAndCarry(GameObject& tool, GameObject& spot) {
        pointer->Press(ScreenPointOf(tool));
        Frames(1);
        for (int i = 0; i < 20; ++i) {
            pointer->MoveTo(pointer->position() + (ScreenPointOf(spot) - ScreenPointOf(tool)) * 0.5f);
            Frames(1);
        }
    }
    int Played(std::string_view sound) { return systems.audio->ownMixer().PlayCount(sound); }
};

// Patient 2 works with the drill and the pliers on the first page.
TEST_F(ToolClipEventsTest, TheDrillWhirrsWhileHeldOverItsSpotAndStopsWhenLetGoThePliersPop) {
    LevelManager& level = OpenMouth(1);
    GameObject& drill = Tool(level, Drill);
    HoldItemOverItem& drilling = *drill.GetComponent<HoldItemOverItem>();
    ASSERT_TRUE(drill.activeInHierarchy());
    EXPECT_FALSE(SoundManager::IsSoundPlaying("BlanketSound"));

    PressAndCarry(drill, drilling.targetItems.at(0).Require());
    Animator& anim = *drill.GetComponent<Animator>();
    EXPECT_TRUE(anim.IsInState("DrillWorking")) << anim.GetCurrentStateName();
    EXPECT_GE(Played("BlanketSound"), 1);
    // Held there, short of finishing the spot. On the way the drill may have crossed its other spot,
    // whose stop fades the whirr out; the next round of the working clip starts it again.
    bool whirred = false;
    for (int frame = 0; frame < 50; ++frame, Frames(1))
        whirred = whirred || SoundManager::IsSoundPlaying("BlanketSound");
    ASSERT_FALSE(drilling.itemsDone.at(0));
    EXPECT_TRUE(anim.IsInState("DrillWorking"));
    EXPECT_TRUE(whirred);
    EXPECT_TRUE(SoundManager::IsSoundPlaying("BlanketSound"));

    pointer->Release();
    Seconds(1.5);  // home again, and the whirr has faded out
    EXPECT_TRUE(anim.IsInState("DrillIdle"));
    EXPECT_FALSE(SoundManager::IsSoundPlaying("BlanketSound"));

    GameObject& pliers = Tool(level, Pliers);
    GameObject& tooth = pliers.GetComponent<HoldItemOverItem>()->targetItems.at(0).Require();
    EXPECT_EQ(Played(AnimEvents::ExtractionSound), 0);
    PressAndCarry(pliers, tooth);
    Seconds(0.5);
    EXPECT_GE(Played(AnimEvents::ExtractionSound), 1) << "the pull pops";
    pointer->Release();
    Frames(2);
    EXPECT_FALSE(h->log.Contains(LogLevel::Error, "")) << h->Log();
}

// Patient 8 tapes the blood-pressure meter onto a cheek on the first page; it takes the temperature too.
TEST_F(ToolClipEventsTest, EachTapOfTheMeterMovesTheThermometerOn) {
    LevelManager& level = OpenMouth(7);
    GameObject& meter = Tool(level, Meter);
    TapingItem& taping = *meter.GetComponent<TapingItem>();
    const Text& reading = *Get("BPMeter/Readouts/Thermometer/Reading").GetComponent<Text>();
    EXPECT_EQ(reading.text, "35.7");

    PressAndCarry(meter, taping.targetItems.at(0).Require());
    for (int i = 0; i < 120 && !taping.readyForTapping; ++i) Frames(1);
    ASSERT_TRUE(taping.readyForTapping);
    pointer->Release();
    Frames(2);
    for (const char* shown : {"35.9", "36.1"}) {
        ASSERT_TRUE(taping.canTap);
        Tap(meter);
        Seconds(1);
        EXPECT_EQ(reading.text, shown);
    }
    EXPECT_FALSE(h->log.Contains(LogLevel::Error, "")) << h->Log();
}

}  // namespace
}  // namespace tt
