/*
 * Builds the potion mini-game's popup and the mouthwash tool that opens it. Potion makes the tool
 * first, gives it a real and a locked look, then calls PotionPanel with the tool's hold component,
 * so the panel's manager knows the tool and the tool's ClickItem knows the panel. PotionPanel lays
 * out the nodes and hands references to MagicPotionManager, which gets everything it drives that
 * way. The animator controllers are built on first use and shared. Their clips reach child nodes
 * by name, so a node and its clip path must be renamed together.
 */
#include <memory>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/kit/SceneKit.h"
#include "game/menus/Menu.h"
#include "game/minigames/potion/MagicPotionManager.h"
#include "game/minigames/potion/PotionScript.h"
#include "game/scenes/LevelToolKit.h"
#include "game/tools/AnimEvents.h"
#include "game/tools/ClickItem.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ItemDragScript.h"
#include "game/tools/ItemGame.h"

namespace tt::levelscene {

namespace {

constexpr glm::vec2 PanelSize{660, 1000};
// Larger than the 90 by 110 trigger that Bottle adds, so the outer edge of the picture touches
// nothing.
constexpr glm::vec2 BottleSize{112, 140};
constexpr float BottleSpeed = 12;  // the glide home; a held bottle follows faster
constexpr float HeldBottleSpeed = 20;
// Two rows of four on the table, 160 apart: the lowest bottle ends well above the bottom edge.
constexpr float BottleRowsY[] = {-228, -388};
// Kind k stands in column k % 4 of row k / 4. Kind 6 gets column 2 and row 1, which is x 80, y
// -388.
constexpr float BottleColumnsX[] = {-240, -80, 80, 240};
constexpr float MissionY = 330;
// Used twice, for the frames on the panel and for the slots inside the turning row, so that each
// wanted potion lies in its frame.
constexpr float SlotsX[] = {-165, 0, 165};
// The liquid and the glass are separate nodes that both take this place, and the make-it-for-me
// button takes its height. Move the blender here and PouringPoint, which is a fixed point of its
// own, has to follow by hand.
constexpr glm::vec2 BlenderAt{0, -10};
// Relative to the panel's body, like BlenderAt: 85 left of the blender's centre and 195 above it.
// The blender is 240 high, so that is 75 over its top edge.
constexpr glm::vec2 PouringPoint{-85, 185};

// Each kind's liquid, the colour its bottle is drawn in; the shapes differ too (potion_<k>.svg:
// round, tall, heart, star, square, cone, diamond, drop), so no kind is told by colour alone.
constexpr glm::vec4 LiquidColors[MagicPotionManager::KindCount] = {
    {0.96f, 0.44f, 0.37f, 1}, {1.00f, 0.66f, 0.30f, 1}, {1.00f, 0.50f, 0.75f, 1}, {1.00f, 0.82f, 0.25f, 1},
    {0.44f, 0.81f, 0.50f, 1}, {0.37f, 0.78f, 0.95f, 1}, {0.31f, 0.43f, 1.00f, 1}, {0.65f, 0.42f, 1.00f, 1},
};
// The colour before anything is poured, shared by the three liquid pictures, the rising bubbles
// and the puff so that they start out matching.
constexpr glm::vec4 StartLiquid{0.80f, 0.93f, 1.00f, 0.9f};

// The states a bottle goes through, in one controller that all the bottles share; each has its own
// Animator. Pouring tips the bottle within 0.3 s and holds it to 0.9 s, which leaves the stream
// 0.6 s to run.
ControllerPtr BottleController() {
    static const ControllerPtr controller = [] {
        auto c = std::make_shared<AnimatorController>("PotionBottleController");
        // Keys both rotation and scale, so a bottle entering this state stands upright at full
        // size. It leaves PourStream alone: among these clips PotionAppear is the one that
        // switches the stream off.
        c->AddState(
            "PotionIdle",
            ClipBuilder("PotionIdle", 0.01f).Rotation("", {{0, 0.0f}}).Scale("", {{0, 1.0f}}).Build());
        // Tipped over the blender; the stream (the first child) starts running.
        c->AddState(PotionScript::PotionPour,
                    ClipBuilder(PotionScript::PotionPour, 0.9f)
                        .Rotation("", {{0, 0.0f}, {0.3f, -115.0f}, {0.9f, -115.0f}}, KeyMode::Smooth)
                        .Active("PourStream", {{0, false}, {0.3f, true}})
                        .Build());
        // Back home it pops up full again.
        c->AddState(PotionScript::PotionAppear,
                    ClipBuilder(PotionScript::PotionAppear, 0.4f)
                        .Rotation("", {{0, 0.0f}})
                        .Scale("", {{0, 0.0f}, {0.25f, 1.15f}, {0.4f, 1.0f}}, KeyMode::Smooth)
                        .Active("PourStream", {{0, false}})
                        .Build());
        return c;
    }();
    return controller;
}

// A slot pops in with its tick scaled to nothing, so going back to the idle state also clears the
// tick of a finished mission. The used clip sends PlaySound at its very start, and the slots carry
// AnimEvents beside their Animator.
ControllerPtr SlotController() {
    static const ControllerPtr controller = [] {
        auto c = std::make_shared<AnimatorController>("MissionSlotController");
        c->AddState(PotionScript::MissionPotionIdle,
                    ClipBuilder(PotionScript::MissionPotionIdle, 0.4f)
                        .Scale("", {{0, 0.0f}, {0.25f, 1.15f}, {0.4f, 1.0f}}, KeyMode::Smooth)
                        .Scale("Check", {{0, 0.0f}})
                        .Build());
        // A tick pops onto the filled slot: its shape, not a colour, says it is done.
        c->AddState(PotionScript::MissionPotionUsed,
                    ClipBuilder(PotionScript::MissionPotionUsed, 0.5f)
                        .Scale("", {{0, 1.0f}, {0.15f, 1.2f}, {0.5f, 1.0f}}, KeyMode::Smooth)
                        .Scale("Check", {{0, 0.0f}, {0.3f, 1.3f}, {0.5f, 1.0f}}, KeyMode::Smooth)
                        .Event(0, "PlaySound", std::string("SmallParticle"))
                        .Build());
        return c;
    }();
    return controller;
}

// The row of slots turns edge-on, and the new kinds are drawn while nobody can see them.
ControllerPtr MissionRowController() {
    static const ControllerPtr controller = [] {
        auto c = std::make_shared<AnimatorController>("MissionPotionsController");
        c->AddState("MissionShown", ClipBuilder("MissionShown", 0.01f).RotationY("", {{0, 0.0f}}).Build());
        // The row turns to 90 degrees and back to 0 instead of on to 180, so the pictures never
        // show mirrored. It is edge-on at 0.34 s, half of the 0.68 s, and new sprites have to be
        // in place around that moment.
        c->AddState(MagicPotionManager::SwapMissionPotions,
                    ClipBuilder(MagicPotionManager::SwapMissionPotions, 0.68f)
                        .RotationY("", {{0, 0.0f}, {0.34f, 90.0f}, {0.68f, 0.0f}}, KeyMode::Smooth)
                        .Build());
        return c;
    }();
    return controller;
}

// The scale ends where it began, but the turn jumps from -60 degrees back to 0 on each loop. It
// looks steady with a picture that is the same after a turn of 60 degrees.
ControllerPtr GlowController() {
    static const ControllerPtr controller = [] {
        auto c = std::make_shared<AnimatorController>("CloseButtonFinishedController");
        c->AddState("CloseButtonFinished",
                    ClipBuilder("CloseButtonFinished", 1.2f)
                        .Loop()
                        .Scale("", {{0, 0.85f}, {0.6f, 1.15f}, {1.2f, 0.85f}}, KeyMode::Smooth)
                        .Rotation("", {{0, 0.0f}, {1.2f, -60.0f}})
                        .Build());
        return c;
    }();
    return controller;
}

// Sets what the streams, the bubbles and the puff have in common, and returns the system for the
// caller to set its rate, speed and colour.
ParticleSystem& Particles(GameObject& o, const std::string& sprite, float size) {
    auto& p = o.AddComponent<ParticleSystem>();
    // With an empty name the system keeps the sprite it was created with.
    if (!sprite.empty()) p.sprite = kit::Art(o.runtime(), sprite, 256);
    p.startSize = size;
    p.sortingOrder = 60;
    // The alpha runs down to 0, so particles fade away instead of vanishing at the end of their
    // life.
    p.colorOverLifeEnd = {1, 1, 1, 0};
    return p;
}

// A picture that lets taps through to whatever lies under it, which is why the lock can sit on its
// button. It returns the Image rather than the node, because the manager keeps several of them.
Image& Picture(Transform& parent, const std::string& name, const std::string& art, glm::vec2 at,
               glm::vec2 size, glm::vec4 color = kit::colors::White) {
    GameObject& o = kit::Node(parent, name, at, size);
    Image& image = kit::AddImage(o, art, color);
    image.raycastTarget = false;
    image.preserveAspect = true;
    return image;
}

// Makes one draggable bottle: a trigger and a kinematic body for meeting the blender, an animator
// for pouring and reappearing, and the drag and potion scripts. The stream must stay a direct
// child named PourStream, or the clips no longer find it.
GameObject& Bottle(Transform& body, int kind, glm::vec2 at) {
    GameObject& o = kit::Node(body, "Potion" + std::to_string(kind + 1), at, BottleSize);
    // Art counts from 0 and node names from 1: kind 3 is the node Potion4 drawn with potion_3.
    kit::AddImage(o, "potion_" + std::to_string(kind)).preserveAspect = true;
    // Its liquid runs from the neck while it pours.
    GameObject& stream = kit::Node(o.transform(), "PourStream", {0, 62}, {10, 10});
    ParticleSystem& drops = Particles(stream, "bubble", 0.16f);
    drops.startColor = LiquidColors[kind];
    // At 40 a second, each living 0.5 s, about 20 drops are in the air at once.
    drops.rateOverTime = 40;
    drops.startLifetime = 0.5f;
    drops.startSpeed = 0.4f;
    drops.direction = 90;
    drops.spreadAngle = 20;
    drops.gravity = {0, -9};
    // Off until the pour clip turns it on at 0.3 s, when the bottle is fully tipped.
    stream.SetActive(false);
    auto& trigger = o.AddComponent<BoxCollider2D>(glm::vec2(90, 110));
    trigger.isTrigger = true;
    trigger.SetEnabled(false);  // on only while the bottle is carried
    o.AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
    o.AddComponent<Animator>(BottleController());
    auto& drag = o.AddComponent<ItemDragScript>();
    drag.draggingSpeed = BottleSpeed;
    auto& script = o.AddComponent<PotionScript>();
    // The zero-based kind, the same index as in LiquidColors and the manager's lists, not the
    // number in the node's name.
    script.potionIndex = kind;
    return o;
}

// The potion panel of the magic mouthwash: the mission on the shelf, the blender and the bottles on
// the table, the make-it-for-me button beside the blender.
GameObject& PotionPanel(const ItemPlaces& s, HoldItemOverItem& tool) {
    Runtime& rt = s.runtime;
    GameObject& popup = kit::Popup(s.popups, "PotionPanel", PanelSize, "potion_panel");
    popup.AddComponent<Menu>();
    // kit::Popup has to provide exactly this path, since all the nodes made below hang from it.
    Transform& body = *popup.transform().Find("AnimationHolder/Body");
    // Sits on the popup's root because the buttons send MakePotionAutomatically and
    // OnMiniGameClosed to that object, not to Body.
    auto& game = popup.AddComponent<MagicPotionManager>();
    game.item = tool;
    game.potionsDraggingSpeed = HeldBottleSpeed;

    // The mission: three frames on the shelf, and the wanted kinds in them.
    for (int i = 0; i < MagicPotionManager::SlotCount; ++i)
        Picture(body, "MissionFrame" + std::to_string(i + 1), "potion_slot", {SlotsX[i], MissionY},
                {140, 140});
    // The slots get a parent of their own so that they turn together while the frames, children of
    // Body, stay still. The row already stands at MissionY, so the slots use y 0 inside it: the
    // first lands at -165, 330, right on its frame.
    GameObject& row = kit::Node(body, "MissionPotions", {0, MissionY}, {500, 150});
    row.AddComponent<Animator>(MissionRowController());
    for (int i = 0; i < MagicPotionManager::SlotCount; ++i) {
        GameObject& slot =
            kit::Node(row.transform(), "MissionPotion" + std::to_string(i + 1), {SlotsX[i], 0}, {86, 108});
        kit::AddImage(slot, "").preserveAspect = true;
        GameObject& check = kit::Node(slot.transform(), "Check", {40, -42}, {56, 56});
        kit::AddImage(check, "done_mark").raycastTarget = false;
        slot.AddComponent<Animator>(SlotController());
        slot.AddComponent<AnimEvents>();
        // Slots and bottles share PotionScript; this flag marks the slot as a display and not a
        // bottle to carry.
        slot.AddComponent<PotionScript>().potion = false;
        game.missionItems.push_back(slot);
    }
    GameObject& puff = kit::Node(body, "PuffParticle", {0, 260}, {10, 10});
    ParticleSystem& cloud = Particles(puff, "cloud", 0.9f);
    // A single puff each time it is played: no start on its own, no loop and a rate of 0, so the
    // burst of 18 is all that comes out.
    cloud.playOnAwake = false;
    cloud.loop = false;
    cloud.duration = 0.5f;
    cloud.burstCount = 18;
    cloud.rateOverTime = 0;
    cloud.startLifetime = 1.6f;
    cloud.startSpeed = 0.9f;
    cloud.spreadAngle = 360;
    cloud.emitRadius = 1.2f;
    cloud.sizeOverLife = {0.6f, 1.4f};
    cloud.startColor = StartLiquid;
    game.puffParticleHolder = puff;

    // The blender with its liquid behind the glass.
    GameObject& liquid = kit::Node(body, "Liquid", BlenderAt, {180, 240});
    game.liquidImage1 =
        Picture(liquid.transform(), "LiquidBody", "potion_liquid", {0, -16}, {112, 110}, StartLiquid);
    // The body is 110 high around y -16 and so ends at 39; the surface at 38 covers that edge.
    game.liquidImage2 =
        Picture(liquid.transform(), "LiquidTop", "potion_liquid_top", {0, 38}, {116, 24}, StartLiquid);
    game.liquidImage3 =
        Picture(liquid.transform(), "LiquidShine", "potion_liquid_shine", {0, -16}, {100, 100}, StartLiquid);
    GameObject& bubbles = kit::Node(liquid.transform(), "LiquidParticle", {0, -50}, {10, 10});
    ParticleSystem& rising = Particles(bubbles, "bubble", 0.14f);
    rising.rateOverTime = 6;
    rising.startLifetime = 0.9f;
    rising.startSpeed = 0.5f;
    rising.emitRadius = 0.3f;
    rising.startColor = StartLiquid;
    game.liquidParticle = bubbles;
    // Named by the constant in PotionScript, so the script and the node cannot drift apart.
    GameObject& blender = kit::Node(body, PotionScript::BlenderName, BlenderAt, {180, 240});
    kit::AddImage(blender, "potion_blender").raycastTarget = false;
    // What a carried bottle's trigger meets. It is smaller than the 180 by 240 picture, so a
    // bottle has to come a little over the drawn edge.
    blender.AddComponent<BoxCollider2D>(glm::vec2(150, 200));
    game.blender = blender;
    game.potionPouringPosition = kit::Node(body, "PouringPosition", PouringPoint, {10, 10});

    // Made for the child: the button stands beside the blender, locked for a moment at the start.
    GameObject& group = kit::Node(body, "MakePotionGroup", {215, BlenderAt.y}, {150, 150});
    GameObject& frame = kit::Node(group.transform(), "MakePotionFrame", {0, 0}, {150, 150});
    GameObject& button = kit::MakeButton(frame.transform(), "MakePotionButton", "btn_magic", {0, 0},
                                         {130, 130}, &popup, "MakePotionAutomatically");
    game.makePotionAutomaticallyButton = button;
    game.potionLockImage = Picture(button.transform(), "Icon", "lock", {0, 4}, {76, 76});
    game.potionAutoUnlockedSprite = kit::Art(rt, "potion_wand");

    // Both lists are filled in kind order, so one index means the same kind in each. The table has
    // two rows of four places: more than eight kinds would need another row in BottleRowsY. Coming
    // after the blender, the bottles are drawn over it when carried there.
    for (int k = 0; k < MagicPotionManager::KindCount; ++k) {
        game.allPotions.push_back(kit::Art(rt, "potion_" + std::to_string(k)));
        game.potionObjects.push_back(Bottle(body, k, {BottleColumnsX[k % 4], BottleRowsY[k / 4]}));
    }

    // Closing: the popup goes through the menu manager, and the tool's buttons come back.
    constexpr glm::vec2 closeAt{290, 465};
    // Made before the close button at the same place, so it shines out from behind: 180 across
    // against the button's 110. It stays hidden until the manager turns it on.
    GameObject& glow = kit::Node(body, "CloseButtonFinished", closeAt, {180, 180});
    kit::AddImage(glow, "success_burst", kit::colors::Sun).raycastTarget = false;
    glow.AddComponent<Animator>(GlowController());
    glow.SetActive(false);
    game.closeButtonFinishedAnimationHolder = glow;
    GameObject& close = kit::MakeButton(body, "CloseButton", "btn_close", closeAt, {110, 110}, &s.canvas,
                                        "ClosePopUpMenu", Ref<GameObject>(&popup));
    close.GetComponent<Button>()->AddAction(&popup, "OnMiniGameClosed");
    game.closeButton = close;

    // Must stay the last child of Body. Invisible but still taking taps, it covers the bottles and
    // both buttons while it is active.
    GameObject& blocker = kit::Stretch(body, "ClickBlocker");
    kit::AddImage(blocker, "", {1, 1, 1, 0});
    blocker.SetActive(false);
    game.clickBlocker = blocker;
    return popup;
}

}  // namespace

// 18: the magic mouthwash, locked behind the potion panel; won, it rinses the teeth clean. It stands
// where a three-item second phase keeps its first item, and the potion is that phase's third.
void Potion(Tools& b) {
    SpotLook film{.mark = "spot_plaque",
                  .markColor = {0.75f, 0.95f, 0.55f, 1},
                  .markSize = {50, 50},
                  .markOffset = {0, -6},
                  .markFades = true};
    Built wash = MakeHoldTool(b.s, {.name = "Mouthwash",
                                    .art = "",
                                    .at = {b.d - 200, PageRowY},
                                    .fx = Fx::Bubbles,
                                    .places = b.teeth,
                                    .count = 2,
                                    .look = film,
                                    .sound = "MouthwashSound",
                                    .tune = [](HoldItemOverItem& h) { h.fadeout = true; }});
    GameObject& tool = *wash.object;
    // Both looks share one place and size, so changing from one to the other does not shift the
    // tool. The animator and the canvas group belong to the real look alone.
    GameObject& real = kit::Node(tool.transform(), "RealLook", {0, 0}, ItemSize);
    kit::AddImage(real, "tool_mouthwash").preserveAspect = true;
    real.AddComponent<CanvasGroup>();
    real.AddComponent<Animator>(ToolController("Mouthwash"));
    GameObject& locked = kit::Node(tool.transform(), "LockedLook", {0, 0}, ItemSize);
    kit::AddImage(locked, "tool_mouthwash_locked").preserveAspect = true;
    // Under the tick and the effect, which the tool shows over its look.
    locked.transform().SetAsFirstSibling();
    // The later call wins the first place, so the order ends as real, locked, then the tick and
    // the effect. Swapping these two lines would put the real look over the locked one.
    real.transform().SetAsFirstSibling();
    auto& click = tool.AddComponent<ClickItem>();
    click.actualItemGraphics = real;
    click.miniGameNotPlayedGraphics = locked;
    // The panel needs the finished hold component, so this comes after MakeHoldTool.
    click.miniGamePanel = PotionPanel(b.s, *wash.hold);
    tool.AddComponent<ItemGame>().partOfPhase = true;
    b.Put(18, tool);
}

}  // namespace tt::levelscene
