#pragma once
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"

namespace tt {

class GameObject;
class ItemDragScript;
class LevelManager;
class MenuManager;
class Runtime;

// What the player reads off the scene on screen: where things are for the finger, and which
// controllers are in charge. Nothing here changes the scene.
namespace autoplay {

// "41.2": seconds for log lines.
std::string Seconds(double s);

// The middle of the object's rectangle (or its position), in world space.
glm::vec3 CentreOf(const GameObject& o);
// Pixels of a world point of the object: through its canvas, or the main camera.
glm::vec2 ScreenOf(const GameObject& o, const glm::vec3& world);
// Where a contact with the object happens: the middle of its trigger area, or of its rectangle.
glm::vec2 ContactPointOf(const GameObject& o);
// Points of the object a press may take: its middle, the middle of its trigger area, then points
// farther and farther off the middle (another picture may lie over part of it).
std::vector<glm::vec2> PressPointsOf(const GameObject& o);

GameObject* FindNamedBelow(const GameObject& root, std::string_view name);
bool ActiveObject(const Ref<GameObject>& o);
ItemDragScript* DragOf(const Ref<GameObject>& o);
bool AllDone(const std::vector<bool>& done);

bool InScene(const Runtime& rt, std::string_view name);
// The level controller of the treatment on screen (not one of a scene being left).
LevelManager* CurrentLevel(Runtime& rt);
// The menu manager of the scene on screen.
MenuManager* CurrentMenus(Runtime& rt);

// A popup that comes over the scene by itself (the grown-up check, the rating prompt, the daily gift,
// the rate-us panel) where it covers the middle of `target`, and the button a child presses to send
// it away (null while it has none to press). Both null when none is in the way.
struct PopupInTheWay {
    GameObject* popup = nullptr;
    GameObject* wayOut = nullptr;
};
PopupInTheWay PopupOver(Runtime& rt, const GameObject& target);

}  // namespace autoplay
}  // namespace tt
