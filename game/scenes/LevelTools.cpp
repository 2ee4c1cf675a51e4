#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "game/kit/SceneKit.h"
#include "game/level/CameraFlash.h"
#include "game/level/LevelManager.h"
#include "game/menus/Menu.h"
#include "game/minigames/devices/BloodPressureGenerator.h"
#include "game/minigames/devices/DressingItem.h"
#include "game/minigames/devices/Rendgen.h"
#include "game/minigames/taping/TapingItem.h"
#include "game/scenes/LevelBuilder.h"
#include "game/scenes/LevelLayout.h"
#include "game/scenes/LevelToolKit.h"
#include "game/tools/AnimEvents.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ItemDragScript.h"
#include "game/tools/TargetItem.h"

namespace tt::levelscene {

// ---------------------------------------------------------------- animations

namespace {

// The tools whose clips call their AnimEvents: the drill whirrs while it works, the pliers pull
// with a pop, and each tap of the meter moves its thermometer's readout on.
struct ToolClipEvent {
    const char* tool;
    const char* state;  // after the tool's name
    float time;
    const char* operation;
};
constexpr ToolClipEvent ToolClipEvents[] = {
    {"Drill", "Working", 0, "PlayBurgijaSound"},
    {"Drill", "Idle", 0, "StopBurgijaSound"},
    {"Pliers", "Working", 0.2f, "PlayVadjenjeZuba"},
    {"BPMeter", "Tap", 0.12f, "AddValueToThemometer"},
};

bool HasClipEvents(const std::string& tool) {
    for (const ToolClipEvent& e : ToolClipEvents)
        if (tool == e.tool) return true;
    return false;
}

ClipBuilder& WithEvents(ClipBuilder& clip, const std::string& tool, const char* state) {
    for (const ToolClipEvent& e : ToolClipEvents)
        if (tool == e.tool && std::string_view(state) == e.state) clip.Event(e.time, e.operation);
    return clip;
}

}  // namespace

ControllerPtr ToolController(const std::string& name) {
    auto c = std::make_shared<AnimatorController>(name + "Controller");
    const std::string idle = name + "Idle";
    ClipBuilder idleClip(idle, 0.01f);
    idleClip.Rotation("", {{0, 0.0f}}).GroupAlpha("", {{0, 1.0f}});
    c->AddState(idle, WithEvents(idleClip, name, "Idle").Build());
    const std::string working = name + "Working";
    ClipBuilder workingClip(working, 0.4f);
    workingClip.Loop();
    // How a tool moves while it works, turning only (its place and size belong to the drag): the drill
    // buzzes, the pliers tug the tooth back again and again, every other tool rocks gently.
    if (name == "Drill") {
        std::vector<Keyframe> buzz;
        for (int k = 0; k <= 16; ++k) buzz.push_back({0.025f * float(k), k % 2 ? 4.0f : -4.0f});
        workingClip.Rotation("", std::move(buzz));
    } else if (name == "Pliers") {
        workingClip.Rotation("", {{0, -4.0f}, {0.12f, -22.0f}, {0.2f, -16.0f}, {0.4f, -4.0f}},
                             KeyMode::Smooth);
    } else {
        workingClip.Rotation("", {{0, -9.0f}, {0.2f, 9.0f}, {0.4f, -9.0f}}, KeyMode::Smooth);
    }
    c->AddState(working, WithEvents(workingClip, name, "Working").Build());
    c->AddState("ItemBlinking", ClipBuilder("ItemBlinking", 1.2f)
                                    .GroupAlpha("", {{0, 1.0f},
                                                     {0.2f, 0.25f},
                                                     {0.4f, 1.0f},
                                                     {0.6f, 0.25f},
                                                     {0.8f, 1.0f},
                                                     {1.0f, 0.25f},
                                                     {1.2f, 1.0f}})
                                    .Build());
    c->AddTransition("ItemBlinking", idle).OnEnd();
    c->AddState("JustDragIsTrueAnimation",
                ClipBuilder("JustDragIsTrueAnimation", 0.5f)
                    .Rotation("", {{0, 0.0f}, {0.15f, -14.0f}, {0.35f, 10.0f}, {0.5f, 0.0f}}, KeyMode::Smooth)
                    .Build());
    const std::string tap = name + "Tap";
    ClipBuilder tapClip(tap, 0.6f);
    tapClip.Scale("", {{0, 1.0f}, {0.12f, 0.82f}, {0.3f, 1.12f}, {0.6f, 1.0f}}, KeyMode::Smooth);
    c->AddState(tap, WithEvents(tapClip, name, "Tap").Build());
    const std::string last = name + "TapingFinal";
    c->AddState(last,
                ClipBuilder(last, 0.6f)
                    .Scale("", {{0, 1.0f}, {0.12f, 0.75f}, {0.35f, 1.25f}, {0.6f, 1.0f}}, KeyMode::Smooth)
                    .Rotation("", {{0, 0.0f}, {0.3f, 12.0f}, {0.6f, 0.0f}}, KeyMode::Smooth)
                    .Build());
    return c;
}

// A spot's picture: "<spot>Active" pops in the picture put on the spot and fades its mark out.
// A spot's picture: "<spot>Active" pops in the picture put on the spot (when it has one) and fades
// its mark out (when it has one). An image without a sprite would draw a plain rectangle, so a spot
// without a picture, and the second picture, which has no use yet, stay hidden.
ControllerPtr SpotController(const std::string& spot, bool withMark, bool withPicture) {
    auto c = std::make_shared<AnimatorController>(spot + "Controller");
    c->AddState(spot + "Idle", ClipBuilder(spot + "Idle", 0.01f).Build());
    ClipBuilder active(spot + "Active", 0.5f);
    if (withPicture)
        active.Active("Picture1", {{0, true}})
            .Scale("Picture1", {{0, 0.0f}, {0.3f, 1.2f}, {0.5f, 1.0f}}, KeyMode::Smooth);
    if (withMark) active.Alpha("Mark", {{0, 1.0f}, {0.5f, 0.0f}});
    c->AddState(spot + "Active", active.Build());
    return c;
}

ControllerPtr MarkerController() {
    static const ControllerPtr controller = [] {
        auto c = std::make_shared<AnimatorController>("MarkerController");
        c->AddState("MarkerPulse", ClipBuilder("MarkerPulse", 0.9f)
                                       .Loop()
                                       .Scale("", {{0, 0.9f}, {0.45f, 1.12f}, {0.9f, 0.9f}}, KeyMode::Smooth)
                                       .Build());
        return c;
    }();
    return controller;
}

ControllerPtr DoneMarkController() {
    static const ControllerPtr controller = [] {
        auto c = std::make_shared<AnimatorController>("DoneMarkController");
        c->AddState("DoneMarkHidden", ClipBuilder("DoneMarkHidden", 0.01f).Scale("", {{0, 0.0f}}).Build());
        c->AddState("ItemDoneAnimation",
                    ClipBuilder("ItemDoneAnimation", 0.5f)
                        .Scale("", {{0, 0.0f}, {0.3f, 1.35f}, {0.5f, 1.0f}}, KeyMode::Smooth)
                        .Build());
        return c;
    }();
    return controller;
}

// A taping tool's done mark, under the state names the taping behaviour plays on its check icon.
ControllerPtr CheckIconController() {
    static const ControllerPtr controller = [] {
        auto c = std::make_shared<AnimatorController>("CheckIconController");
        c->AddState("CheckIconInvis", ClipBuilder("CheckIconInvis", 0.01f).Scale("", {{0, 0.0f}}).Build());
        c->AddState("CheckIconFinished",
                    ClipBuilder("CheckIconFinished", 0.5f)
                        .Scale("", {{0, 0.0f}, {0.3f, 1.35f}, {0.5f, 1.0f}}, KeyMode::Smooth)
                        .Build());
        return c;
    }();
    return controller;
}

ControllerPtr TapHintController() {
    static const ControllerPtr controller = [] {
        auto c = std::make_shared<AnimatorController>("TapHintController");
        c->AddState("TapHint", ClipBuilder("TapHint", 0.8f)
                                   .Loop()
                                   .Scale("", {{0, 1.0f}, {0.3f, 0.8f}, {0.8f, 1.0f}}, KeyMode::Smooth)
                                   .Build());
        return c;
    }();
    return controller;
}

// ---------------------------------------------------------------- effects

ParticleSystem& Effect(Runtime& runtime, Transform& parent, Fx kind, bool burst) {
    GameObject& o = kit::Node(parent, "ParticleHolder", {0, 0}, {1, 1});
    auto& p = o.AddComponent<ParticleSystem>();
    p.playOnAwake = false;
    p.sortingOrder = 60;
    p.spreadAngle = 180;
    p.sizeOverLife = {1, 0.3f};
    p.colorOverLifeEnd = {1, 1, 1, 0};
    p.maxParticles = 40;
    if (burst) {
        p.loop = false;
        p.burstCount = 16;
        p.rateOverTime = 0;
        p.duration = 0.6f;
        p.startLifetime = 0.7f;
        p.startSpeed = 2.4f;
    } else {
        p.loop = true;
        p.rateOverTime = 22;
        p.startLifetime = 0.6f;
        p.startSpeed = 1.2f;
    }
    switch (kind) {
        case Fx::Bubbles:
            p.sprite = kit::Art(runtime, "bubble", 256);
            p.startSize = 0.25f;
            p.gravity = {0, 1.5f};
            break;
        case Fx::Water:
            p.startColor = {0.55f, 0.82f, 1, 0.9f};
            p.startSize = 0.14f;
            p.gravity = {0, -3};
            break;
        case Fx::Air:
            p.startColor = {1, 1, 1, 0.7f};
            p.startSize = 0.3f;
            break;
        case Fx::Sparks:
            p.startColor = {1, 0.86f, 0.36f, 1};
            p.startSize = 0.12f;
            p.startSpeed *= 1.6f;
            break;
        case Fx::Sparkle:
            p.sprite = kit::Art(runtime, "sparkle", 256);
            p.startSize = 0.26f;
            break;
    }
    return p;
}

// ---------------------------------------------------------------- the scene's parts

// A tool of the strip with everything every tool has: its picture, its trigger and body, its fade
// group and animations, the drag behaviour, its effect and its done mark.
GameObject& ToolObject(const ItemPlaces& s, const std::string& name, const std::string& art, glm::vec2 at,
                       Fx fx) {
    GameObject& o = kit::Node(s.items, name, {0, 0}, ItemSize);
    o.transform().SetLocalPosition({at, 0});
    if (!art.empty()) kit::AddImage(o, art).preserveAspect = true;
    o.AddComponent<BoxCollider2D>(glm::vec2(64, 64)).isTrigger = true;
    o.AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
    o.AddComponent<CanvasGroup>();
    o.AddComponent<Animator>(ToolController(name));
    if (HasClipEvents(name)) o.AddComponent<AnimEvents>();
    auto& drag = o.AddComponent<ItemDragScript>();
    drag.draggingSpeed = 16;
    Effect(s.runtime, o.transform(), fx, false);
    return o;
}

GameObject& DoneMark(GameObject& tool) {
    GameObject& mark = kit::Node(tool.transform(), "DoneMark", {44, 44}, {56, 56});
    kit::AddImage(mark, "done_mark").raycastTarget = false;
    mark.AddComponent<Animator>(DoneMarkController());
    return mark;
}

Spot MakeSpot(const ItemPlaces& s, const std::string& name, glm::vec2 at, const SpotLook& look) {
    Spot out;
    GameObject& spot = kit::Node(s.injuries, name, at, look.size);
    spot.AddComponent<BoxCollider2D>(look.size).isTrigger = true;
    // On the spot, so that the mark goes with a spot the treatment does not use.
    if (look.markFades) {
        GameObject& mark = kit::Node(spot.transform(), "FadeMark", look.markOffset, look.markSize);
        Image& image = kit::AddImage(mark, look.mark, look.markColor);
        image.raycastTarget = false;
        image.preserveAspect = true;
        out.fadingMark = image;
    }
    auto& target = spot.AddComponent<TargetItem>();
    GameObject& holder = kit::Stretch(spot.transform(), "AnimationHolder");
    holder.AddComponent<Animator>(
        SpotController(name, !look.markFades && !look.mark.empty(), !look.picture.empty()));
    if (!look.markFades && !look.mark.empty()) {
        GameObject& mark = kit::Node(holder.transform(), "Mark", look.markOffset, look.markSize);
        Image& image = kit::AddImage(mark, look.mark, look.markColor);
        image.raycastTarget = false;
        image.preserveAspect = true;
    }
    for (const char* slot : {"Picture1", "Picture2"}) {
        GameObject& p = kit::Stretch(holder.transform(), slot);
        Image& image = kit::AddImage(p, std::string(slot) == "Picture1" ? look.picture : "");
        image.raycastTarget = false;
        image.preserveAspect = true;
        (std::string(slot) == "Picture1" ? target.imageHolderForAnimatedSprite
                                         : target.imageHolderForAnimatedSprite2) = image;
        p.SetActive(false);
    }
    Effect(s.runtime, spot.transform(), Fx::Sparkle, true);
    GameObject& marker = kit::Node(s.injuries, name + "Marker", at, look.size * 1.35f);
    kit::AddImage(marker, "spot_marker").raycastTarget = false;
    marker.AddComponent<Animator>(MarkerController());
    marker.SetActive(false);
    out.spot = spot;
    out.marker = marker;
    return out;
}

// ---------------------------------------------------------------- hold-over-target tools

Built MakeHoldTool(const ItemPlaces& s, const HoldTool& t) {
    GameObject& o = ToolObject(s, t.name, t.art, t.at, t.fx);
    auto& drag = *o.GetComponent<ItemDragScript>();
    drag.scaleWhenGrabbed = true;
    drag.scaleVector = {1.25f, 1.25f, 1};
    auto& hold = o.AddComponent<HoldItemOverItem>();
    hold.anim = o.GetComponent<Animator>();
    hold.animationName = t.name + "Working";
    hold.itemAnimatedWhenOverItem = true;
    hold.itemParticlePlayWhenOverItem = true;
    hold.buttonsHolder = s.buttonsHolder;
    hold.finishedUsingItemMarkHolder = DoneMark(o);
    hold.progressTime = t.progressTime;
    hold.fadeout = false;
    if (!t.sound.empty()) {
        hold.soundNeedsToPlayWhenOnTarget = true;
        hold.soundName = t.sound;
    }
    for (std::size_t i = 0; i < t.places.size(); ++i) {
        Spot spot = MakeSpot(s, t.name + "Spot" + std::to_string(i + 1), t.places[i], t.look);
        hold.allTargetItems.push_back(spot.spot);
        hold.allIndicatorImagesObjectHolders.push_back(spot.marker);
        if (spot.fadingMark) hold.allFadeoutImages.push_back(spot.fadingMark);
    }
    hold.targetItemsCountMin = hold.targetItemsCountMax = t.count;
    if (t.tune) t.tune(hold);
    return {&o, &hold};
}

std::vector<glm::vec2> TeethOnScreen() {
    std::vector<glm::vec2> out;
    for (glm::vec2 head : HealthyTeeth()) out.push_back(OnScreen(head));
    return out;
}

namespace {

// ---------------------------------------------------------------- taping tools

struct TapeTool {
    std::string name;
    std::string art;
    std::vector<glm::vec2> places;
    SpotLook look;
    std::string sound;
    bool makesSad = false;
};

GameObject& MakeTapingTool(const ItemPlaces& s, const TapeTool& t, TapingItem*& out) {
    GameObject& o = ToolObject(s, t.name, t.art, {0, PageRowY}, Fx::Sparkle);
    // The second child is switched on when the tool reaches its spot, and stays on; nothing to see
    // of it yet.
    kit::Node(o.transform(), "OnSpot", {0, 0}, ItemSize).SetActive(false);
    GameObject& hint = kit::Node(o.transform(), "TapHint", {40, -50}, {70, 70});
    kit::AddImage(hint, "hand_pointer").raycastTarget = false;
    hint.AddComponent<Animator>(TapHintController());
    hint.SetActive(false);

    auto& taping = o.AddComponent<TapingItem>();
    taping.anim = o.GetComponent<Animator>();
    taping.animationName = t.name + "Tap";
    taping.tapsNeeded = 3;
    taping.itemSound = t.sound;
    taping.buttonsHolder = s.buttonsHolder;
    taping.tutorialObjectHolder = &s.tutorial.gameObject();
    if (Transform* picture = s.tutorial.Find("Picture"))
        taping.tutorialImageHolder = picture->gameObject().GetComponent<Image>();
    taping.thisItemTutorialImage = kit::Art(s.runtime, t.art);
    taping.thisItemMakesCharacterSad = t.makesSad;
    taping.ObjectAnimateWhenTargetReached = true;
    taping.playFinishedItemUsingParticle = true;
    taping.tappingAnimationHolder = hint;
    // Its check icon is a done mark on the tool, as the other tools have.
    GameObject& check = kit::Node(o.transform(), "CheckHolder", {44, 44}, {56, 56});
    GameObject& mark = kit::Node(check.transform(), "DoneMark", {0, 0}, {56, 56});
    kit::AddImage(mark, "done_mark").raycastTarget = false;
    mark.AddComponent<Animator>(CheckIconController());
    taping.tutorialCheckImageObjectHolder = check;
    for (std::size_t i = 0; i < t.places.size(); ++i) {
        Spot spot = MakeSpot(s, t.name + "Spot" + std::to_string(i + 1), t.places[i], t.look);
        taping.allTargetItems.push_back(spot.spot);
        taping.allIndicatorImagesObjectHolders.push_back(spot.marker);
    }
    taping.targetItemsCountMin = taping.targetItemsCountMax = 1;
    out = &taping;
    return o;
}

// ---------------------------------------------------------------- special tools

// The breathing popup the gas mask opens once it sits on the patient's face.
GameObject& GasMaskPopup(const ItemPlaces& s, GameObject& mask) {
    GameObject& popup = kit::Popup(s.popups, "GasMaskPopup", {560, 520});
    popup.AddComponent<Menu>();
    Transform& body = *popup.transform().Find("AnimationHolder/Body");
    kit::Picture(body, "Mask", "tool_gasmask", {0, 60}, {220, 220}).GetComponent<Image>()->raycastTarget =
        false;
    kit::Label(body, "Breathe", "Breathe in... and out!", 44, {0, -90}, {500, 80});
    GameObject& close = kit::MakeButton(body, "CloseButton", "btn_yes", {0, -190}, {130, 130}, &s.canvas,
                                        "ClosePopUpMenu", Ref<GameObject>(&popup));
    // The mask locked every tool when the popup opened; closing it lets them go again.
    close.GetComponent<Button>()->AddAction(&mask, "EnableMovementForAllItems");
    return popup;
}

// The X-ray viewer: the small picture in the strip and, while held, the viewer whose window shows
// the bones; the bones stay where the mouth is while the viewer moves.
void XRayLooks(const ItemPlaces& s, GameObject& tool, HoldItemOverItem& hold) {
    GameObject& strip = kit::Node(tool.transform(), "StripLook", {0, 0}, ItemSize);
    kit::AddImage(strip, "tool_xray").preserveAspect = true;
    // The frame's picture has its handle at the lower right, so its window is up and to the left of
    // the picture's middle: the viewer is placed so that the window's middle is the tool's own place
    // (where it finds its spots), and the dark window fills exactly the frame's opening.
    constexpr glm::vec2 Opening{-22.5f, 31.4f};  // the opening's middle in the 230 picture
    GameObject& viewer = kit::Node(tool.transform(), "Viewer", -Opening, {230, 230});
    GameObject& window = kit::Node(viewer.transform(), "Window", Opening, {135, 117});
    kit::AddImage(window, "", {0.08f, 0.12f, 0.2f, 0.92f}).raycastTarget = false;
    window.AddComponent<RectMask2D>();
    GameObject& bones = kit::Node(window.transform(), "Bones", {0, 0}, {10, 10});
    // The bones are drawn to the head's size (400 x 240 head units), so they match the teeth.
    GameObject& picture =
        kit::Node(bones.transform(), "Picture", {0, MouthOnScreenY}, Zoom * glm::vec2{400, 240});
    kit::AddImage(picture, "xray_bones").raycastTarget = false;
    kit::Picture(viewer.transform(), "Frame", "tool_xray_frame", {0, 0}, {230, 230})
        .GetComponent<Image>()
        ->raycastTarget = false;
    viewer.SetActive(false);
    auto& rendgen = tool.AddComponent<Rendgen>();
    rendgen.bonesImage = bones;
    hold.swapItemGraphics = true;
    hold.activeItemGraphicsHolder = viewer;
    hold.inactiveItemGraphicsHoler = strip;
}

// The readouts hang below the meter: shown while it is out of the strip (at rest they would hang off
// the screen's bottom edge).
void BloodPressureLooks(GameObject& tool) {
    GameObject& readouts = kit::Node(tool.transform(), "Readouts", {0, 0}, ItemSize);
    auto& taping = *tool.GetComponent<TapingItem>();
    taping.swapItemGraphics = true;
    taping.activeItemGraphicsHolder = readouts;
    GameObject& display = kit::Node(readouts.transform(), "Display", {0, -80}, {110, 66});
    kit::AddImage(display, "message_panel").raycastTarget = false;
    GameObject& text =
        kit::Label(display.transform(), "Readings", "120\n80\n70", 16, {0, 0}, {100, 64}, kit::colors::Ink);
    auto& meter = tool.AddComponent<BloodPressureGenerator>();
    meter.bloodPressureText = text.GetComponent<Text>();
    // The meter takes the temperature too; its taps move the readout on.
    GameObject& thermometer = kit::Node(readouts.transform(), "Thermometer", {0, -132}, {110, 32});
    kit::AddImage(thermometer, "message_panel").raycastTarget = false;
    auto& events = *tool.GetComponent<AnimEvents>();
    GameObject& reading =
        kit::Label(thermometer.transform(), "Reading",
                   AnimEvents::Reading(events.thermometerValue + AnimEvents::ThermometerStep), 18, {0, 0},
                   {100, 30}, kit::colors::Ink);
    events.thermometerText = reading.GetComponent<Text>();
}

// ---------------------------------------------------------------- the treatment's tools

// 0: the toothbrush scrubs the plaque away; only strokes to the right or upwards count.
void Toothbrush(Tools& b) {
    SpotLook plaque{.mark = "spot_plaque", .markSize = {52, 52}, .markOffset = {0, -8}, .markFades = true};
    b.Put(0, *MakeHoldTool(b.s, {.name = "Toothbrush",
                                 .art = "tool_toothbrush",
                                 .fx = Fx::Bubbles,
                                 .places = b.teeth,
                                 .count = 3,
                                 .look = plaque,
                                 .sound = "BrushSound",
                                 .progressTime = 1,
                                 .tune =
                                     [](HoldItemOverItem& h) {
                                         h.rub = true;
                                         h.fadeout = true;
                                         h.itemsProgressSpeed = 1.5f;
                                     }})
                  .object);
}

// 1 and 2: the spray washes the dirt off, then the dryer dries the same teeth.
void SprayAndDryer(Tools& b) {
    SpotLook dirt{.mark = "spot_dirt", .markSize = {54, 54}, .markOffset = {0, 10}, .markFades = true};
    Built spray = MakeHoldTool(b.s, {.name = "Spray",
                                     .art = "tool_spray",
                                     .fx = Fx::Water,
                                     .places = b.teeth,
                                     .count = 3,
                                     .look = dirt,
                                     .sound = "SpraySound",
                                     .tune = [](HoldItemOverItem& h) { h.fadeout = true; }});
    SpotLook water{
        .mark = "spot_water", .markColor = {1, 1, 1, 0.85f}, .markSize = {40, 40}, .markOffset = {14, -18}};
    Built dryer = MakeHoldTool(b.s, {.name = "Dryer",
                                     .art = "tool_dryer",
                                     .fx = Fx::Air,
                                     .places = b.teeth,
                                     .count = 3,
                                     .look = water,
                                     .sound = "DryerSound",
                                     .tune = [](HoldItemOverItem& h) { h.hideTargetGraphics = true; }});
    spray.hold->itemDependsOnThisItem = true;
    spray.hold->itemThatDependsOnThisItem = dryer.hold;
    dryer.hold->itemNeedsToBeDoneBeforeThisOne = true;
    dryer.hold->itemThatNeedToBeDone = spray.hold;
    b.Put(1, *spray.object);
    b.Put(2, *dryer.object);
}

// 3: the pliers pull the rotten teeth. The patient's own teeth are wired in when the mouth opens;
// until then the candidate list holds empty places, two drawn at the setup and two left for the
// rotten teeth.
void Pliers(Tools& b) {
    Built pliers = MakeHoldTool(b.s, {.name = "Pliers",
                                      .art = "tool_pliers",
                                      .fx = Fx::Sparkle,
                                      .count = 2,
                                      .sound = "PliersSound",
                                      .progressTime = 1.2f,
                                      .tune = [](HoldItemOverItem& h) {
                                          h.hideTargetGraphics = true;
                                          h.playFinishedItemUsingParticle = true;
                                      }});
    pliers.hold->allTargetItems.resize(4);
    pliers.hold->allIndicatorImagesObjectHolders.resize(4);
    b.Put(3, *pliers.object);
}

// 4: the drill cleans out the holes, which shrink away.
void Drill(Tools& b) {
    SpotLook hole{.mark = "spot_bacteria",
                  .markColor = {0.55f, 0.4f, 0.35f, 1},
                  .markSize = {46, 46},
                  .markFades = true};
    b.Put(4, *MakeHoldTool(b.s, {.name = "Drill",
                                 .art = "tool_drill",
                                 .fx = Fx::Sparks,
                                 .places = b.teeth,
                                 .count = 2,
                                 .look = hole,
                                 // The whirr its working animation starts and stops.
                                 .sound = AnimEvents::DrillSound,
                                 .tune = [](HoldItemOverItem& h) { h.scale = true; }})
                  .object);
}

// 5: the sponge soaks the water up (a three-item phase's first item: it stands on page two).
void Sponge(Tools& b) {
    SpotLook drops{.mark = "spot_water", .markSize = {50, 50}, .markOffset = {-10, 12}, .markFades = true};
    b.Put(5, *MakeHoldTool(b.s, {.name = "Sponge",
                                 .art = "tool_sponge",
                                 .at = {b.d - 200, PageRowY},
                                 .fx = Fx::Water,
                                 .places = b.teeth,
                                 .count = 3,
                                 .look = drops,
                                 .sound = "SpongeSound",
                                 .tune = [](HoldItemOverItem& h) { h.fadeout = true; }})
                  .object);
}

// 6: the gel soothes sore gums; it has to work a while, and the clock shows it.
void Gel(Tools& b) {
    std::vector<glm::vec2> gums{OnScreen({-110, UpperGum.y}), OnScreen({110, UpperGum.y}),
                                OnScreen({-105, LowerGum.y + 6}), OnScreen({105, LowerGum.y + 6})};
    SpotLook sore{
        .mark = "spot_water", .markColor = {1, 0.35f, 0.4f, 0.8f}, .markSize = {64, 40}, .size = {90, 60}};
    b.Put(6, *MakeHoldTool(b.s, {.name = "Gel",
                                 .art = "tool_gel",
                                 .fx = Fx::Sparkle,
                                 .places = gums,
                                 .count = 2,
                                 .look = sore,
                                 .sound = "GelSound",
                                 .tune =
                                     [](HoldItemOverItem& h) {
                                         h.justDragToAppropriatePlace = true;
                                         h.needsWaitTime = true;
                                         h.waitTime = 0.8f;
                                         h.needsToShowClockAnimation = true;
                                         h.hideTargetGraphics = true;
                                         h.playFinishedItemUsingParticle = true;
                                     }})
                  .object);
}

// 7: the gas mask flies onto the face, stays a moment and opens the breathing popup.
void GasMask(Tools& b) {
    SpotLook face{.size = {300, 200}};
    Built mask = MakeHoldTool(b.s, {.name = "GasMask",
                                    .art = "tool_gasmask",
                                    .fx = Fx::Air,
                                    .places = {{0, MouthOnScreenY + 80}},
                                    .count = 1,
                                    .look = face,
                                    .sound = "PressurePumpSound"});
    mask.hold->justDragToAppropriatePlace = true;
    mask.hold->opensPopup = true;
    mask.hold->goesToAppropriatePositionAndAnimate = true;
    mask.hold->itemPopup = GasMaskPopup(b.s, *mask.object);
    b.Put(7, *mask.object);
}

// 8, 14: dropped onto a tooth, they leave a picture there (the braces ask which, LevelPopups.cpp).
void DropTools(Tools& b) {
    struct Drop {
        int item;
        const char* name;
        const char* art;
        glm::vec2 at;
        std::vector<glm::vec2> places;
        int count;
        const char* picture;
        const char* sound;
    };
    const std::vector<glm::vec2> front{
        OnScreen({-UpperTeethX[0], UpperTeethY}), OnScreen({UpperTeethX[0], UpperTeethY}),
        OnScreen({-LowerTeethX[0], LowerTeethY}), OnScreen({LowerTeethX[0], LowerTeethY})};
    const Drop drops[] = {
        {8, "Paste", "tool_paste", {0, PageRowY}, b.teeth, 3, "tooth_shine", "CremeSound"},
        {14, "Braces", "tool_braces", {0, PageRowY}, front, 2, "tool_braces", "ScissorsSound"},
    };
    for (const Drop& t : drops) {
        Built tool = MakeHoldTool(b.s, {.name = t.name,
                                        .art = t.art,
                                        .at = t.at,
                                        .fx = Fx::Sparkle,
                                        .places = t.places,
                                        .count = t.count,
                                        .look = {.picture = t.picture},
                                        .sound = t.sound,
                                        .tune = [](HoldItemOverItem& h) {
                                            h.justDragToAppropriatePlace = true;
                                            h.needSpriteSetAndAnimationPlay = true;
                                            h.playFinishedItemUsingParticle = true;
                                        }});
        tool.hold->spriteThatNeedsToBeSet = kit::Art(b.s.runtime, t.picture);
        b.Put(t.item, *tool.object);
    }
}

// 9: the plaster, taped onto a sore lip corner with three taps.
void Plaster(Tools& b) {
    SpotLook lip{.mark = "spot_water",
                 .markColor = {1, 0.4f, 0.45f, 0.85f},
                 .markSize = {50, 36},
                 .picture = "tool_plaster",
                 .size = {96, 80}};
    b.Put(9, MakeTapingTool(b.s,
                            {.name = "Plaster",
                             .art = "tool_plaster",
                             .places = {OnScreen({-165, -118}), OnScreen({165, -118})},
                             .look = lip,
                             .sound = "BandageSound",
                             .makesSad = true},
                            b.plaster));
}

// 10: the blood-pressure meter, taped onto a cheek with three taps; it shows its readings.
void BloodPressureMeter(Tools& b) {
    SpotLook cheek{.size = {110, 110}};
    GameObject& meter = MakeTapingTool(b.s,
                                       {.name = "BPMeter",
                                        .art = "tool_bp_meter",
                                        .places = {OnScreen({-130, -5}), OnScreen({130, -5})},
                                        .look = cheek,
                                        .sound = "StetoscopeSound"},
                                       b.meter);
    BloodPressureLooks(meter);
    b.Put(10, meter);
}

// 11: the X-ray viewer, held over the jaw.
void XRay(Tools& b) {
    SpotLook jaw{.size = {170, 260}};
    Built xray =
        MakeHoldTool(b.s, {.name = "XRay",
                           .art = "",
                           .fx = Fx::Sparkle,
                           .places = {OnScreen({-120, -145}), OnScreen({0, -145}), OnScreen({120, -145})},
                           .count = 2,
                           .look = jaw,
                           .sound = "RendgenSound",
                           .progressTime = 1.2f});
    XRayLooks(b.s, *xray.object, *xray.hold);
    b.Put(11, *xray.object);
}

// 12: the laser zaps the germs, which shrink away.
void Laser(Tools& b) {
    SpotLook germs{.mark = "spot_bacteria", .markSize = {50, 50}, .markOffset = {0, -4}, .markFades = true};
    b.Put(12, *MakeHoldTool(b.s, {.name = "Laser",
                                  .art = "tool_laser",
                                  .fx = Fx::Sparks,
                                  .places = b.teeth,
                                  .count = 2,
                                  .look = germs,
                                  .sound = "LaserSound",
                                  .tune = [](HoldItemOverItem& h) { h.scale = true; }})
                   .object);
}

// 16: the bib goes on last, once the plaster and the meter are done.
void Dressing(Tools& b) {
    SpotLook chin{.size = {320, 150}};
    Built dressing = MakeHoldTool(b.s, {.name = "Dressing",
                                        .art = "tool_dressing",
                                        .fx = Fx::Sparkle,
                                        .places = {OnScreen({0, -300})},
                                        .count = 1,
                                        .look = chin,
                                        .sound = "DressingSound",
                                        .tune = [](HoldItemOverItem& h) {
                                            h.justDragToAppropriatePlace = true;
                                            h.playFinishedItemUsingParticle = true;
                                        }});
    dressing.hold->allTargetItems.front()->SetName(DressingItem::DressingPlace);
    auto& gate = dressing.object->AddComponent<DressingItem>();
    gate.lastTwoItems = {&b.plaster->gameObject(), &b.meter->gameObject()};
    b.Put(16, *dressing.object);
}

// 20: the mirror, shown once the mouth is open, beside the strip on the first page. The setup does
// not place it, so its home is set here: above the strip's left end, where the first page has no
// previous-phase arrow, clear of a row of five below it.
void Mirror(Tools& b) {
    constexpr glm::vec2 MirrorAt{-239, -484};
    Built mirror = MakeHoldTool(b.s, {.name = LevelManager::RottenToothToolName,
                                      .art = "tool_mirror",
                                      .at = MirrorAt,
                                      .fx = Fx::Sparkle,
                                      .count = 0});
    auto& drag = *mirror.object->GetComponent<ItemDragScript>();
    drag.startPosition = {MirrorAt, ItemDragScript::HomeDepth};
    drag.originalScale = {1, 1, 1};
    mirror.object->SetActive(false);
    b.Put(20, *mirror.object);
}

// 30: the camera takes the photo that ends the treatment.
void Camera(Tools& b) {
    GameObject& camera = kit::MakeButton(b.s.items, LevelManager::CameraButtonName, "btn_camera", {0, 0},
                                         {150, 150}, &b.s.level, "CameraButtonPhaseClicked");
    camera.transform().SetLocalPosition({2 * b.d, LevelManager::CameraRowY, 0});
    // It invites the photo until it is taken.
    auto invite = std::make_shared<AnimatorController>("CameraButtonController");
    invite->AddState("CameraButtonPulse",
                     ClipBuilder("CameraButtonPulse", 1.1f)
                         .Loop()
                         .Scale("", {{0, 1.0f}, {0.55f, 1.1f}, {1.1f, 1.0f}}, KeyMode::Smooth)
                         .Build());
    invite->AddState(CameraFlash::StillState,
                     ClipBuilder(CameraFlash::StillState, 0.01f).Scale("", {{0, 1.0f}}).Build());
    camera.AddComponent<Animator>(invite);
    camera.AddComponent<CameraFlash>();
    camera.GetComponent<Button>()->AddAction(&camera, "Flash");
    b.Put(CameraItem, camera);
}

// The numbers kept free.
void FreeNumbers(Tools& b) {
    for (int i = 0; i < ItemCount; ++i)
        if (!b.out.allItems[std::size_t(i)]) {
            GameObject& free = b.s.runtime.CreateObject("FreeItem" + std::to_string(i), &b.s.items);
            free.SetActive(false);
            b.Put(i, free);
        }
}

}  // namespace

// The treatment's tools, by item number:
//   0 toothbrush (rubbed; plaque fades)        1 water spray (dirt fades; the dryer follows it)
//   2 air dryer (works the spray's places)     3 pliers (the two rotten teeth)
//   4 drill (holes shrink)                     5 sponge (water fades)
//   6 gel (wait with the clock)                7 gas mask (flies onto the face, then a popup)
//   8 polishing paste (drop: teeth shine)      9 plaster (taping)
//  10 blood-pressure meter (taping)           11 X-ray viewer
//  12 laser (germs shrink)                    13 stickers (a tap chooses, a drag sticks)
//  14 braces (drop onto the front teeth)      15 colouring tool (a tap chooses, a drag tints)
//  16 dressing (the last step: a bib)         17 thermometer (flies into the mouth, then a popup)
//  18 magic mouthwash (locked behind the potion panel; LevelPotion.cpp)
//  20 the mirror "Item20" (looks at both rotten teeth, then is put away)
//  30 the camera button (the photo that ends the treatment)
//  21 filling tool, and the X-ray viewer's bone puzzle: in LevelBoneFilling.cpp
//  22 germ kit (its torch opens the dark mouth), 23 needle (stitches a scratch): in
//     LevelBacteriaStitch.cpp
// Sponge and stickers (or the colouring tool) stand where a three-item phase keeps its items; the
// X-ray viewer, the gas mask and the thermometer find the mouth from the first page, so patients use
// them in their first phase.
LevelItems BuildLevelItems(const ItemPlaces& at) {
    Tools b{.s = at};
    b.out.allItems.resize(ItemCount);
    // In the order their objects are made: the dressing waits for the taping tools made before it.
    // clang-format off
    for (void (*tool)(Tools&) : {
             Toothbrush,
             SprayAndDryer,
             Pliers,
             Drill,
             Sponge,
             Gel,
             GasMask,
             DropTools,
             Plaster,
             BloodPressureMeter,
             XRay,
             Laser,
             Dressing,
             Mirror,
             Camera,
             Potion,
             SideTools,
             Popups,
             BoneFilling,
             BacteriaAndStitching,
             FreeNumbers,  // last: fills the numbers no tool took
         })
        tool(b);
    // clang-format on
    return b.out;
}

}  // namespace tt::levelscene
