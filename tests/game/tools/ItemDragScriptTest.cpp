/*
 * Runs tools in a simulated level and checks how they answer a finger: whether they click, follow,
 * stop at the upper limit, glide home, keep or restore their scale, open a popup or show an
 * effect. Each test builds its items inside the lambda given to Build and calls ItemDragAwake
 * there after setting up the tool, then drives the pointer and compares screen positions with the
 * finger or with home. Time passes through Frames and Seconds, so checks made a few frames after a
 * release see a glide in progress and later ones see its end. Tests that use one tool for several
 * cases wait after each release so that the next press finds it settled.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/level/ToolBehaviour.h"
#include "game/minigames/ToolWorld.h"

namespace tt {
namespace {

// A tool in the strip with a tool behaviour beside its drag behaviour (a taping tool without spots,
// so that nothing but the drag reacts), set up as the level does.
class DragTest : public test::ToolWorld {
  protected:
    GameObject& Tool(const std::string& name, glm::vec2 pos = {-200, 0}) {
        GameObject& o = Item(name, pos);
        o.AddComponent<TapingItem>();
        return o;
    }
    // Dereferences the lookup unchecked, so the object must already carry an ItemDragScript; those
    // from Item and Tool do.
    ItemDragScript& DragOf(GameObject& o) { return *o.GetComponent<ItemDragScript>(); }
    glm::vec2 TopLimitOnScreen() { return ScreenOf(*rt().Find("Canvas/TopLimit")); }
};

// Three outcomes are told apart: a tool clicks and follows, a plain picture clicks but stays put,
// and a disabled drag script does neither.
TEST_F(DragTest, APressClicksAlwaysButOnlyAnUnlockedToolWithAToolBehaviourFollowsTheFinger) {
    struct Case {
        const char* item;
        bool toolBehaviour;
        bool locked;
        int clicks;
        bool follows;
    };
    const Case cases[] = {
        {"Tweezers", true, false, 1, true},
        {"Picture", false, false, 1, false},
        {"LockedTweezers", true, true, 0, false},
    };
    GameObject* objects[3] = {};
    Build([&] {
        for (int i = 0; i < 3; ++i) {
            const Case& c = cases[i];
            // Spreads the items at x = -250, 0 and 250 so that a press on one does not land on its
            // neighbour.
            objects[i] = c.toolBehaviour ? &Tool(c.item, {-250.0f + 250 * i, 0})
                                         : &Item(c.item, {-250.0f + 250 * i, 0});
            DragOf(*objects[i]).ItemDragAwake();
        }
    });
    for (int i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.item);
        GameObject& o = *objects[i];
        // Disabled after Build, so the script has been set up like the others and the lock alone
        // makes the difference.
        if (c.locked) DragOf(o).SetEnabled(false);
        // Clicks from earlier cases are still in the count, so the difference before and after the
        // press is compared.
        const int clicksBefore = Played("ButtonClick");
        const glm::vec2 home = ScreenOf(o);
        const glm::vec2 finger = home + glm::vec2(40, 300);
        PressAndMove(o, finger);
        EXPECT_EQ(Played("ButtonClick") - clicksBefore, c.clicks);
        EXPECT_EQ(DragOf(o).isHoldingItem, c.follows);
        const glm::vec2 seen = ScreenOf(o);
        if (c.follows) {
            EXPECT_NEAR(seen.x, finger.x, 0.5f);
            EXPECT_NEAR(seen.y, finger.y, 0.5f);
        } else {
            EXPECT_NEAR(glm::distance(seen, home), 0.0f, 0.01f);
        }
        Release();
        Seconds(1.5);
    }
}

TEST_F(DragTest, TheToolFollowsBesideTheFingerSidewaysAnywhereButNeverAboveTheTopLimit) {
    const float limit = 640 + TopLimitY;     // screen y of "Canvas/TopLimit"
    // 256 pixels for two world units means 128 pixels per unit.
    const float gasMaskLimit = limit - 256;  // two world units lower
    struct Case {
        const char* item;
        glm::vec2 offset;
        glm::vec2 finger;
        glm::vec2 seen;
    };
    // The expected position is finger plus offset, with y cut to the item's limit and x left
    // alone. With offset -60, a finger at y 700 gives 640, while 1180 gives 1120, which is still
    // above the limit and is cut to it. The case at limit - 1 shows that the cut starts no earlier
    // than the limit, and {30, 0} shows that a sideways offset survives beside it.
    const Case cases[] = {
        {"Tweezers", {0, 0}, {600, 1200}, {600, limit}},
        {"Tweezers", {0, -60}, {500, 700}, {500, 640}},
        {"Tweezers", {0, -60}, {80, 1180}, {80, limit}},
        {"Tweezers", {30, 0}, {650, limit - 1}, {680, limit - 1}},
        {"GasMask", {0, 0}, {600, 1200}, {600, gasMaskLimit}},
        {"GasMask", {0, 0}, {100, 500}, {100, 500}},
    };
    GameObject* tweezers = nullptr;
    GameObject* mask = nullptr;
    Build([&] {
        tweezers = &Tool("Tweezers", {-200, 0});
        mask = &Tool("GasMask", {200, 0});
        DragOf(*tweezers).ItemDragAwake();
        DragOf(*mask).ItemDragAwake();
    });
    // Stops the test here if the scene's limit is elsewhere, since the expected figures below are
    // computed from it.
    ASSERT_NEAR(TopLimitOnScreen().y, limit, 0.01f);
    EXPECT_NEAR(DragOf(*tweezers).topLimit.y, limit, 0.01f);
    EXPECT_NEAR(DragOf(*mask).topLimit.y, gasMaskLimit, 0.01f);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " finger at " + std::to_string(c.finger.x) + "," +
                     std::to_string(c.finger.y));
        GameObject& o = std::string(c.item) == "GasMask" ? *mask : *tweezers;
        // Set afresh for each case because the two tools are shared, and an offset from the
        // previous case would otherwise carry over.
        DragOf(o).offsetVector = glm::vec3(c.offset, 0);
        PressAndMove(o, c.finger);
        const glm::vec2 seen = ScreenOf(o);
        EXPECT_NEAR(seen.x, c.seen.x, 0.5f);
        EXPECT_NEAR(seen.y, c.seen.y, 0.5f);
        Release();
        Seconds(1.5);
    }
}

TEST_F(DragTest, LetGoTheToolGlidesHomeAtDepthTenOrStaysWhereItWasDropped) {
    struct Case {
        bool returnToStartPosition;
        bool scaleWhenGrabbed;
    };
    const Case cases[] = {{true, true}, {true, false}, {false, true}};
    GameObject* tools[3] = {};
    Build([&] {
        for (int i = 0; i < 3; ++i) {
            GameObject& o = Tool("Tool" + std::to_string(i), {-250.0f + 250 * i, 0});
            // A depth the scene left on the item: home is at depth 10 whatever was captured.
            o.transform().SetLocalPosition({-250.0f + 250 * i, 0, 3});
            // A scale other than 1 makes the release check meaningful: a script that reset the
            // item to 1 instead of its own 0.8 would fail.
            o.transform().SetLocalScale({0.8f, 0.8f, 1});
            ItemDragScript& d = DragOf(o);
            d.draggingSpeed = 10;
            d.returnToStartPosition = cases[i].returnToStartPosition;
            d.scaleWhenGrabbed = cases[i].scaleWhenGrabbed;
            // The held scale replaces the item's own and does not multiply it: 1.4 is expected in
            // the hand, not 0.8 * 1.4 = 1.12.
            d.scaleVector = {1.4f, 1.4f, 1};
            d.ItemDragAwake();
            tools[i] = &o;
        }
    });
    for (int i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("returns " + std::to_string(c.returnToStartPosition) + ", scales " +
                     std::to_string(c.scaleWhenGrabbed));
        GameObject& o = *tools[i];
        ItemDragScript& d = DragOf(o);
        // Still has the scene's depth of 3, so the checks below take only x and y from it and put
        // in 10 for z.
        const glm::vec3 home = o.transform().localPosition();
        PressAndMove(o, ScreenOf(o) + glm::vec2(0, 400));
        Frames(30);
        EXPECT_EQ(o.transform().localScale().x, c.scaleWhenGrabbed ? 1.4f : 0.8f) << "held";
        Release();
        EXPECT_EQ(o.transform().localScale().x, 0.8f) << "let go";
        const glm::vec3 dropped = o.transform().localPosition();
        // Makes sure the tool really was carried away; the glide checks below would mean nothing
        // for a tool that never left home.
        ASSERT_GT(dropped.y - home.y, 300);

        Frames(3);
        if (c.returnToStartPosition) {
            const float left = glm::distance(o.transform().localPosition(), glm::vec3(home.x, home.y, 10));
            EXPECT_GT(left, 1.0f) << "gliding, not jumping";
            // Together with the check above this brackets the glide: after three frames the tool
            // is nearer home than when dropped, but not there yet.
            EXPECT_LT(left, glm::distance(dropped, glm::vec3(home.x, home.y, 10)));
        }
        Seconds(3);
        const glm::vec3 rest = o.transform().localPosition();
        if (c.returnToStartPosition) {
            EXPECT_NEAR(glm::distance(rest, glm::vec3(home.x, home.y, 10)), 0.0f, 1e-3f);
            EXPECT_FALSE(d.returningToStartPosition);
        } else {
            // Compared exactly, without a tolerance, because nothing may move a tool that does not
            // return.
            EXPECT_EQ(rest, dropped);
        }
        EXPECT_EQ(o.transform().localScale().x, 0.8f);
    }
}

TEST_F(DragTest, AToolGlidingHomeCanBeCaughtAgain) {
    GameObject* tool = nullptr;
    Build([&] {
        tool = &Tool("Tweezers");
        DragOf(*tool).draggingSpeed = 5;
        DragOf(*tool).ItemDragAwake();
    });
    const glm::vec2 home = ScreenOf(*tool);
    PressAndMove(*tool, home + glm::vec2(300, 500), 4);
    Frames(60);
    Release();
    Frames(10);
    const glm::vec2 inFlight = ScreenOf(*tool);
    // The drag took the tool about 583 pixels away (300 across, 500 up). It must still be well
    // short of home here, or the second press would catch a resting tool and not a gliding one.
    ASSERT_GT(glm::distance(inFlight, home), 100.0f);
    // The new target lies further up, away from home, so a return glide that went on after the
    // catch would pull the tool off it and fail the distance check.
    PressAndMove(*tool, inFlight + glm::vec2(-100, 100), 2);
    Frames(90);
    EXPECT_TRUE(DragOf(*tool).isHoldingItem);
    EXPECT_NEAR(glm::distance(ScreenOf(*tool), inFlight + glm::vec2(-100, 100)), 0.0f, 1.0f);
}

// Stands in for the side tool: the drag behaviour knows it only by its answers as a tool behaviour.
class SideToolStandIn : public Behaviour<SideToolStandIn>, public ToolBehaviour {
  public:
    bool doingWork = false;
    // Returning true on release leaves the item at the drop point with its grabbed scale; false
    // lets it go home and shrink back.
    bool KeepsReleasedItemInPlace() const override { return doingWork; }
};

TEST_F(DragTest, ASideToolAtWorkKeepsItsReleasedItemWhereItIsAndAsLargeAsItIs) {
    GameObject* tool = nullptr;
    Build([&] {
        tool = &Item("WaterRemovalTool", {0, 0});
        tool->AddComponent<SideToolStandIn>();
        ItemDragScript& d = DragOf(*tool);
        d.scaleWhenGrabbed = true;
        d.scaleVector = {1.5f, 1.5f, 1};
        d.ItemDragAwake();
    });
    const glm::vec2 home = ScreenOf(*tool);
    // The order matters. The working round leaves the tool 300 pixels above home at scale 1.5, and
    // the idle round starts from there. It must still end at the original home and scale 1, so
    // neither may be captured anew at the press.
    for (bool working : {true, false}) {
        SCOPED_TRACE(working ? "working" : "idle");
        tool->GetComponent<SideToolStandIn>()->doingWork = working;
        PressAndMove(*tool, home + glm::vec2(0, 300));
        Release();
        Seconds(2);
        EXPECT_EQ(tool->transform().localScale().x, working ? 1.5f : 1.0f);
        EXPECT_NEAR(glm::distance(ScreenOf(*tool), working ? home + glm::vec2(0, 300) : home), 0.0f, 0.5f);
    }
}

// A kind of tool only this test knows. `hasLook`: it has a resting look to show once home.
class Stamp : public Behaviour<Stamp>, public ToolBehaviour {
  public:
    bool hasLook = true;
    int asked = 0;
    // Counts every call, so the test sees who was asked as well as who answered. A true answer
    // ends the search among the item's tool behaviours.
    bool ShowRestingLook() override {
        ++asked;
        return hasLook;
    }
};

TEST_F(DragTest, AnyToolBehaviourMakesTheItemCarriedAndTheFirstWithARestingLookShowsItOnceHome) {
    GameObject* tool = nullptr;
    Stamp* stamps[3] = {};
    Build([&] {
        tool = &Item("Stamp", {0, 0});
        for (Stamp*& s : stamps) s = &tool->AddComponent<Stamp>();
        // The first one added refuses, so the search has to move on to the second.
        stamps[0]->hasLook = false;
        DragOf(*tool).ItemDragAwake();
    });
    const glm::vec2 home = ScreenOf(*tool);
    PressAndMove(*tool, home + glm::vec2(60, 300));
    EXPECT_TRUE(DragOf(*tool).isHoldingItem);
    EXPECT_NEAR(glm::distance(ScreenOf(*tool), home + glm::vec2(60, 300)), 0.0f, 0.5f);
    Release();
    Frames(3);
    EXPECT_EQ(stamps[0]->asked, 0) << "not home yet";
    Seconds(2);
    EXPECT_NEAR(glm::distance(ScreenOf(*tool), home), 0.0f, 0.5f);
    // Two seconds have passed and the count is still one: the question is put once on arrival, not
    // on every frame spent at home.
    EXPECT_EQ(stamps[0]->asked, 1) << "has no look";
    EXPECT_EQ(stamps[1]->asked, 1) << "shows its look";
    EXPECT_EQ(stamps[2]->asked, 0) << "one look is shown";
}

// A selector item opens its popup on a short tap: quick enough and not dragged away from home.
struct SelectorCase {
    const char* name;
    int holdFrames;  // frames between press and release
    float moved;     // pixels (canvas units) the finger moves
    bool opens;
};

class SelectorTap : public DragTest, public ::testing::WithParamInterface<SelectorCase> {};

TEST_P(SelectorTap, OpensThePopupOnlyForAShortTapNearHome) {
    const SelectorCase c = GetParam();
    GameObject* tool = nullptr;
    GameObject* look = nullptr;
    Build([&] {
        tool = &Tool("ToothColours");
        look = &kit::Node(tool->transform(), "Look");
        ItemDragScript& d = DragOf(*tool);
        d.selectorType = true;
        d.selectorTimeDelay = 0.3f;  // 18 frames
        d.selectorPopup = *popup;
        d.obj = *look;
        d.ItemDragAwake();
    });
    const glm::vec2 home = ScreenOf(*tool);
    pointer->Press(home);
    // Moves in equal steps and reaches the full distance on the last one, for example 120 pixels
    // over 10 frames is 12 per frame. With no hold frames the loop is skipped, so the division
    // never sees a zero.
    for (int f = 1; f <= c.holdFrames; ++f)
        pointer->MoveTo(home + glm::vec2(c.moved * float(f) / float(c.holdFrames), 0));
    pointer->Release();
    Play();
    EXPECT_EQ(popup->activeSelf(), c.opens);
    // The look gives way to the popup, so exactly one of the two is showing.
    EXPECT_EQ(look->activeSelf(), !c.opens);
    Seconds(2);
    EXPECT_NEAR(glm::distance(ScreenOf(*tool), home), 0.0f, 0.5f) << "the tool is back home either way";
}

// Each refusal breaks one condition alone: LongPress stays still but lasts 30 frames against the
// allowed 18, and QuickDragAway takes 6 frames but travels 300 pixels. ShortWiggle shows that 120
// pixels still counts as near home.
INSTANTIATE_TEST_SUITE_P(, SelectorTap,
                         ::testing::Values(SelectorCase{"Tap", 1, 0, true},
                                           SelectorCase{"ShortWiggle", 10, 120, true},
                                           SelectorCase{"LongPress", 30, 0, false},
                                           SelectorCase{"QuickDragAway", 6, 300, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DragTest, TheEffectComesOnOnlyWhenAColourAndAStickerHaveBothBeenChosenSinceTheToolsStarted) {
    GameObject* tools[3] = {};
    GameObject* effects[3] = {};
    Build([&] {
        for (int i = 0; i < 3; ++i) {
            tools[i] = &Tool("Brush" + std::to_string(i), {-250.0f + 250 * i, 0});
            effects[i] = &kit::Node(tools[i]->transform(), "Sparkles");
            // Starts hidden, so an effect seen later was switched on by the drag.
            effects[i]->SetActive(false);
            DragOf(*tools[i]).particles = *effects[i];
            DragOf(*tools[i]).ItemDragAwake();
        }
        // Left over from an earlier level: starting the tools clears them.
        ItemDragScript::colorIt = true;
        ItemDragScript::sticker = true;
    });
    // The flags were raised after the ItemDragAwake calls and are down again once Build returns,
    // so the clearing belongs to the later start of the tools and not to ItemDragAwake.
    EXPECT_FALSE(ItemDragScript::colorIt);
    EXPECT_FALSE(ItemDragScript::sticker);
    struct Case {
        bool colorIt, sticker, effect;
    };
    // The flags are static and shared by the tools, whereas each case presses its own tool, so an
    // effect lit in one case cannot colour the result of another.
    const Case cases[] = {{false, false, false}, {true, false, false}, {true, true, true}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ItemDragScript::colorIt = cases[i].colorIt;
        ItemDragScript::sticker = cases[i].sticker;
        PressAndMove(*tools[i], ScreenOf(*tools[i]) + glm::vec2(0, 100), 2);
        // Checked while the tool is still held, before the release can change anything.
        EXPECT_EQ(effects[i]->activeSelf(), cases[i].effect);
        Release();
    }
}

}  // namespace
}  // namespace tt
