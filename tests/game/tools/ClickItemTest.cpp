/*
 * Carries a locked tool towards a tooth and checks that the press opens its mini-game panel, then
 * sends the message that marks the game as won and carries it again. AddLockedTool gives the tool
 * two looks, a panel and a ClickItem that links them. Before the win the drag must stay idle
 * whatever else happens on the strip. After it the ClickItem is disabled and the ordinary drag and
 * tool code does the work, with the real look's animator showing the progress.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "game/kit/SceneKit.h"
#include "game/tools/ClickItem.h"
#include "game/tools/fixtures/ToolScene.h"

// A tool locked behind a mini-game, on a fixture panel: until the mini-game is won a press opens the
// panel and never picks the tool up; once won, the tool shows its real look and works its spots.

namespace tt {
namespace {

using test::Spot;
using test::StateCounter;
using test::Tool;
using test::ToolScene;

// Handles to the parts of one locked tool, so the test can check each look, the panel and the drag
// separately.
struct Locked {
    Tool tool;
    ClickItem* click = nullptr;
    GameObject* realLook = nullptr;
    GameObject* lockedLook = nullptr;
    StateCounter* realStates = nullptr;
    GameObject* panel = nullptr;
};

// Wake comes last, after both looks, the panel and the tool's settings are in place.
Locked AddLockedTool(ToolScene& f, const Spot& spot) {
    Locked l;
    l.tool = f.AddTool("Potion", {0, -500});
    ToolScene::Candidates(l.tool, {spot});
    l.tool->progressTime = 0.5f;
    l.tool->itemAnimatedWhenOverItem = true;
    // The larger scale makes a grab visible: a tool still at scale 1 was not picked up.
    l.tool.drag->scaleWhenGrabbed = true;
    l.tool.drag->scaleVector = {1.3f, 1.3f, 1};
    l.realLook = &kit::Stretch(l.tool.object->transform(), "RealLook");
    auto controller = std::make_shared<AnimatorController>("RealLook");
    // Each state sends its own name at time 0, so the counter beside the animator records every
    // entry. It is separate from the tool's own counter, which lets the test tell which animator
    // did the work.
    for (const char* state : {"PotionIdle", "Working"})
        controller->AddState(state, ClipBuilder(state, 0.5f).Event(0, "Entered", std::string(state)).Build());
    l.realLook->AddComponent<Animator>(controller);
    l.realStates = &l.realLook->AddComponent<StateCounter>();
    l.lockedLook = &kit::Stretch(l.tool.object->transform(), "LockedLook");
    l.panel = &f.AddPopup("PotionPanel");
    l.click = &l.tool.object->AddComponent<ClickItem>();
    l.click->actualItemGraphics = l.realLook;
    l.click->miniGameNotPlayedGraphics = l.lockedLook;
    l.click->miniGamePanel = l.panel;
    ToolScene::Wake(l.tool);
    return l;
}

glm::vec2 Local(const GameObject& o) {
    return glm::vec2(o.transform().localPosition());
}

TEST(ClickItem, APressOpensTheMiniGameAndNeverPicksTheToolUpUntilTheGameIsWon) {
    ToolScene s;
    Spot tooth;
    Locked potion;
    Tool brush;
    s.Load([&](ToolScene& f) {
        tooth = f.AddSpot("Tooth", {0, 200});
        potion = AddLockedTool(f, tooth);
        brush = f.AddTool("Brush", {150, -500});
        ToolScene::Wake(brush);
    });
    EXPECT_FALSE(potion.realLook->activeSelf());
    EXPECT_TRUE(potion.lockedLook->activeSelf());

    // Closes the panel again at the end, so it can run twice from the same state. A failed ASSERT
    // inside leaves just this lambda, not the test.
    auto tryToCarry = [&] {
        s.Press(*potion.tool.object);
        s.MoveTo(*tooth);
        // Longer than the progress time of 0.5, so a tool that had been picked up would have
        // finished the tooth.
        s.Seconds(0.6);
        EXPECT_FALSE(potion.tool.drag->isHoldingItem);
        EXPECT_EQ(Local(*potion.tool.object), glm::vec2(0, -500)) << "the tool stays where it is";
        EXPECT_EQ(potion.tool.object->transform().localScale().x, 1.0f) << "and is not grabbed";
        EXPECT_FALSE(potion.tool->itemsDone[0]);
        EXPECT_TRUE(potion.panel->activeSelf()) << "the mini-game opens instead";
        EXPECT_TRUE(s.menus->popupOpened);
        s.Release();
        s.menus->ClosePopUpMenu(potion.panel);
        s.Frames(3);
        ASSERT_FALSE(potion.panel->activeSelf());
    };
    {
        SCOPED_TRACE("locked from the start");
        tryToCarry();
    }
    {
        // Another tool's unlock switches every drag of the strip on again, the locked tool's too.
        SCOPED_TRACE("after another tool unlocked the strip");
        brush->EnableMovementForAllItems();
        s.Frames(1);
        tryToCarry();
    }

    // The mini-game is won.
    potion.tool.object->SendMessage("SwapGraphicsWhenMiniGameIsCompleted");
    EXPECT_TRUE(potion.realLook->activeSelf());
    EXPECT_FALSE(potion.lockedLook->activeSelf());
    // With the ClickItem off, the next press goes to the drag and no longer to the panel.
    EXPECT_FALSE(potion.click->enabled());
    s.Carry(potion.tool, *tooth);
    EXPECT_TRUE(potion.tool.drag->isHoldingItem);
    s.Seconds(0.6);
    EXPECT_TRUE(potion.tool->itemsDone[0]) << "it works its spot like any held tool";
    EXPECT_EQ(s.Completed(), 1);
    EXPECT_GE(potion.realStates->Count("Working"), 1) << "worked through its real look";
    EXPECT_EQ(potion.tool.states->Count("Working"), 0);
    EXPECT_FALSE(potion.panel->activeSelf()) << "the won mini-game does not open again";
    s.Release();
}

}  // namespace
}  // namespace tt
