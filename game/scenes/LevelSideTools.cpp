#include <memory>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Image.h"
#include "game/kit/SceneKit.h"
#include "game/scenes/LevelLayout.h"
#include "game/scenes/LevelToolKit.h"
#include "game/tools/ItemDragScript.h"
#include "game/tools/SideTool.h"

namespace tt::levelscene {

namespace {

// The side tools wait at the screen's sides above the strip, clear of the phase arrows below them
// and of the mirror that waits above the strip's left end on the first page; their trays stay 64
// units clear of the screen's sides.
constexpr float SideToolX = 228;
constexpr float SideToolY = -256;
constexpr glm::vec2 TraySize{136, 136};
// The lamp shines from this far above the mouth's middle.
constexpr float LampAboveMouth = 210;

struct SideToolDesign {
    std::string name;
    std::string art;
    glm::vec2 at;
    Fx fx;
    std::string target;
    glm::vec2 targetAt;          // where the tool lands
    glm::vec2 areaOffset{0, 0};  // where it is to be brought, from there
    glm::vec2 areaSize;          // holds the landing place too: a tool gliding home into it would start again
    float hintSize;
    std::string look;  // the target's picture, its first child
    glm::vec2 lookOffset{0, 0};
    glm::vec2 lookSize;
    float seconds;
    std::string sound;
};

// "<tool>Idle" and "<tool>Active": the tool wobbles at work and its effect runs.
ControllerPtr SideToolController(const std::string& name) {
    auto c = std::make_shared<AnimatorController>(name + "Controller");
    const std::string idle = name + SideTool::IdleSuffix;
    c->AddState(
        idle,
        ClipBuilder(idle, 0.01f).Rotation("", {{0, 0.0f}}).Active("ParticleHolder", {{0, false}}).Build());
    const std::string active = name + SideTool::ActiveSuffix;
    c->AddState(active, ClipBuilder(active, 0.5f)
                            .Loop()
                            .Rotation("", {{0, -8.0f}, {0.25f, 8.0f}, {0.5f, -8.0f}}, KeyMode::Smooth)
                            .Active("ParticleHolder", {{0, true}})
                            .Build());
    return c;
}

// The target's "<target>Idle" and "<target>Active": the saliva shrinks away for good; the lamp's
// light comes up over the mouth for the stay and goes again.
ControllerPtr TargetController(const std::string& target, bool goesForGood, float seconds) {
    auto c = std::make_shared<AnimatorController>(target + "Controller");
    const std::string idle = target + "Idle";
    const std::string active = target + SideTool::ActiveSuffix;
    if (goesForGood) {
        c->AddState(idle, ClipBuilder(idle, 0.01f).Scale("", {{0, 1.0f}}).Alpha("", {{0, 1.0f}}).Build());
        c->AddState(active, ClipBuilder(active, seconds)
                                .Scale("", {{0, 1.0f}, {seconds, 0.2f}}, KeyMode::Smooth)
                                .Alpha("", {{0, 1.0f}, {seconds, 0.0f}})
                                .Build());
    } else {
        c->AddState(idle, ClipBuilder(idle, 0.01f).Alpha("", {{0, 0.0f}}).Build());
        c->AddState(active, ClipBuilder(active, seconds)
                                .Alpha("", {{0, 0.0f}, {0.3f, 1.0f}, {seconds - 0.3f, 1.0f}, {seconds, 0.0f}})
                                .Scale("", {{0, 0.85f}, {0.3f, 1.0f}, {seconds, 1.05f}}, KeyMode::Smooth)
                                .Build());
    }
    return c;
}

void MakeSideTool(Tools& b, const SideToolDesign& t) {
    const ItemPlaces& s = b.s;
    // The target on the patient, with its picture first and the hint where to bring the tool.
    GameObject& target = kit::Node(s.injuries, t.target, t.targetAt, t.areaSize);
    GameObject& look = kit::Node(target.transform(), t.target + "Look", t.lookOffset, t.lookSize);
    kit::AddImage(look, t.look).raycastTarget = false;
    look.AddComponent<Animator>(
        TargetController(t.target, t.name == SideTool::WaterRemovalToolName, t.seconds));
    auto& area = target.AddComponent<BoxCollider2D>(t.areaSize);
    area.isTrigger = true;
    area.offset = t.areaOffset;
    GameObject& hint =
        kit::Node(s.injuries, t.target + "Marker", t.targetAt + t.areaOffset, {t.hintSize, t.hintSize});
    kit::AddImage(hint, "spot_marker").raycastTarget = false;
    hint.AddComponent<Animator>(MarkerController());

    // Where the tool waits, so that it stands out from the room behind it.
    kit::Picture(s.sideTools, t.name + "Tray", "side_tool_tray", t.at, TraySize)
        .GetComponent<Image>()
        ->raycastTarget = false;
    GameObject& o = kit::Node(s.sideTools, t.name, t.at, ItemSize);
    kit::AddImage(o, t.art).preserveAspect = true;
    o.AddComponent<BoxCollider2D>(glm::vec2(64, 64)).isTrigger = true;
    o.AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
    auto& anim = o.AddComponent<Animator>(SideToolController(t.name));
    auto& drag = o.AddComponent<ItemDragScript>();
    drag.draggingSpeed = 16;
    drag.scaleWhenGrabbed = true;
    drag.scaleVector = {1.2f, 1.2f, 1};
    // Runs while the tool works: the animation switches it on and off.
    Effect(s.runtime, o.transform(), t.fx, false).playOnAwake = true;

    auto& tool = o.AddComponent<SideTool>();
    tool.buttonsHolder = s.buttonsHolder;
    tool.anim = anim;
    tool.activeAnimationLength = t.seconds;
    tool.itemsHolder = s.items.gameObject();
    tool.target = target;
    tool.indicator = hint;
    tool.soundName = t.sound;
    tool.playTargetAnimation = true;
    hint.SetActive(false);
}

}  // namespace

// The side tools: the water-removal straw sucks the saliva off the tongue once; the dentist's lamp
// lights the mouth up whenever it is brought over it. Neither counts as an item of a phase.
void SideTools(Tools& b) {
    MakeSideTool(b, {.name = SideTool::WaterRemovalToolName,
                     .art = "tool_water_suction",
                     .at = {-SideToolX, SideToolY},
                     .fx = Fx::Bubbles,
                     .target = "SalivaPool",
                     .targetAt = OnScreen({0, -160}),
                     .areaSize = {130, 100},
                     .hintSize = 120,
                     .look = "saliva_pool",
                     .lookSize = {120, 80},
                     .seconds = 1.6f,
                     .sound = "LiquidSuck"});
    MakeSideTool(b, {.name = "LampTool",
                     .art = "tool_lamp",
                     .at = {SideToolX, SideToolY},
                     .fx = Fx::Sparkle,
                     .target = "LampSpot",
                     // Above the mouth, so that it shines down on the teeth instead of covering them.
                     .targetAt = {0, MouthOnScreenY + LampAboveMouth},
                     .areaOffset = {0, 80 - LampAboveMouth},
                     .areaSize = {320, 340},
                     .hintSize = 220,
                     .look = "lamp_glow",
                     .lookOffset = {0, 10 - LampAboveMouth},
                     .lookSize = {460, 320},
                     .seconds = 2.0f,
                     .sound = "LampSound"});
}

}  // namespace tt::levelscene
