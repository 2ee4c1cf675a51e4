/*
 * Builds two of the treatment's tools and the pop-up panel with each one's mini-game.
 * BacteriaAndStitching makes the germ kit and then the needle; each makes its tool first, because
 * its panel stores references to that tool, and then hands the panel back to the tool as its
 * popup. The panels are plain trees of nodes, pictures and trigger colliders, with the game
 * component on their Board and its fields filled in here. The animator controllers address
 * children by name, so a node name and the clip path that uses it must change together.
 */
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/kit/SceneKit.h"
#include "game/menus/Menu.h"
#include "game/minigames/bacteria/Bacteria.h"
#include "game/minigames/bacteria/MouthBacteriaItemGameManager.h"
#include "game/minigames/stitching/NeedleControls.h"
#include "game/minigames/stitching/NeedleScript.h"
#include "game/scenes/LevelToolKit.h"
#include "game/tools/BlacknesDragScript.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ItemDragScript.h"
#include "game/tools/ItemGame.h"

// Two tools with a mini-game each: the germ kit, whose torch opens the dark mouth where the child
// finds and squashes the bacteria (its rinse cup is the torch's sister), and the needle, which opens
// the stitching panel on a small scratch of the gum.
namespace tt::levelscene {

namespace {

using Manager = MouthBacteriaItemGameManager;

// Both panels share this size, and positions on their boards are measured from the middle.
constexpr glm::vec2 PanelSize{660, 1000};
// Size of the torch and the rinse cup on the tray, set over the size that MakeHoldTool gives them.
constexpr glm::vec2 SubItemSize{100, 100};

// ---------------------------------------------------------------- animations

ControllerPtr BacteriumController() {
    // Built on the first call and then shared by all ten germs, so a change to a clip shows on
    // every one of them. What differs per germ, such as the speed, belongs on its Animator.
    static const ControllerPtr controller = [] {
        auto c = std::make_shared<AnimatorController>("BacteriumController");
        // The first and last keys of the hop and the sway are equal, so the loop has no visible
        // jump. An empty path means the object with the Animator, here the germ's Body.
        c->AddState(Manager::JumpState,
                    ClipBuilder(Manager::JumpState, 0.9f)
                        .Loop()
                        .PositionY("", {{0, 0.0f}, {0.45f, 12.0f}, {0.9f, 0.0f}}, KeyMode::Smooth)
                        .Scale("", {{0, 1.0f}})
                        .Rotation("", {{0, -6.0f}, {0.45f, 6.0f}, {0.9f, -6.0f}}, KeyMode::Smooth)
                        .Build());
        // Rotation goes back to 0 because the hop may be cut off while the body is tilted. The
        // flash reaches full size at 0.2 s and is hidden at 0.22 s, while the body goes on
        // flattening until 0.45 s.
        c->AddState(Bacteria::ExplosionAnimation,
                    // A pop of light while it puffs up, then it flattens.
                    ClipBuilder(Bacteria::ExplosionAnimation, 0.45f)
                        .ScaleXyz("", {{0, {1, 1, 1}}, {0.2f, {1.3f, 1.3f, 1}}, {0.45f, {1.3f, 0.4f, 1}}},
                                  KeyMode::Smooth)
                        .Rotation("", {{0, 0.0f}})
                        .Active("Pop", {{0, true}, {0.22f, false}})
                        .Scale("Pop", {{0, 0.4f}, {0.2f, 1.2f}})
                        .Build());
        // Holds the last pose of the explosion, 1.3 wide and 0.4 high with the flash off, so going
        // from one state to the other shows no step. Change the two scales together.
        c->AddState(Manager::SquashedState, ClipBuilder(Manager::SquashedState, 0.01f)
                                                .ScaleXyz("", {{0, {1.3f, 0.4f, 1}}})
                                                .Rotation("", {{0, 0.0f}})
                                                .Active("Pop", {{0, false}})
                                                .Build());
        return c;
    }();
    return controller;
}

// The number of germs left swells to 1.4 and is back at 1 after 0.35 s; the idle state keeps it at
// its plain size.
ControllerPtr CounterController() {
    static const ControllerPtr controller = [] {
        auto c = std::make_shared<AnimatorController>("CounterController");
        c->AddState("CounterIdle", ClipBuilder("CounterIdle", 0.01f).Scale("", {{0, 1.0f}}).Build());
        c->AddState(Manager::CounterPopState,
                    ClipBuilder(Manager::CounterPopState, 0.35f)
                        .Scale("", {{0, 1.0f}, {0.12f, 1.4f}, {0.35f, 1.0f}}, KeyMode::Smooth)
                        .Build());
        return c;
    }();
    return controller;
}

// A one second beat for the finished mark on a close button; it has a single looping state, and
// both panels use it.
ControllerPtr PulseController() {
    static const ControllerPtr controller = [] {
        auto c = std::make_shared<AnimatorController>("FinishedPulseController");
        c->AddState("FinishedPulse", ClipBuilder("FinishedPulse", 1.0f)
                                         .Loop()
                                         .Scale("", {{0, 1.0f}, {0.5f, 1.15f}, {1.0f, 1.0f}}, KeyMode::Smooth)
                                         .Build());
        return c;
    }();
    return controller;
}

// Each thread has a Loose and a Stitched child, and both states set both children, so exactly one
// shows whichever state came before.
ControllerPtr ThreadController() {
    static const ControllerPtr controller = [] {
        auto c = std::make_shared<AnimatorController>("ThreadController");
        c->AddState(NeedleControls::EmptyState, ClipBuilder(NeedleControls::EmptyState, 0.01f)
                                                    .Active("Loose", {{0, true}})
                                                    .Active("Stitched", {{0, false}})
                                                    .Build());
        // The new stitch starts at 0.6, overshoots to 1.15 and settles at 1 within 0.4 s.
        c->AddState(NeedleControls::StitchedState,
                    ClipBuilder(NeedleControls::StitchedState, 0.4f)
                        .Active("Loose", {{0, false}})
                        .Active("Stitched", {{0, true}})
                        .Scale("Stitched", {{0, 0.6f}, {0.2f, 1.15f}, {0.4f, 1.0f}}, KeyMode::Smooth)
                        .Build());
        return c;
    }();
    return controller;
}

// The cut closes a little with every stitch.
ControllerPtr WoundController() {
    static const ControllerPtr controller = [] {
        auto c = std::make_shared<AnimatorController>("WoundController");
        // Adds one state in which open is the height of the cut as a share of its full height, and
        // closed swaps the cut for the closed picture.
        auto state = [&](const char* name, float open, bool closed) {
            c->AddState(name, ClipBuilder(name, 0.3f)
                                  .Active("Cut", {{0, !closed}})
                                  .Active("Closed", {{0, closed}})
                                  .ScaleXyz("Cut", {{0, {1, open, 1}}})
                                  .Build());
        };
        // The wound is 96 high, so the cut goes from 96 to about 67 and then 38. The third stitch
        // keeps the 0.4 but hides the cut behind the Closed picture.
        state(NeedleControls::EmptyState, 1, false);
        state(NeedleControls::WoundStates[0], 0.7f, false);
        state(NeedleControls::WoundStates[1], 0.4f, false);
        state(NeedleControls::WoundStates[2], 0.4f, true);
        return c;
    }();
    return controller;
}

// ---------------------------------------------------------------- shared panel parts

Transform& BodyOf(GameObject& popup) {
    // The popup must already hold AnimationHolder/Body, since the result of the search is
    // dereferenced at once.
    return *popup.transform().Find("AnimationHolder/Body");
}

// The close button in the top right corner, which lets the tools go again; its child, the finished
// look, shows once the game is won.
GameObject& CloseButton(const ItemPlaces& s, GameObject& popup, GameObject& tool) {
    // A press has two effects: the canvas closes this popup, and the tool gets
    // EnableMovementForAllItems from the action added below. Without the second the tools would
    // not be let go.
    GameObject& close = kit::MakeButton(BodyOf(popup), "CloseButton", "btn_close", {0, 0}, {110, 110},
                                        &s.canvas, "ClosePopUpMenu", Ref<GameObject>(&popup));
    RectTransform& rect = kit::Rect(close);
    // The anchors come before the position, because an anchored position is measured from them;
    // the {0, 0} given to MakeButton is only a placeholder.
    rect.SetAnchors(kit::anchor::TopRight, kit::anchor::TopRight);
    rect.SetAnchoredPosition({Manager::CloseButtonX, Manager::CloseButtonY});
    close.GetComponent<Button>()->AddAction(&tool, "EnableMovementForAllItems");
    // Covers the whole button but takes no touches, so that a press on the mark still reaches the
    // button beneath.
    GameObject& finished = kit::Stretch(close.transform(), "Finished");
    kit::AddImage(finished, "btn_yes").raycastTarget = false;
    finished.AddComponent<Animator>(PulseController());
    finished.SetActive(false);
    // Returns the hidden mark and not the button, because the mark is what the games keep in
    // closeButtonFinishedAnimationHolder.
    return finished;
}

// ---------------------------------------------------------------- the dark mouth

struct Germ {
    // Measured from the middle of the board, over which the Bacterias root is stretched.
    glm::vec2 at;
    const char* art;
};
// The order matters: entries 0 and 2, one of each cheeky drawing, are also handed to the manager
// by index in BacteriaPanel.
constexpr Germ Germs[] = {
    {{-190, 215}, "germ_cheeky_1"}, {{10, 235}, "spot_bacteria"},    {{200, 205}, "germ_cheeky_2"},
    {{-225, 45}, "spot_bacteria"},  {{-65, 85}, "germ_cheeky_2"},    {{105, 35}, "germ_cheeky_1"},
    {{235, 95}, "spot_bacteria"},   {{-150, -125}, "germ_cheeky_1"}, {{55, -150}, "spot_bacteria"},
    {{215, -105}, "germ_cheeky_2"},
};
// Fewer than the ten germs placed, so the game can be won with two still unfound. The counter
// starts from the same value.
constexpr float GermsToFind = 8;

// The outer node carries the tag, the trigger box and the Bacteria component, while Body below it
// carries the pictures and the Animator. The animation therefore moves and squashes the look
// without moving the collider.
GameObject& Bacterium(Transform& root, int i, const Germ& g) {
    GameObject& b = kit::Node(root, "Bacterium" + std::to_string(i + 1), g.at, {100, 100});
    b.SetTag(Bacteria::Tag);
    b.AddComponent<BoxCollider2D>(glm::vec2(84, 84)).isTrigger = true;
    auto& bacterium = b.AddComponent<Bacteria>();
    GameObject& body = kit::Node(b.transform(), "Body", {0, 0}, {100, 100});
    kit::AddImage(body, g.art).preserveAspect = true;
    auto& anim = body.AddComponent<Animator>(BacteriumController());
    // Gives the germs five starting speeds, from 0.8 for i = 0 to 1.0 for i = 4, and then again
    // from 0.8 for i = 5, so that they don't all hop in step.
    anim.speed = 0.8f + 0.05f * float(i % 5);
    kit::Node(body.transform(), "Rest", {0, -26}, {10, 10});
    // The same drawing in near black over the coloured one makes a silhouette. It needs the same
    // preserveAspect as the body, or the two outlines would not match.
    GameObject& shade = kit::Stretch(body.transform(), "Shade");
    Image& dark = kit::AddImage(shade, g.art, {0.07f, 0.04f, 0.11f, 0.96f});
    dark.raycastTarget = false;
    dark.preserveAspect = true;
    GameObject& pop = kit::Node(body.transform(), "Pop", {0, 0}, {130, 130});
    kit::AddImage(pop, "sparkle").raycastTarget = false;
    pop.SetActive(false);
    // The component gets the silhouette itself, so it can change the dark look without touching
    // the coloured picture below.
    bacterium.darkLook = shade;
    return b;
}

// The three tools must be finished before this call, because the manager keeps references to them
// and to the torch's tick.
GameObject& BacteriaPanel(const ItemPlaces& s, HoldItemOverItem& torch, HoldItemOverItem& rinse,
                          HoldItemOverItem& germKit) {
    GameObject& popup = kit::Popup(s.popups, "MouthBacteriaPanel", PanelSize);
    popup.AddComponent<Menu>();
    Transform& body = BodyOf(popup);
    GameObject& board = kit::Stretch(body, "Board");
    kit::Picture(board.transform(), "DarkMouth", "dark_mouth", {0, 20}, {600, 640})
        .GetComponent<Image>()
        ->raycastTarget = false;

    // The light, held by its torch; it stays where it is let go, so that the child can tap what it
    // shows, and shines a little above the finger.
    GameObject& light = kit::Node(board.transform(), "BlacknessHolder", {0, -330}, {230, 230});
    // Unlike the other pictures on this board it keeps its raycastTarget, since the finger has to
    // take hold of it.
    kit::AddImage(light, "light_glow");
    // The trigger circle is a little smaller than the 230 wide glow, so the faint rim does not
    // count as light. The light carries the Rigidbody2D; the germs have trigger boxes only.
    light.AddComponent<CircleCollider2D>(100.0f).isTrigger = true;
    light.AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
    auto& drag = light.AddComponent<BlacknesDragScript>();
    drag.draggingSpeed = 14;
    // Read back after the node has been placed, so it always agrees with the {0, -330} given
    // above.
    drag.startPosition = light.transform().localPosition();
    drag.returnToStartPosition = false;
    drag.offsetVector = {0, 70, 0};
    kit::Picture(light.transform(), "Torch", "tool_torch", {40, -110}, {120, 120});

    // Created after the light and so drawn above it, which keeps the glow from covering the germs.
    GameObject& root = kit::Stretch(board.transform(), "Bacterias");
    std::vector<Ref<GameObject>> placed;
    for (int i = 0; i < int(std::size(Germs)); ++i)
        placed.push_back(Bacterium(root.transform(), i, Germs[i]));

    GameObject& counter = kit::Node(board.transform(), "Counter", {-20, 418}, {230, 100});
    kit::AddImage(counter, "", {1, 1, 1, 0.85f}).raycastTarget = false;
    kit::Picture(counter.transform(), "Icon", "spot_bacteria", {-55, 0}, {84, 84})
        .GetComponent<Image>()
        ->raycastTarget = false;
    // The cast to int makes the label read 8; std::to_string on the float would give 8.000000.
    GameObject& number =
        kit::Label(counter.transform(), "Number", std::to_string(int(GermsToFind)), 60, {50, 0}, {100, 90});
    number.AddComponent<Animator>(CounterController());

    // Two empty nodes mark opposite corners of a rectangle 460 wide and 400 high around the middle
    // of the mouth.
    GameObject& from = kit::Node(board.transform(), "CreationTopLeft", {-230, 240}, {10, 10});
    GameObject& to = kit::Node(board.transform(), "CreationBottomRight", {230, -160}, {10, 10});

    GameObject& finished = CloseButton(s, popup, torch.gameObject());
    auto& game = board.AddComponent<Manager>();
    // Bacterium1 and Bacterium3, which show germ_cheeky_1 and germ_cheeky_2.
    game.bacterias = {placed[0], placed[2]};
    game.rootObjectsForBacterias = root;
    game.minBacteriaAnimationSpeed = 0.7f;
    game.maxBacteriaAnimationSpeed = 1.2f;
    game.topLeftBorderForBacteriaCreation = from;
    game.bottomRightBorderForBacteriaCreation = to;
    game.pointsForLevelComplete = GermsToFind;
    // The torch is the sub-item this game belongs to and the kit is its parent; the tick handed
    // over below is the torch's, not the kit's.
    game.parentItem = germKit;
    game.subitem = torch.gameObject();
    game.bacteriasNumberHolder = number.GetComponent<Text>();
    game.checkMark = torch.finishedUsingItemMarkHolder;
    game.closeButtonFinishedAnimationHolder = finished;
    game.item1 = torch;
    game.item2 = rinse;
    game.item3 = germKit;
    return popup;
}

// ---------------------------------------------------------------- the stitching panel

constexpr float ThreadX[3] = {-110, 0, 110};
// Used twice, for the needle's place on the board and, turned into world units, for the start
// position in NeedleControls, so the two can't drift apart.
constexpr glm::vec2 NeedleStart{-230, -260};
// The camera stands at -10 and looks at the canvas 100 in front of it.
constexpr float InterfacePlaneZ = 90;
// Distance from a thread's middle to each of its two ends; the thread is 250 high, so the 64 high
// end boxes reach just past its tips.
constexpr float EndY = 95;

GameObject& StitchPanel(const ItemPlaces& s, HoldItemOverItem& needleTool) {
    GameObject& popup = kit::Popup(s.popups, "StitchPanel", PanelSize);
    popup.AddComponent<Menu>();
    Transform& body = BodyOf(popup);
    // The whole panel takes the finger that guides the needle.
    GameObject& board = kit::Stretch(body, "Board");
    // Fully transparent, but it keeps its raycastTarget, and that is what lets the empty board
    // receive touches.
    kit::AddImage(board, "", {1, 1, 1, 0});
    kit::Picture(board.transform(), "Gum", "gum_wound", {0, 60}, {600, 420})
        .GetComponent<Image>()
        ->raycastTarget = false;

    // Wound and threads hang from this one node, so turning it keeps the threads lined up with the
    // cut.
    GameObject& turn = kit::Node(board.transform(), "WoundTurn", {0, 130}, {10, 10});
    GameObject& wound = kit::Node(turn.transform(), "Wound", {0, 0}, {380, 96});
    kit::AddImage(kit::Stretch(wound.transform(), "Cut"), "wound_cut").raycastTarget = false;
    // Lies exactly over the cut and starts hidden; the names Cut and Closed are the paths used by
    // WoundController.
    GameObject& closed = kit::Stretch(wound.transform(), "Closed");
    kit::AddImage(closed, "wound_closed").raycastTarget = false;
    closed.SetActive(false);
    wound.AddComponent<Animator>(WoundController());

    std::vector<Ref<GameObject>> threads;
    for (int t = 0; t < 3; ++t) {
        const std::string n = std::to_string(t + 1);
        GameObject& thread = kit::Node(turn.transform(), "Thread" + n, {ThreadX[t], 0}, {64, 250});
        kit::AddImage(kit::Stretch(thread.transform(), "Loose"), "thread_loose").raycastTarget = false;
        GameObject& stitched = kit::Stretch(thread.transform(), "Stitched");
        kit::AddImage(stitched, "thread_stitch").raycastTarget = false;
        stitched.SetActive(false);
        // The first digit of a collider's name is the thread and the second the end, 1 for the
        // upper and 2 for the lower. Collider21 belongs to the middle thread and stands at y = 130
        // + 95 = 225 on the board, Collider22 at 130 - 95 = 35.
        for (auto [end, y] : {std::pair{"1", EndY}, std::pair{"2", -EndY}}) {
            GameObject& e = kit::Node(thread.transform(), "Collider" + n + end, {0, y}, {64, 64});
            e.AddComponent<BoxCollider2D>(glm::vec2(64, 64)).isTrigger = true;
        }
        thread.AddComponent<Animator>(ThreadController());
        // Kept from left to right, in the order of ThreadX.
        threads.push_back(thread);
    }

    // Comes after the threads so that it is drawn over them, and takes no touches, so the finger
    // always reaches the board.
    GameObject& needle = kit::Node(board.transform(), "Needle", NeedleStart, {110, 110});
    kit::AddImage(needle, "needle").raycastTarget = false;
    needle.AddComponent<BoxCollider2D>(glm::vec2(40, 40)).isTrigger = true;
    needle.AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
    needle.AddComponent<NeedleScript>();

    GameObject& finished = CloseButton(s, popup, needleTool.gameObject());
    board.AddComponent<ItemGame>();
    // Sits on the board because that is the object that receives the finger; the needle itself
    // only carries NeedleScript and its trigger box.
    auto& game = board.AddComponent<NeedleControls>();
    game.needleMovementSpeed = 12;
    game.threads = threads;
    game.needle = needle;
    // The panel stands in the middle of the canvas, whose scale is set only once the scene runs.
    game.needleStartPosition = glm::vec3(kit::CanvasToWorld(NeedleStart), InterfacePlaneZ);
    game.woundAnimationHolder = wound;
    game.closeButtonFinishedAnimationHolder = finished;
    game.needleItem = needleTool;
    return popup;
}

// ---------------------------------------------------------------- the tools

// The flags of a tool whose spot opens its mini-game: every touch opens it until it is won.
void OpensItsMiniGame(HoldItemOverItem& h, GameObject& popup) {
    // The popup must be complete by now, as it is handed over in the last line. Both callers build
    // it in the same statement.
    h.justDragToAppropriatePlace = true;
    h.opensPopup = true;
    h.justOpensPopup = true;
    h.thisItemOpensMiniGame = true;
    h.itemPopup = popup;
}

// 22: the germ kit, a tray of two sub-items standing in the strip: the torch (the dark-mouth game)
// and the rinse cup, held over the mouth. The kit is done when both are; it is never picked up.
void GermKit(Tools& b) {
    // Shared by the kit and both sub-items, so all three have their spot at the same place over
    // the mouth.
    const glm::vec2 mouth{0, MouthOnScreenY - 20};
    Built kitTool = MakeHoldTool(
        b.s, {.name = "GermKit", .art = "", .places = {mouth}, .count = 1, .look = {.size = {320, 220}}});
    GameObject& germKit = *kitTool.object;
    // The tray takes no touches of its own, which leaves them to the sub-items standing on it.
    germKit.GetComponent<BoxCollider2D>()->SetEnabled(false);
    kit::Picture(germKit.transform(), "Tray", "tool_germkit", {0, 56}, {118, 236})
        .GetComponent<Image>()
        ->raycastTarget = false;
    GameObject& kitSpot = kitTool.hold->allTargetItems.front().Require();
    // Its tick goes by the star on top, over the sub-items.
    GameObject& kitMark = kitTool.hold->finishedUsingItemMarkHolder.Require();
    // The kit can't be dragged to its spot, so the spot is made the active one here.
    kitTool.hold->activeGameobject = kitSpot;

    GameObject& holder = kit::Node(germKit.transform(), "SubItems", {0, 0}, ItemSize);
    GameObject& button = kit::Node(germKit.transform(), "Button", {0, 186}, {60, 60});
    // Starts hidden; this is the star that the kit's tick goes beside, 44 to the right and 10
    // lower.
    GameObject& allDone = kit::Node(button.transform(), "AllDone", {0, 0}, {60, 60});
    kit::AddImage(allDone, "star_full").raycastTarget = false;
    allDone.SetActive(false);
    kit::Rect(kitMark).SetAnchoredPosition({44, 176});
    // The tick was made with the tool, before SubItems and Button, and would otherwise be drawn
    // beneath them.
    kitMark.transform().SetAsLastSibling();

    // The same places as the kit's own except for items, which is the holder on the tray. The
    // sub-items thus become children of the kit, while the places for spots and popups stay the
    // shared ones.
    ItemPlaces inKit{.runtime = b.s.runtime,
                     .items = holder.transform(),
                     .injuries = b.s.injuries,
                     .popups = b.s.popups,
                     .level = b.s.level,
                     .canvas = b.s.canvas,
                     .tutorial = b.s.tutorial,
                     .buttonsHolder = b.s.buttonsHolder,
                     .sideTools = b.s.sideTools};
    auto subItem = [&](const char* name, const char* art, glm::vec2 at, const char* sound) {
        Built sub = MakeHoldTool(inKit, {.name = name,
                                         .art = art,
                                         .at = at,
                                         .fx = Fx::Sparkle,
                                         .places = {mouth},
                                         .count = 1,
                                         .look = {.size = {300, 200}},
                                         .sound = sound});
        // Has to follow MakeHoldTool, which makes the object whose size is changed here.
        kit::Rect(*sub.object).SetSizeDelta(SubItemSize);
        sub.hold->subItem = true;
        sub.hold->parentItem = germKit;
        // Its spot goes with the kit's: a patient without the kit loses both.
        sub.hold->allTargetItems.front()->transform().SetParent(&kitSpot.transform());
        // The marker moves along with its spot; left behind, it could still show for a patient
        // without the kit.
        sub.hold->allIndicatorImagesObjectHolders.front()->transform().SetParent(&kitSpot.transform());
        // The sub-items are listed here because only the kit itself gets a numbered place, 22.
        b.out.outerItems.push_back(*sub.object);
        return sub;
    };
    // Both sub-items come before the panel, which refers to each. At 100 high and 112 apart they
    // leave a gap of 12 on the tray.
    Built rinse = subItem("Rinse", "tool_rinse", {0, 0}, "RinseSound");
    Built torch = subItem("Torch", "tool_torch", {0, 112}, "ButtonClick");
    OpensItsMiniGame(*torch.hold, BacteriaPanel(b.s, *torch.hold, *rinse.hold, *kitTool.hold));
    b.Put(22, germKit);
}

// 23: the needle stitches a small scratch on the gum.
void Needle(Tools& b) {
    // No places are given, so the loop below makes the spots by hand, each with a look of its own.
    Built needle = MakeHoldTool(b.s, {.name = "Needle", .art = "tool_needle", .fx = Fx::Sparkle, .count = 1});
    HoldItemOverItem& hold = *needle.hold;
    for (float x : {-40.0f, 40.0f}) {
        // Numbered from the length of the list, so the name must be made before the spot is
        // pushed.
        const std::string name = "NeedleSpot" + std::to_string(hold.allTargetItems.size() + 1);
        Spot spot = MakeSpot(b.s, name, OnScreen({x, LowerGum.y + 8}), {.size = {110, 80}});
        // First child: the scratch, open and stitched.
        GameObject& look = kit::Node(spot.spot->transform(), "WoundLook", {0, 0}, {96, 48});
        // Moves the look in front of any children MakeSpot has already added, so that it really is
        // the first child.
        look.transform().SetAsFirstSibling();
        kit::AddImage(kit::Stretch(look.transform(), "Open"), "spot_scratch").raycastTarget = false;
        Image& stitched = kit::AddImage(kit::Stretch(look.transform(), "Stitched"), "spot_scratch_stitched");
        stitched.raycastTarget = false;
        // Only the picture is switched off and the object stays active, so enabling the Image is
        // enough to show the stitched look.
        stitched.SetEnabled(false);
        // Spot and marker are pushed together so that the same index in both lists means the same
        // place.
        hold.allTargetItems.push_back(spot.spot);
        hold.allIndicatorImagesObjectHolders.push_back(spot.marker);
    }
    hold.playFinishedItemUsingParticle = true;
    OpensItsMiniGame(hold, StitchPanel(b.s, hold));
    b.Put(23, *needle.object);
}

}  // namespace

// Fills places 22 and 23 of the tools and adds the rinse cup and the torch to outerItems, in that
// order.
void BacteriaAndStitching(Tools& b) {
    GermKit(b);
    Needle(b);
}

}  // namespace tt::levelscene
