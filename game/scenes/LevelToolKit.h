#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/scenes/LevelBuilder.h"
#include "game/scenes/LevelLayout.h"

namespace tt {
class HoldItemOverItem;
class Image;
class ParticleSystem;
class TapingItem;
}  // namespace tt

// What the builders of the level's tools share: the parts every tool is made of (its object, its
// spots and their markers, its animations and effects) and one build of the items, which each tool's
// builder adds its items to. The treatment's tools are in LevelTools.cpp; a tool with a mini-game
// panel of its own may have its builder in a file of its own, listed in BuildLevelItems.
namespace tt::levelscene {

// Every item number of the level file has an object; the numbers no patient uses yet are kept free.
inline constexpr int ItemCount = 31;
inline constexpr int CameraItem = 30;

// Where the items stand before the setup moves them, in their parent's units: the row of the second
// page, where a three-item phase keeps its items.
inline constexpr float PageRowY = -600;
inline constexpr glm::vec2 SpotSize{70, 84};

// ---- Animations
// A tool's states: "<tool>Idle", "<tool>Working", "<tool>Tap", "<tool>TapingFinal", "ItemBlinking",
// "JustDragIsTrueAnimation".
ControllerPtr ToolController(const std::string& name);
// A spot's "<spot>Idle" and "<spot>Active" (pops the picture in, fades the mark out).
ControllerPtr SpotController(const std::string& spot, bool withMark, bool withPicture);
ControllerPtr MarkerController();    // "MarkerPulse"
ControllerPtr DoneMarkController();  // "DoneMarkHidden", "ItemDoneAnimation"
ControllerPtr CheckIconController();
ControllerPtr TapHintController();  // "TapHint"

// ---- Effects
enum class Fx { Bubbles, Water, Air, Sparks, Sparkle };
// A "ParticleHolder" child of `parent`: a one-off burst, or a stream while the tool works.
ParticleSystem& Effect(Runtime& runtime, Transform& parent, Fx kind, bool burst);

// ---- Tools and spots
// A tool of the strip with everything every tool has: its picture, its trigger and body, its fade
// group and animations, the drag behaviour, its effect.
GameObject& ToolObject(const ItemPlaces& s, const std::string& name, const std::string& art, glm::vec2 at,
                       Fx fx);
// The tick that pops up on a finished tool.
GameObject& DoneMark(GameObject& tool);

struct SpotLook {
    std::string mark;  // the problem shown on the spot ("" for none)
    glm::vec4 markColor{1, 1, 1, 1};
    glm::vec2 markSize{56, 56};
    glm::vec2 markOffset{0, 0};
    bool markFades = false;  // the mark is the tool's fading or shrinking image
    std::string picture;     // what the spot shows once worked ("" for nothing)
    glm::vec2 size = SpotSize;
};

struct Spot {
    Ref<GameObject> spot;
    Ref<GameObject> marker;
    Ref<Image> fadingMark;
};

// A spot on the patient (under the injuries holder) with its pulsing marker beside it.
Spot MakeSpot(const ItemPlaces& s, const std::string& name, glm::vec2 at, const SpotLook& look);

struct HoldTool {
    std::string name;
    std::string art;
    glm::vec2 at{0, PageRowY};
    Fx fx = Fx::Sparkle;
    std::vector<glm::vec2> places;  // candidate spots, canvas units
    int count = 1;
    SpotLook look;
    std::string sound;
    float progressTime = 1;
    std::function<void(HoldItemOverItem&)> tune;
};

struct Built {
    GameObject* object = nullptr;
    HoldItemOverItem* hold = nullptr;
};

// A hold-over-target tool with its spots.
Built MakeHoldTool(const ItemPlaces& s, const HoldTool& t);

// The healthy teeth's places on screen, once zoomed in.
std::vector<glm::vec2> TeethOnScreen();

// One build of the items: where they go, the places the tools share, and the tools a later one
// waits for.
struct Tools {
    const ItemPlaces& s;
    LevelItems out;
    std::vector<glm::vec2> teeth = TeethOnScreen();
    float d = float(DistanceBetweenPhases);  // from one page to the next
    TapingItem* plaster = nullptr;
    TapingItem* meter = nullptr;

    void Put(int index, GameObject& o) { out.allItems[std::size_t(index)] = o; }
};

void Potion(Tools& b);     // 18, LevelPotion.cpp
void SideTools(Tools& b);  // LevelSideTools.cpp: the side tools and their targets
// The sticker and colouring tools, the braces' and the thermometer's popups, the new teeth for the
// gaps (LevelPopups.cpp).
void Popups(Tools& b);
// What the decorating tools work on: a tooth they tint and its place for a sticker; and, under a
// rotten tooth, the new tooth fitted in its gap (hidden until then). Sizes in the tooth's units.
void DecorableTooth(GameObject& tooth, glm::vec2 size);
void NewToothPlace(GameObject& rottenTooth, glm::vec2 size);
void BoneFilling(Tools& b);  // the X-ray's bone puzzle, the filling tool (LevelBoneFilling.cpp)
// The germ kit (22) with the dark-mouth game, and the needle (23) with the stitching game.
void BacteriaAndStitching(Tools& b);

}  // namespace tt::levelscene
