/*
 * Tests the bacteria mini-game on a small panel built by hand. `BuildPanel` makes a fresh scene
 * with the tools, the light, the bacteria and the manager, and `OpenPanel` shows it. The tests
 * then drag the light with the pointer, tap, and read the bacteria's flags, the score and the
 * quest count of the current phase. A panel has to be built before it is opened. The score is
 * static, so it outlives its panel and returns to 0 only when a newly built one is first opened.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/ui/Text.h"
#include "game/minigames/ToolWorld.h"
#include "game/minigames/bacteria/Bacteria.h"
#include "game/minigames/bacteria/MouthBacteriaItemGameManager.h"
#include "game/tools/BlacknesDragScript.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ThroatObject.h"

namespace tt {
namespace {

using Manager = MouthBacteriaItemGameManager;

// A dark-mouth panel opened by the sub-item "Torch" of the tool "Kit", beside its sister sub-item
// "Rinse": bacteria in a row under the panel's root, the light "BlacknessHolder" to the left of them,
// the counter, the check mark and the close button.
class MouthBacteriaTest : public test::ToolWorld {
  protected:
    static constexpr float DownLimitY = -300;

    // The defaults leave one bacterium more than is needed, so a win can be checked on one that
    // was never tapped. With one phase of one quest, finishing the kit completes the phase.
    struct Options {
        int bacteria = 6;
        float needed = 5;
        int phases = 1;
        int quests = 1;
        // When true, the rinse sub-item starts out finished, so the torch's win alone is enough to
        // finish the kit.
        bool sisterDone = true;
    };

    // The mark's animator has just a hidden and a done state, so its state name tells whether the
    // mark was played. The helper serves the tools as well as the board's check mark.
    GameObject& DoneMarkOn(GameObject& tool) {
        GameObject& mark = kit::Node(tool.transform(), "DoneMark", {40, 40}, {40, 40});
        mark.AddComponent<Animator>(test::States("DoneMark", {"DoneMarkHidden", Manager::ItemDoneAnimation}));
        return mark;
    }
    HoldItemOverItem& HoldOn(GameObject& o, GameObject& spot) {
        auto& hold = o.AddComponent<HoldItemOverItem>();
        hold.anim =
            o.AddComponent<Animator>(test::States(o.name(), {o.name() + "Idle", o.name() + "Working"}));
        hold.allTargetItems = {spot};
        // Equal bounds fix the number of target spots at one. The tests rely on this when they
        // compare `itemsDone` with a list of a single element.
        hold.targetItemsCountMin = hold.targetItemsCountMax = 1;
        hold.buttonsHolder = *buttons;
        hold.finishedUsingItemMarkHolder = DoneMarkOn(o);
        return hold;
    }

    // A new level scene each time.
    void BuildPanel(const Options& o) {
        // The pointers belong to the previous scene and would otherwise stay in front of the new
        // ones, so `bugs[0]` would be the wrong bacterium.
        bugs.clear();
        // `o` is captured by copy, so the builder does not depend on the caller's object, while
        // the members it fills are reached through the fixture.
        Build(
            [&, o] {
                kit::Node(canvas->transform(), "DownLimit", {0, DownLimitY}, {10, 10});
                // The kit with its two sub-items, and the "Button" above their holder.
                GameObject& kitSpot = Spot("Checkup", {0, 0});
                GameObject& kitObject = Item("Kit", {0, 0});
                kit = &HoldOn(kitObject, kitSpot);
                GameObject& holder = kit::Node(kitObject.transform(), "SubItems");
                GameObject& button = kit::Node(kitObject.transform(), "Button", {0, 80}, {40, 40});
                allDone = &kit::Node(button.transform(), "AllDone");
                allDone->SetActive(false);
                // Builds the torch at x = -150 and the rinse at x = 150, each with a spot of its
                // own.
                for (auto [name, at] : {std::pair{"Torch", -150.0f}, std::pair{"Rinse", 150.0f}}) {
                    GameObject& spot = Spot(std::string(name) + "Spot", {at, -100});
                    GameObject& tool = Item(name, {at, -60}, &holder.transform());
                    HoldItemOverItem& hold = HoldOn(tool, spot);
                    // These two fields tie the tool to the kit, so that its completion can count
                    // towards the kit once its sister is done too.
                    hold.subItem = true;
                    hold.parentItem = kitObject;
                    (std::string(name) == "Torch" ? torch : rinse) = &hold;
                }
                // The kit is woken by hand, and only after its sub-items, their holder and the
                // button have been attached below it.
                kit->SetItemAwake();
                kit->activeGameobject = kitSpot;
                kitObject.GetComponent<ItemDragScript>()->ItemDragAwake();

                panel = popup;
                Transform& body = *panel->transform().Find("AnimationHolder/Body");
                GameObject& board = kit::Stretch(body, "Board");
                // The light starts 200 below the row of bacteria. With a radius of 60 it reaches
                // up to y = -140, while the bacteria end at y = -25, so none is lit at first.
                light = &kit::Node(board.transform(), "BlacknessHolder", {0, -200}, {120, 120});
                kit::AddImage(*light, "");
                light->AddComponent<CircleCollider2D>(60.0f).isTrigger = true;
                // The bacteria have trigger colliders but no body, so the light brings the body
                // for the overlap. Being kinematic, it is moved by dragging and not by forces.
                light->AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
                lightDrag = &light->AddComponent<BlacknesDragScript>();
                lightDrag->draggingSpeed = 60;
                lightDrag->startPosition = light->transform().localPosition();
                // It stays where it is let go, so that the child can tap what it shows.
                lightDrag->returnToStartPosition = false;
                GameObject& root = kit::Node(board.transform(), "Bacterias");
                // The index in `bugs` is also the place in the row, counted from the left.
                for (int i = 0; i < o.bacteria; ++i) bugs.push_back(&Bug(root.transform(), i));
                GameObject& counter = kit::Node(board.transform(), "Counter", {0, 220}, {100, 60});
                // The counter shows the points still missing, so it starts at the full number, for
                // example "5".
                counterText = &counter.AddComponent<Text>(std::to_string(int(o.needed)));
                GameObject& check = DoneMarkOn(board);
                GameObject& close = kit::Node(body, "CloseButton", {0, 0}, {100, 100});
                auto& closeRect = kit::Rect(close);
                // Anchored to the panel's top right corner, which is the point the reopening test
                // measures the button's position from.
                closeRect.SetAnchors({1, 1}, {1, 1});
                closeFinished = &kit::Node(close.transform(), "Finished");
                closeFinished->SetActive(false);

                // The manager comes last, when the objects its fields refer to exist. The torch is
                // entered twice, as `subitem` and as `item1`, with the rinse as its sister
                // `item2`.
                game = &board.AddComponent<Manager>();
                game->rootObjectsForBacterias = root;
                game->pointsForLevelComplete = o.needed;
                game->parentItem = *kit;
                game->subitem = torch->gameObject();
                game->bacteriasNumberHolder = *counterText;
                game->checkMark = check;
                game->closeButtonFinishedAnimationHolder = *closeFinished;
                game->item1 = *torch;
                game->item2 = *rinse;
            },
            o.phases, o.quests);
        // Done after the scene is built, because `std::fill` changes only entries that already
        // exist and would do nothing on an empty list.
        if (o.sisterDone) std::fill(rinse->itemsDone.begin(), rinse->itemsDone.end(), true);
        // Puts the torch in the state of a tool that has reached its spot, since the tests open
        // the panel without dragging it there.
        torch->activeGameobject = torch->targetItems.at(0);
    }

    // A bacterium at x = -250 + 100 i: its trigger, its tap area and its body with the resting point.
    GameObject& Bug(Transform& root, int i) {
        // Index 0 stands at x = -250 and index 5 at x = 250. The spacing keeps the light on one at
        // a time: centred on index 0 it reaches x = -190, and index 1 begins at x = -175.
        GameObject& b =
            kit::Node(root, "Bacterium" + std::to_string(i), {-250 + 100.0f * float(i), 0}, {50, 50});
        b.SetTag(Bacteria::Tag);
        kit::AddImage(b, "");
        b.AddComponent<BoxCollider2D>(glm::vec2(50, 50)).isTrigger = true;
        b.AddComponent<Bacteria>();
        GameObject& body = kit::Node(b.transform(), "Body", {0, 0}, {50, 50});
        body.AddComponent<Animator>(test::States(
            "Bacterium", {Manager::JumpState, Bacteria::ExplosionAnimation, Manager::SquashedState}));
        // Lies 18 below the middle of the body. A win moves the body here, which is where the
        // expected (0, -18, 0) comes from.
        kit::Node(body.transform(), "Rest", {0, -18}, {10, 10});
        return b;
    }

    // The wait lets the panel finish opening before a test touches it.
    void OpenPanel() {
        level->menuManager->ShowPopUpMenu(panel);
        Seconds(1.3);
    }
    // Waits only briefly. Tests that open the panel again add a longer pause of their own.
    void ClosePanel() {
        level->menuManager->ClosePopUpMenu(panel);
        Seconds(0.2);
    }
    // Drags the light onto the bacterium and lets go there.
    // The light is held by its rim, which no bacterium covers, and its middle follows the finger.
    void MoveLight(glm::vec2 to) {
        // An offset of 45 is still inside the light's radius of 60 but beyond a bacterium's half
        // height of 25, so the press takes the light even when it rests on one.
        const glm::vec2 from = ScreenOf(*light) + glm::vec2(0, -45);
        pointer->Press(from);
        // The path is cut into quarters and its last step lands exactly on `to`. The finger stays
        // down afterwards, so the caller has to release it before the next tap.
        for (int i = 1; i <= 4; ++i) pointer->MoveTo(from + (to - from) * (float(i) / 4));
        Play();
        Frames(2);
    }
    // The light stays where it is released because `returnToStartPosition` is off, so the
    // bacterium is still lit when the tap follows.
    void LightUp(const GameObject& bug) {
        MoveLight(ScreenOf(bug));
        Release();
    }
    Bacteria& B(int i) { return *bugs.at(std::size_t(i))->GetComponent<Bacteria>(); }
    Animator& BodyOf(int i) {
        return *bugs.at(std::size_t(i))->transform().GetChild(0)->gameObject().GetComponent<Animator>();
    }
    // Follows `currentPhase`, so a test that changes the phase reads that phase's count.
    int Completed() const { return level->phaseQuestsCompleted.at(std::size_t(level->currentPhase)); }

    // These pointers lead into the current scene. `BuildPanel` sets them anew, so a pointer or
    // reference taken before it must not be used after it.
    HoldItemOverItem* kit = nullptr;
    HoldItemOverItem* torch = nullptr;
    HoldItemOverItem* rinse = nullptr;
    GameObject* allDone = nullptr;
    GameObject* panel = nullptr;
    GameObject* light = nullptr;
    BlacknesDragScript* lightDrag = nullptr;
    std::vector<GameObject*> bugs;
    Text* counterText = nullptr;
    GameObject* closeFinished = nullptr;
    Manager* game = nullptr;
};

TEST_F(MouthBacteriaTest, ABacteriumInTheDarkIgnoresTapsAndUnderTheLightIsSquashedOnce) {
    BuildPanel({});
    OpenPanel();
    Tap(*bugs[0]);
    EXPECT_FALSE(B(0).squashed()) << "in the dark";
    EXPECT_EQ(Manager::points, 0);

    // The light sits on the bacterium while the finger holds it there.
    MoveLight(ScreenOf(*bugs[0]));
    EXPECT_TRUE(B(0).visible);
    // Index 3 stands at x = 50, which is 300 away from the light.
    EXPECT_FALSE(B(3).visible) << "only what the light touches";
    Release();
    Tap(*bugs[0]);
    Tap(*bugs[0]);
    EXPECT_TRUE(B(0).squashed());
    EXPECT_EQ(Manager::points, 1) << "a bacterium tapped twice counts once";
    EXPECT_EQ(counterText->text, "4");
    EXPECT_EQ(Played("BoneMatchedSound"), 1);
    EXPECT_EQ(StateOf(BodyOf(0)), Bacteria::ExplosionAnimation);

    // Where the light has moved on it is dark again.
    LightUp(*bugs[1]);
    EXPECT_TRUE(B(1).visible);
    // Drags the light 250 below the bacterium, far more than its radius, so the two no longer
    // touch.
    MoveLight(ScreenOf(*bugs[1]) + glm::vec2(0, -250));
    Release();
    EXPECT_FALSE(B(1).visible);
    Tap(*bugs[1]);
    EXPECT_FALSE(B(1).squashed());
}

TEST_F(MouthBacteriaTest, TheCounterCountsDownAndTheFifthSquashesEveryBacteriumAndFinishesTheKit) {
    BuildPanel({.bacteria = 6, .needed = 5});
    OpenPanel();
    std::vector<std::string> shown;
    for (int i = 0; i < 5; ++i) {
        LightUp(*bugs[std::size_t(i)]);
        Tap(*bugs[std::size_t(i)]);
        shown.push_back(counterText->text);
        // The fifth tap wins and raises the count, so only the first four are expected to leave it
        // at 0.
        if (i < 4) {
            EXPECT_EQ(Completed(), 0);
        }
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"4", "3", "2", "1", "0"}));
    // Lets a frame pass after the win before the final states are read.
    Frames(1);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(StateOf(BodyOf(i)), Manager::SquashedState) << "the never squashed sixth as well";
        EXPECT_EQ(BodyOf(i).transform().localPosition(), glm::vec3(0, -18, 0)) << "at its resting point";
    }
    // The win changes the sixth one's look but not its flag, so `squashed()` still means that it
    // was tapped.
    EXPECT_FALSE(B(5).squashed());
    // The kit is finished along with the torch because the rinse was set up as done.
    EXPECT_EQ(torch->itemsDone, std::vector<bool>{true});
    EXPECT_EQ(kit->itemsDone, std::vector<bool>{true});
    EXPECT_TRUE(allDone->activeSelf()) << "the kit shows all its sub-items done";
    EXPECT_EQ(Completed(), 1);
    EXPECT_TRUE(closeFinished->activeSelf());
    EXPECT_TRUE(StateOf(*kit->finishedUsingItemMarkHolder->GetComponent<Animator>()) ==
                Manager::ItemDoneAnimation);

    // Later taps change nothing.
    LightUp(*bugs[5]);
    Tap(*bugs[5]);
    EXPECT_FALSE(B(5).squashed());
    EXPECT_EQ(Manager::points, 5);
    EXPECT_EQ(Completed(), 1);
}

TEST_F(MouthBacteriaTest, WithASisterSubItemNotDoneOnlyTheSubItemIsMarkedUntilTheSisterFinishes) {
    // As many points are needed as there are bacteria, so the second tap wins while the rinse is
    // still open.
    BuildPanel({.bacteria = 2, .needed = 2, .sisterDone = false});
    OpenPanel();
    for (int i = 0; i < 2; ++i) {
        LightUp(*bugs[std::size_t(i)]);
        Tap(*bugs[std::size_t(i)]);
    }
    Frames(1);
    EXPECT_EQ(torch->itemsDone, std::vector<bool>{true});
    EXPECT_EQ(kit->itemsDone, std::vector<bool>{false});
    EXPECT_EQ(Completed(), 0) << "the phase count does not change";
    EXPECT_FALSE(closeFinished->activeSelf()) << "no finished close button yet";
    EXPECT_FALSE(allDone->activeSelf());
    EXPECT_FALSE(nextPhase->activeSelf());
    ClosePanel();

    // The sister worked on its spot finishes the kit through the sub-items' common completion.
    Seconds(1.5);
    // Carries the rinse to its spot and keeps it pressed there for 1.2 seconds, since the work is
    // done while the tool is held.
    PressAndMove(rinse->gameObject(), ScreenOf(rinse->targetItems[0].Require()));
    Seconds(1.2);
    Release();
    EXPECT_EQ(kit->itemsDone, std::vector<bool>{true});
    EXPECT_TRUE(allDone->activeSelf());
    EXPECT_EQ(Completed(), 1);
}

TEST_F(MouthBacteriaTest, AWinEndingAMiddlePhaseShowsTheNextPhaseButtonAndOnlyTheLastOffersTheNextPatient) {
    for (int phase : {0, 1}) {
        SCOPED_TRACE(phase);
        // Each round gets its own scene, in which a single tap wins.
        BuildPanel({.bacteria = 1, .needed = 1, .phases = 2});
        // The phase is set by hand instead of being played through. Of two phases, 0 has another
        // after it and 1 is the last.
        level->currentPhase = phase;
        OpenPanel();
        LightUp(*bugs[0]);
        Tap(*bugs[0]);
        Frames(2);
        EXPECT_TRUE(level->CheckIfPhaseIsFinished());
        EXPECT_EQ(nextPhase->activeSelf(), phase == 0);
        EXPECT_EQ(nextPatient->activeSelf(), phase == 1) << "the camera step offers the next patient";
    }
}

TEST_F(MouthBacteriaTest, TheCountIsKeptOnReopeningAndStartsAfreshWithANewPanel) {
    BuildPanel({.bacteria = 3, .needed = 2});
    OpenPanel();
    LightUp(*bugs[0]);
    Tap(*bugs[0]);
    ClosePanel();
    Seconds(1.5);
    OpenPanel();
    // It is still the same panel, so reopening keeps the point, the squashed bacterium and the
    // counter at 2 - 1 = 1.
    EXPECT_EQ(Manager::points, 1);
    EXPECT_TRUE(B(0).squashed());
    EXPECT_EQ(counterText->text, "1");
    LightUp(*bugs[1]);
    Tap(*bugs[1]);
    ClosePanel();
    Seconds(2);

    // Reopening the finished game replays its check mark and the finished marks of its tools.
    auto* check = game->checkMark->GetComponent<Animator>();
    // The win has already left these marks in the done state. Hiding them by hand makes a replay
    // on reopening visible, as the checks below would otherwise pass without one.
    check->Play("DoneMarkHidden");
    torch->finishedUsingItemMarkHolder->GetComponent<Animator>()->Play("DoneMarkHidden");
    Frames(1);
    Seconds(1.5);
    OpenPanel();
    EXPECT_EQ(StateOf(*check), Manager::ItemDoneAnimation);
    EXPECT_EQ(StateOf(*torch->finishedUsingItemMarkHolder->GetComponent<Animator>()),
              Manager::ItemDoneAnimation);
    EXPECT_EQ(Completed(), 1) << "reopening counts nothing";

    // A new level scene makes a new panel, and the count starts at 0.
    BuildPanel({.bacteria = 3, .needed = 2});
    // Building alone does not touch the static score. The value 2 is left from the finished game
    // and goes to 0 with the first opening.
    EXPECT_EQ(Manager::points, 2) << "until the panel is created";
    OpenPanel();
    EXPECT_EQ(Manager::points, 0);
    EXPECT_EQ(Manager::gameManager.get(), game);
    // The parent of the finished mark is the close button. It was created at (0, 0), so this
    // offset from the corner is set by opening the panel.
    const glm::vec2 close = kit::Rect(closeFinished->transform().parent()->gameObject()).anchoredPosition();
    EXPECT_EQ(close, glm::vec2(-57, -55));
}

TEST_F(MouthBacteriaTest, ACreatedBacteriumStandsInTheAreaUnderTheRootAndJumpsAtASpeedOfTheRange) {
    // With no bacteria placed, the ones under the root are those that `CreateOneBacteria` makes.
    // The template is put under the board instead.
    BuildPanel({.bacteria = 0});
    Transform& board = game->gameObject().transform();
    GameObject& from = kit::Node(board, "TopLeft", {-200, 150}, {10, 10});
    GameObject& to = kit::Node(board, "BottomRight", {200, -150}, {10, 10});
    GameObject& templateBug = Bug(board, 0);
    // The template is given a turn and a scale that stand out, because a copy is expected to keep
    // the turn of 20 degrees but go back to a scale of 1.
    templateBug.transform().SetLocalEulerAngles({0, 0, 20});
    templateBug.transform().SetLocalScale({1.5f, 1.5f, 1});
    game->bacterias = {templateBug};
    game->topLeftBorderForBacteriaCreation = from;
    game->bottomRightBorderForBacteriaCreation = to;
    game->minBacteriaAnimationSpeed = 0.5f;
    game->maxBacteriaAnimationSpeed = 1.5f;
    OpenPanel();
    // Place and speed are drawn from ranges, so twenty copies are checked against the limits
    // instead of one against a fixed value.
    for (int i = 0; i < 20; ++i) {
        GameObject& b = game->CreateOneBacteria();
        ASSERT_EQ(b.transform().parent(), &game->rootObjectsForBacterias->transform());
        const glm::vec2 at = kit::Rect(b).anchoredPosition();
        EXPECT_TRUE(at.x >= -200 && at.x <= 200 && at.y >= -150 && at.y <= 150) << at.x << "," << at.y;
        EXPECT_EQ(b.transform().localScale(), glm::vec3(1, 1, 1));
        EXPECT_NEAR(b.transform().eulerAngles().z, 20, 0.01);
        Animator& body = *b.transform().GetChild(0)->gameObject().GetComponent<Animator>();
        EXPECT_TRUE(body.speed >= 0.5f && body.speed <= 1.5f);
        EXPECT_EQ(StateOf(body), Manager::JumpState);
        EXPECT_FALSE(b.GetComponent<Bacteria>()->squashed());
    }
    // A copy of a bacterium under the light is in the dark until the light comes to it.
    MoveLight(ScreenOf(templateBug));
    Release();
    // The template has to be lit at the moment it is copied. Otherwise the check that the copy is
    // dark would prove nothing.
    ASSERT_TRUE(templateBug.GetComponent<Bacteria>()->visible);
    // Made at one free place, apart from the others.
    kit::Rect(from).SetAnchoredPosition({250, 200});
    // With both corners on one point the area shrinks to (250, 200), so the copy's place is known.
    // It is far from the light, which rests on the template at x = -250.
    kit::Rect(to).SetAnchoredPosition({250, 200});
    GameObject& copy = game->CreateOneBacteria();
    // Gives the new collider two frames in which a touch by the light would show.
    Frames(2);
    EXPECT_FALSE(copy.GetComponent<Bacteria>()->visible);
    Tap(copy);
    EXPECT_FALSE(copy.GetComponent<Bacteria>()->squashed());
    // A created bacterium plays like a placed one (the last made lies over the others).
    LightUp(copy);
    Tap(copy);
    EXPECT_TRUE(copy.GetComponent<Bacteria>()->squashed());
}

}  // namespace
}  // namespace tt
