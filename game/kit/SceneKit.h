#pragma once
#include <glm/glm.hpp>
#include <string>
#include <string_view>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Runtime.h"
#include "engine/render/Sprite.h"
#include "engine/ui/RectTransform.h"

namespace tt {
class Image;
class Text;
class Button;
}  // namespace tt

// Small builders the scene files share, so that a canvas, a picture, a button or a popup is one call
// with its design values. Positions and sizes are canvas units (720 x 1280), relative to the parent's
// centre unless an anchor says otherwise.
namespace tt::kit {

// The game's palette.
namespace colors {
inline constexpr glm::vec4 White{1, 1, 1, 1};
inline constexpr glm::vec4 Ink{0.23f, 0.18f, 0.29f, 1};  // outlines and text
inline constexpr glm::vec4 Mint{0.60f, 0.90f, 0.80f, 1};
inline constexpr glm::vec4 Sky{0.62f, 0.84f, 0.97f, 1};
inline constexpr glm::vec4 Coral{1.00f, 0.55f, 0.50f, 1};
inline constexpr glm::vec4 Sun{1.00f, 0.86f, 0.36f, 1};
inline constexpr glm::vec4 Lilac{0.78f, 0.68f, 0.95f, 1};
inline constexpr glm::vec4 Dim{0.10f, 0.08f, 0.16f, 0.55f};
}  // namespace colors

namespace anchor {
inline constexpr glm::vec2 Center{0.5f, 0.5f};
inline constexpr glm::vec2 Top{0.5f, 1};
inline constexpr glm::vec2 Bottom{0.5f, 0};
inline constexpr glm::vec2 Left{0, 0.5f};
inline constexpr glm::vec2 Right{1, 0.5f};
inline constexpr glm::vec2 TopLeft{0, 1};
inline constexpr glm::vec2 TopRight{1, 1};
inline constexpr glm::vec2 BottomLeft{0, 0};
inline constexpr glm::vec2 BottomRight{1, 0};
}  // namespace anchor

// A picture of assets/art/<name>.svg, loaded once per process. A missing picture logs one warning
// and gives null (an image without a sprite draws a plain rectangle of its colour).
SpritePtr Art(Runtime& runtime, std::string_view name, float pixelsPerUnit = 100);

// The camera every scene has: orthographic, size 5, tagged "MainCamera", 10 units in front of the
// world's origin plane.
GameObject& MainCamera(Runtime& runtime, glm::vec4 background = colors::Sky);

// A screen-space canvas of the reference size.
GameObject& Canvas(Runtime& runtime, const std::string& name = "Canvas", int sortingOrder = 0);

RectTransform& Rect(GameObject& object);

// An interface object: anchored at `anchor` of the parent (also its pivot), at `pos` from there.
GameObject& Node(Transform& parent, const std::string& name, glm::vec2 pos = {0, 0},
                 glm::vec2 size = {100, 100}, glm::vec2 anchor = anchor::Center);
// An interface object filling its parent.
GameObject& Stretch(Transform& parent, const std::string& name);

Image& AddImage(GameObject& object, std::string_view art, glm::vec4 color = colors::White);
GameObject& Picture(Transform& parent, const std::string& name, std::string_view art, glm::vec2 pos,
                    glm::vec2 size, glm::vec2 anchor = anchor::Center);
GameObject& Label(Transform& parent, const std::string& name, const std::string& text, float fontSize,
                  glm::vec2 pos, glm::vec2 size, glm::vec4 color = colors::Ink,
                  glm::vec2 anchor = anchor::Center);
// A button picture that calls `operation` on `target` when clicked (nothing when target is null).
GameObject& MakeButton(Transform& parent, const std::string& name, std::string_view art, glm::vec2 pos,
                       glm::vec2 size, GameObject* target = nullptr, const std::string& operation = {},
                       CallArg argument = {}, glm::vec2 anchor = anchor::Center);

// The canvas unit point (from the canvas centre) as a world point of the interface plane, for tween
// requests in world space.
glm::vec2 CanvasToWorld(glm::vec2 canvasPoint);

// The animation controller of every popup: "<name>Closed" (default), "<name>Open" and "<name>Close",
// driven by the bool "IsOpen". The opening pops the "AnimationHolder" child in and fades the "Dim"
// child up; the closing does the reverse. Unscaled time, so popups animate while the game is frozen.
ControllerPtr PopupController(const std::string& popupName);

// A full-screen popup: "Dim" (a darkening backdrop that takes presses) and "AnimationHolder/Body"
// (the panel picture). Inactive and closed until opened. The caller adds the panel's content under
// "AnimationHolder/Body" and the game's popup component.
GameObject& Popup(Transform& parent, const std::string& name, glm::vec2 panelSize,
                  std::string_view panelArt = "popup_panel");

}  // namespace tt::kit
