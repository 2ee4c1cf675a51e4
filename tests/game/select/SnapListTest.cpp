#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "game/select/SelectWorld.h"

namespace tt::test {
namespace {

// A bare snapping list: a scroll view one card big, `cards` plain cards, two arrows.
struct ListSetup {
    bool horizontal = true;
    int cards = 4;
    float focused = 1.0f;
    float unfocused = 0.6f;
    float shade = 0.6f;
};

constexpr glm::vec2 Cell{200, 260};
constexpr float Gap = 30;

SceneBuilder ListScene(ListSetup setup) {
    return [setup](Runtime& rt) {
        kit::MainCamera(rt);
        GameObject& canvas = kit::Canvas(rt);
        GameObject& view = kit::Node(canvas.transform(), "ScrollView", {0, 0}, {50, 50});
        kit::AddImage(view, "", {1, 1, 1, 0});
        auto& scroll = view.AddComponent<ScrollRect>();
        GameObject& content = kit::Node(view.transform(), "Content");
        scroll.content = kit::Rect(content);
        // Cell size and gap left to the list.
        auto& grid = content.AddComponent<GridLayoutGroup>();
        grid.cellSize = {0, 0};
        auto& list = content.AddComponent<ScrollRectSnapController>();
        list.cellSizeX = Cell.x;
        list.cellSizeY = Cell.y;
        list.spacing = Gap;
        list.horizontalList = setup.horizontal;
        list.focusedElementScale = setup.focused;
        list.unfocusedElementsScale = setup.unfocused;
        list.shadeUnfocusedCharacters = true;
        list.shadePercentage = setup.shade;
        list.lerpingSpeed = 0.2f;
        for (int i = 0; i < setup.cards; ++i) {
            GameObject& card = kit::Node(content.transform(), "Card" + std::to_string(i), {0, 0}, Cell);
            list.shadeImages.emplace_back(&kit::AddImage(card, ""));
        }
        kit::Node(content.transform(), "Hidden", {0, 0}, Cell).SetActive(false);  // not a card
        list.backwardButton = kit::MakeButton(canvas.transform(), "Backward", "btn_arrow_left", {-200, -500},
                                              {120, 120}, &content, "BackwardButtonPressed");
        list.forwardButton = kit::MakeButton(canvas.transform(), "Forward", "btn_arrow_right", {200, -500},
                                             {120, 120}, &content, "ForwardButtonPressed");
    };
}

class SnapList : public SelectWorld {
  protected:
    void Open(ListSetup setup) {
        Arrive({}, ListScene(setup));
        ASSERT_TRUE(Settle()) << h->Log();
    }
    GameObject& Card(int i) { return Get("Canvas/ScrollView/Content/Card" + std::to_string(i)); }
    bool TakesPresses(const std::string& arrow) {
        GameObject& a = Get("Canvas/" + arrow);
        return a.GetComponent<Button>()->interactable && a.GetComponent<Image>()->color.a == 1;
    }
    void ExpectInFront(int card) {
        EXPECT_EQ(RestingCard(), card);
        EXPECT_EQ(List().currentCharacter, card);
        EXPECT_NEAR(glm::distance(ScreenPointOf(Card(card)), ScreenPointOf(Get("Canvas/ScrollView"))), 0,
                    0.5f)
            << "card " << card << " is not in the middle of the window";
    }
};

class SnapListDirections : public SnapList, public ::testing::WithParamInterface<bool> {};

// A row starts with its left card in front, a column with its top card; the arrows walk it to the
// other end one card at a time and grey out where it ends.
TEST_P(SnapListDirections, ArrowsWalkFromFirstToLastCard) {
    Open({.horizontal = GetParam()});
    ExpectInFront(0);
    EXPECT_EQ(Card(0).transform().position()[GetParam() ? 0 : 1] <
                  Card(1).transform().position()[GetParam() ? 0 : 1],
              GetParam())
        << "a row runs left to right, a column top to bottom";
    EXPECT_FALSE(TakesPresses("Backward"));
    EXPECT_TRUE(TakesPresses("Forward"));
    EXPECT_EQ(List().listOfCharacters.size(), 4u) << "the inactive child is no card";

    for (int card = 1; card <= 3; ++card) {
        Tap(Get("Canvas/Forward"));
        ASSERT_TRUE(Settle());
        ExpectInFront(card);
        EXPECT_TRUE(TakesPresses("Backward"));
        EXPECT_EQ(TakesPresses("Forward"), card < 3);
    }
    Tap(Get("Canvas/Backward"));
    ASSERT_TRUE(Settle());
    ExpectInFront(2);
}

// Halfway between two cards both are equally grown, and with the shade equal to the small scale
// every card's brightness follows its size exactly, in either direction.
TEST_P(SnapListDirections, ShadeFollowsScaleWhenShadeEqualsSmallScale) {
    Open({.horizontal = GetParam(), .focused = 1.2f, .unfocused = 0.6f, .shade = 0.6f});
    auto expectShadeIsScale = [&](const char* when) {
        for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(ShadeOf(k), ScaleOf(k)) << when << ", card " << k;
    };
    expectShadeIsScale("at rest");

    // Hold the list half a step on, towards card 1 (a row moves left, a column up).
    const float half = Step() / 2;
    const glm::vec2 from = ScreenPointOf(Card(0));
    const glm::vec2 to = from + (GetParam() ? glm::vec2(-Pixels(half), 0) : glm::vec2(0, Pixels(half)));
    pointer->Press(from);
    for (int k = 1; k <= 10; ++k) pointer->MoveTo(from + (to - from) * (float(k) / 10));
    pointer->Wait(5);
    Frames(pointer->queuedFrames());
    ASSERT_TRUE(List().holdingRect);
    // The threshold the drag has to cross first costs a few units of the half step.
    const float moved = std::abs((GetParam() ? X() : Y()) - (GetParam() ? Snap(0) : Snap(3)));
    ASSERT_NEAR(moved, half, 20);
    for (int k : {0, 1}) {
        EXPECT_GT(ScaleOf(k), 0.6f + 0.05f) << "card " << k;
        EXPECT_LT(ScaleOf(k), 1.2f - 0.05f) << "card " << k;
    }
    EXPECT_NEAR(ScaleOf(0), ScaleOf(1), 0.1f);
    expectShadeIsScale("halfway");

    pointer->Release();
    ASSERT_TRUE(Settle());
    expectShadeIsScale("after letting go");
}

INSTANTIATE_TEST_SUITE_P(Lists, SnapListDirections, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Row" : "Column"); });

// Focus in a row with a shade of its own: the card in front is full size and full brightness, its
// neighbours small and dimmed, and a card coming in brightens as it grows.
TEST_F(SnapList, FocusedCardBigAndBrightNeighboursSmallAndDim) {
    Open({.horizontal = true, .focused = 1.1f, .unfocused = 0.7f, .shade = 0.5f});
    Tap(Get("Canvas/Forward"));
    ASSERT_TRUE(Settle());
    ExpectInFront(1);
    EXPECT_FLOAT_EQ(ScaleOf(1), 1.1f);
    EXPECT_FLOAT_EQ(ShadeOf(1), 1);
    for (int k : {0, 2}) {
        EXPECT_FLOAT_EQ(ScaleOf(k), 0.7f) << "card " << k;
        EXPECT_FLOAT_EQ(ShadeOf(k), 0.5f) << "card " << k;
    }
    // The card that was in front before keeps being shown small, though the focus has moved on.
    Tap(Get("Canvas/Forward"));
    Frames(6);
    EXPECT_GT(ScaleOf(2), 0.7f);
    EXPECT_GT(ShadeOf(2), 0.5f);
    ASSERT_TRUE(Settle());
    for (int k : {0, 1, 3}) EXPECT_FLOAT_EQ(ScaleOf(k), 0.7f) << "card " << k;
}

TEST_F(SnapList, SingleCardKeepsFocusAndBothArrowsGreyed) {
    Open({.cards = 1, .focused = 1.2f});
    ExpectInFront(0);
    EXPECT_FALSE(TakesPresses("Backward"));
    EXPECT_FALSE(TakesPresses("Forward"));
    Swipe(Card(0), -80, 0, 10, true);
    ASSERT_TRUE(Settle());
    ExpectInFront(0);
    EXPECT_FLOAT_EQ(ScaleOf(0), 1.2f);
    EXPECT_FALSE(TakesPresses("Forward"));
}

// A list left (or pulled) at a position: which card it glides to on the next frame.
struct BorderCase {
    const char* name;
    float halfSteps, units;  // where, from the first card's snap position
    int glidesTo;            // -1: none, the position is outside every card's range
};

class SnapListBorders : public SnapList, public ::testing::WithParamInterface<BorderCase> {};

TEST_P(SnapListBorders, LowerCardWinsOnTheBorder) {
    Open({});
    const float at = Snap(0) + GetParam().halfSteps * Step() / 2 + GetParam().units;
    List().transform().SetLocalPosition({at, 0, 0});
    Frames(1);
    if (GetParam().glidesTo < 0) {
        EXPECT_FALSE(List().lerping);
        EXPECT_EQ(List().currentCharacter, 0);
    } else {
        EXPECT_TRUE(List().lerping);
        EXPECT_EQ(List().currentCharacter, GetParam().glidesTo);
        EXPECT_FLOAT_EQ(List().newLerpPosition.x, Snap(GetParam().glidesTo));
    }
    // Wherever it was left, it comes to rest on a card (pulled past the end, the scroll view's spring
    // brings it back first).
    ASSERT_TRUE(Settle());
    EXPECT_EQ(RestingCard(), std::max(GetParam().glidesTo, 0));
}

INSTANTIATE_TEST_SUITE_P(Positions, SnapListBorders,
                         ::testing::Values(BorderCase{"OnTheBorderToTheNext", -1, 0, 0},
                                           BorderCase{"HalfAUnitPastIt", -1, -0.5f, 0},
                                           BorderCase{"OneUnitPastIt", -1, -1, 1},
                                           BorderCase{"AtTheOuterEdge", 1, 0, 0},
                                           BorderCase{"BeyondTheFirstCard", 1, 40, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a card there is nothing to snap to: the list says so and stays still.
TEST_F(SnapList, NoCardsIsReportedAndHarmless) {
    Arrive({}, ListScene({.cards = 0}));
    Frames(30);
    Tap(Get("Canvas/ScrollView"));
    EXPECT_TRUE(h->log.Contains(LogLevel::Warning, "has no cards"));
    EXPECT_TRUE(List().snapPositions.empty());
    EXPECT_FALSE(List().lerping);
    for (const auto& line : h->log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

}  // namespace
}  // namespace tt::test
