/*
 * Drives SideTool through simulated presses, moves and releases and reads the outcome back from
 * the scene. Objects are made inside the Load callback, but their handles live outside it because
 * the later steps need them. Until covers moments whose exact frame is not fixed, while Seconds
 * steps across the timed stay. The animator states made by AddSideTool report their own entry, so
 * a case can count how often a state was entered.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/CanvasGroup.h"
#include "game/kit/SceneKit.h"
#include "game/tools/SideTool.h"
#include "game/tools/fixtures/ToolScene.h"

// The side tool on small fixture scenes: brought onto its target it flies there, works for its time
// with everything else locked and hidden, and glides home; the water-removal tool works its target
// only once.

namespace tt {
namespace {

using test::Spot;
using test::StateCounter;
using test::Tool;
using test::ToolScene;

// Checks before each frame and once more after the last, so a condition that already holds costs
// no frame and one that comes true in the final frame still counts. With frames at 3, done is
// called at most four times.
bool Until(ToolScene& s, const std::function<bool()>& done, int frames = 30) {
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        s.Frames(1);
    }
    return done();
}

// Handles to one tool, null until AddSideTool fills them; the scene's objects are not owned here.
// The arrow reaches the SideTool itself, as in lamp->doingWork, while the dot reaches its
// neighbours, as in lamp.drag.
struct Side {
    GameObject* object = nullptr;
    SideTool* tool = nullptr;
    ItemDragScript* drag = nullptr;
    Animator* anim = nullptr;
    StateCounter* states = nullptr;
    SideTool* operator->() const { return tool; }
};

// A side tool in the level's side-tools holder, beside the fixture's own side tool, working `target`.
Side AddSideTool(ToolScene& f, const std::string& name, glm::vec2 at, const Spot& target) {
    Side t;
    t.object = &kit::Node(f.level->sidetoolsHolder->transform(), name, at, {100, 100});
    kit::AddImage(*t.object, "", kit::colors::Sky);
    t.object->AddComponent<BoxCollider2D>(glm::vec2(60, 60)).isTrigger = true;
    t.object->AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
    auto controller = std::make_shared<AnimatorController>(name);
    // Each clip fires an event at time 0 that carries its state's name, which is what the counter
    // tallies. The names derive from the object's name, so "Lamp" gives "LampIdle" and
    // "LampActive", the strings the cases look up.
    for (const std::string& state : {name + "Idle", name + "Active"})
        controller->AddState(state, ClipBuilder(state, 0.5f).Event(0, "Entered", state).Build());
    t.anim = &t.object->AddComponent<Animator>(controller);
    t.states = &t.object->AddComponent<StateCounter>();
    t.drag = &t.object->AddComponent<ItemDragScript>();
    t.drag->draggingSpeed = 60;
    t.drag->scaleWhenGrabbed = true;
    // The size checks rely on this factor: 1.5 while the tool is held or at work, 1 once it is
    // home.
    t.drag->scaleVector = {1.5f, 1.5f, 1};
    t.tool = &t.object->AddComponent<SideTool>();
    t.tool->buttonsHolder = f.buttonsHolder;
    t.tool->anim = t.anim;
    // The waits in the cases are built around this length; changing it means changing them too.
    t.tool->activeAnimationLength = 1.5f;
    t.tool->itemsHolder = f.strip;
    t.tool->target = target.object;
    t.tool->indicator = target.indicator;
    t.tool->soundName = "LiquidSuck";
    t.tool->playTargetAnimation = true;
    return t;
}

// Drops z and stays in the parent's units, the same units in which the tools and spots are placed.
glm::vec2 Local(const GameObject& o) {
    return glm::vec2(o.transform().localPosition());
}

// Follows one whole cycle from hint to return. The work is timed from the moment of arrival, so
// the length of the flight does not affect the checks.
TEST(SideTool, BroughtOntoItsTargetItFliesThereWorksForItsTimeAndOnlyThenLetsTheOthersMove) {
    ToolScene s;
    Side lamp;
    Tool brush;
    Spot mouth;
    s.Load([&](ToolScene& f) {
        mouth = f.AddSpot("Mouth", {0, 200}, {200, 200});
        lamp = AddSideTool(f, "Lamp", {-150, -500}, mouth);
        brush = f.AddTool("Brush", {150, -500});
        ToolScene::Wake(brush);
    });
    auto othersLocked = [&] {
        return s.Locked(*brush.drag) && s.Locked(*s.sideTool) && s.Locked(*s.outerItem);
    };
    // Not the opposite of othersLocked: with just one of the three locked, both are false, so a
    // partial lock or a partial release fails either check.
    auto noneLocked = [&] {
        return !s.Locked(*brush.drag) && !s.Locked(*s.sideTool) && !s.Locked(*s.outerItem);
    };
    ASSERT_FALSE(mouth.indicator->activeSelf()) << "the hint waits for a press";

    s.Press(*lamp.object);
    EXPECT_TRUE(mouth.indicator->activeSelf()) << "a pressed tool shows where it goes";
    EXPECT_FALSE(lamp->doingWork);
    // Held beside the target's middle: the flight takes it the rest of the way.
    s.MoveTo(s.ScreenOf(*mouth) + glm::vec2(70, 50));
    // The flag is awaited first and the active state second, because the hint and the buttons must
    // be gone as soon as the work is flagged, without waiting for the landing.
    ASSERT_TRUE(Until(
        s, [&] { return lamp->doingWork; }, 3));
    EXPECT_FALSE(mouth.indicator->activeSelf());
    EXPECT_FALSE(s.buttonsHolder->activeSelf());
    ASSERT_TRUE(Until(
        s, [&] { return lamp.states->Count("LampActive") == 1; }, 10));
    const double arrived = s.Now();
    EXPECT_EQ(lamp.object->transform().localPosition(), glm::vec3(0, 200, 0)) << "it settles on its target";
    // Kept as a reference, so the same name reads the live values again after the work, when all
    // three must be restored.
    const CanvasGroup& strip = *s.strip->GetComponent<CanvasGroup>();
    EXPECT_TRUE(strip.alpha == 0 && !strip.interactable && !strip.blocksRaycasts)
        << "the phase's items are hidden while it works";
    EXPECT_TRUE(othersLocked());
    EXPECT_TRUE(s.Locked(*lamp.drag));
    EXPECT_EQ(mouth.pictureStates->Count("MouthActive"), 1) << "the target plays along";
    EXPECT_TRUE(s.SoundPlaying("LiquidSuck"));

    // Letting go during the work does not send it home early, and a press does not show the hint.
    s.Release();
    s.Press(*lamp.object);
    // Were the drag still following the finger, this move would pull the tool off (0, 200), which
    // the position check below would catch.
    s.MoveBy({0, -300});
    EXPECT_FALSE(mouth.indicator->activeSelf());
    s.Release();
    // Stops 0.1 seconds short of the end, whatever the steps above used up. If they took 0.2
    // seconds, this waits 1.5 - 0.2 - 0.1 = 1.2, which is 1.4 after arrival.
    s.Seconds(1.5 - (s.Now() - arrived) - 0.1);
    EXPECT_EQ(Local(*lamp.object), glm::vec2(0, 200));
    EXPECT_EQ(lamp.object->transform().localScale().x, 1.5f) << "still as large as when it was held";
    EXPECT_TRUE(othersLocked()) << "nothing else moves before the work is over";
    EXPECT_TRUE(lamp->doingWork);

    // Crosses the end of the work, to about 1.6 seconds after arrival.
    s.Seconds(0.2);
    EXPECT_EQ(lamp.states->Count("LampIdle"), 2) << "once at the start, once after the work";
    EXPECT_TRUE(strip.alpha == 1 && strip.interactable && strip.blocksRaycasts);
    EXPECT_TRUE(s.buttonsHolder->activeSelf());
    EXPECT_FALSE(lamp->doingWork);
    EXPECT_TRUE(noneLocked());
    EXPECT_TRUE(s.outerItem->returningToStartPosition) << "the outer items go home";
    EXPECT_FALSE(s.sideTool->returningToStartPosition) << "the other side tools stay where they are";
    // The end of the work only starts the way home, so place and size are compared after the
    // return flag has cleared.
    ASSERT_TRUE(Until(
        s, [&] { return !lamp.drag->returningToStartPosition; }, 300));
    EXPECT_EQ(Local(*lamp.object), glm::vec2(-150, -500));
    EXPECT_EQ(lamp.object->transform().localScale().x, 1.0f);
    EXPECT_EQ(mouth.pictureStates->Count("MouthActive"), 1) << "it worked once";
    s.Seconds(1);
    EXPECT_FALSE(s.SoundPlaying("LiquidSuck")) << "the working sound ends with the work";
}

// From (0, -500) to (3000, 1200) is about 3448 units, so the flight takes steps of 1600 and 1600
// and a last one of about 248. With the starting point that makes four recorded positions.
TEST(SideTool, TheFlightStepsAtMost1600UnitsAndTheStayIsTheToolsOwnLength) {
    ToolScene s;
    Side lamp;
    Spot far;
    s.Load([&](ToolScene& f) {
        // Far off the screen, in the holder's own units.
        far = f.AddSpot("FarPlace", {3000, 1200});
        lamp = AddSideTool(f, "Lamp", {0, -500}, far);
    });
    // The finger is elsewhere: the drag must not pull the tool to it in the frame before the lock.
    lamp.drag->draggingSpeed = 0;
    Transform& t = lamp.object->transform();
    std::vector<glm::vec2> path{Local(*lamp.object)};
    // Called directly, without a drop. The 9 differs clearly from the tool's own 1.5, so the end
    // of the work shows which of the two counts.
    lamp->GoToPositionAndAnimate(far.object.get(), 9);
    const double start = s.Now();
    while (Local(*lamp.object) != glm::vec2(3000, 1200) && s.Now() < start + 1) {
        // Frames in which the tool has not moved add nothing, so the path's size counts steps and
        // not frames.
        if (Local(*lamp.object) != path.back()) path.push_back(Local(*lamp.object));
        s.Frames(1);
    }
    // The loop ends on reaching the target without recording it, so the last point is added here.
    path.push_back(glm::vec2(t.localPosition()));
    // The extra half unit leaves room for float rounding.
    for (std::size_t i = 1; i < path.size(); ++i) EXPECT_LE(glm::distance(path[i], path[i - 1]), 1600.5f);
    EXPECT_EQ(path.size(), 4u) << "two full steps and the rest";
    // 1.3 seconds is still inside the 1.5-second stay and the next 0.4 leads past it, to about
    // 1.7, where a stay of 9 would still be running.
    s.Seconds(1.3);
    EXPECT_TRUE(lamp->doingWork);
    s.Seconds(0.4);
    EXPECT_FALSE(lamp->doingWork) << "the stay is activeAnimationLength, not the time asked for";
}

// A child quick enough reaches a side tool before a strip tool's sequence has locked it: the strip
// tool is hidden meanwhile, not stopped, and finishes its work.
TEST(SideTool, AStripToolAtWorkGoesOnWhileASideToolWorks) {
    ToolScene s;
    Side lamp;
    Tool gel;
    Spot gum, mouth;
    s.Load([&](ToolScene& f) {
        gum = f.AddSpot("Gum", {-200, 100});
        mouth = f.AddSpot("Mouth", {150, 250});
        lamp = AddSideTool(f, "Lamp", {-150, -500}, mouth);
        gel = f.AddTool("Gel", {150, -500});
        ToolScene::Candidates(gel, {gum});
        gel->justDragToAppropriatePlace = true;
        gel->needsWaitTime = true;
        gel->waitTime = 1;
        ToolScene::Wake(gel);
    });
    s.Press(*gel.object);
    s.MoveTo(*gum);
    s.Release();
    // The overlap exists only if the gel's wait has begun before the lamp is touched.
    ASSERT_TRUE(gel->alreadyWaiting);
    // Within the moment before the gel locks the others.
    s.Press(*lamp.object);
    s.MoveTo(*mouth);
    ASSERT_TRUE(Until(
        s, [&] { return lamp->doingWork; }, 3));
    s.Release();
    // Outlasts the gel's one-second wait, which ends while the lamp's later and longer stay is
    // still going on.
    s.Seconds(2);
    EXPECT_FALSE(gel->alreadyWaiting);
    EXPECT_TRUE(gel->itemsDone[0]) << "the gel's wait ran to its end";
    EXPECT_EQ(s.Completed(), 1);
}

TEST(SideTool, TheWaterRemovalToolWorksItsTargetOnceAndAnyOtherToolEveryTime) {
    // Both passes build the same scene apart from the object's name, so the name alone accounts
    // for the different outcome.
    for (const char* name : {SideTool::WaterRemovalToolName, "Lamp"}) {
        SCOPED_TRACE(name);
        // Made a string so that the characters are compared and not the two pointers.
        const bool once = std::string(name) == SideTool::WaterRemovalToolName;
        ToolScene s;
        Side tool;
        Spot water;
        s.Load([&](ToolScene& f) {
            water = f.AddSpot("Water", {0, 200});
            tool = AddSideTool(f, name, {-150, -500}, water);
        });
        for (int drop = 1; drop <= 2; ++drop) {
            SCOPED_TRACE("drop " + std::to_string(drop));
            // Dropped: the finger lifts as soon as the contact begins, before the lock; the tool stays
            // for its work.
            s.Press(*tool.object);
            s.MoveTo(*water);
            // The first drop works for both tools, the second only for the one that may repeat.
            const bool works = drop == 1 || !once;
            // For the one-time tool's second drop the expected result is false: three frames pass
            // without work starting.
            EXPECT_EQ(Until(
                          s, [&] { return tool->doingWork; }, 3),
                      works);
            s.Release();
            s.Seconds(0.5);
            EXPECT_EQ(Local(*tool.object) == glm::vec2(0, 200), works);
            EXPECT_EQ(tool.object->transform().localScale().x, works ? 1.5f : 1.0f)
                << "a tool at work keeps the size it had in the hand";
            // Both flags are needed, since the work is over before the tool is home and the next
            // drop must start from rest.
            ASSERT_TRUE(Until(
                s, [&] { return !tool->doingWork && !tool.drag->returningToStartPosition; }, 400));
            EXPECT_EQ(Local(*tool.object), glm::vec2(-150, -500));
            // The repeating tool brings the count to 1 and then 2; the one-time tool leaves it at
            // 1.
            EXPECT_EQ(water.pictureStates->Count("WaterActive"), works ? drop : 1);
        }
        // After its single use the one-time tool leaves the target's collider off; the other
        // leaves it on.
        EXPECT_EQ(water.object->GetComponent<BoxCollider2D>()->enabled(), !once);
    }
}

}  // namespace
}  // namespace tt
