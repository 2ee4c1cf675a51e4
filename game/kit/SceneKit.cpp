/*
 * Builds interface objects, sprites and popup animations from code. Stretch and Node create the
 * bare rectangles; Picture, Label, MakeButton and Popup add components on top of them, and
 * pictures asked for by name go through Art and its per-runtime cache. The object builders return
 * a reference to what they made, so that callers can hang children on it. Popup and
 * PopupController are tied together by the child names "Dim" and "AnimationHolder", which the
 * clips use as paths.
 */
#include "game/kit/SceneKit.h"

#include <map>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/platform/Picture.h"
#include "engine/platform/Resources.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace tt::kit {

namespace {
// The art one runtime has loaded from its resources (a missing picture too, so it warns once).
// Pictures are immutable and shared; sprites differ only by their pixels per unit.
struct ArtCache {
    // std::less<> lets a string_view be looked up without building a string.
    std::map<std::string, PicturePtr, std::less<>> pictures;
    std::map<std::pair<std::string, float>, SpritePtr> sprites;
};
}  // namespace

// Looks for a finished sprite first, then for the picture, and loads as a last step. One name
// asked for at 100 and at 50 pixels per unit gives two sprites over one loaded picture.
SpritePtr Art(Runtime& runtime, std::string_view name, float pixelsPerUnit) {
    auto& [pictures, sprites] = runtime.Local<ArtCache>();
    auto key = std::make_pair(std::string(name), pixelsPerUnit);
    if (auto it = sprites.find(key); it != sprites.end()) return it->second;
    PicturePtr picture;
    if (auto it = pictures.find(name); it != pictures.end()) {
        picture = it->second;
    } else {
        if (runtime.hasResources()) {
            auto bytes = runtime.resources().LoadBytes("art/" + std::string(name) + ".svg");
            if (bytes)
                picture = Picture::FromSvg(std::string(bytes->begin(), bytes->end()), std::string(name));
        }
        if (!picture)
            Log::Warning("No picture 'art/" + std::string(name) + ".svg'; drawing a plain shape instead");
        pictures.emplace(std::string(name), picture);
    }
    SpritePtr sprite = picture ? Sprite::Whole(picture, pixelsPerUnit) : nullptr;
    // A null sprite is stored too, so the next request for a missing picture returns at the first
    // lookup.
    sprites.emplace(key, sprite);
    return sprite;
}

GameObject& MainCamera(Runtime& runtime, glm::vec4 background) {
    GameObject& cam = runtime.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetLocalPosition({0, 0, -10});
    auto& c = cam.AddComponent<Camera>();
    c.orthographicSize = 5;
    c.backgroundColor = background;
    return cam;
}

GameObject& Canvas(Runtime& runtime, const std::string& name, int sortingOrder) {
    GameObject& canvas = runtime.CreateObjectWith<RectTransform>(name);
    // The function Canvas hides the class of the same name in this namespace, so the class needs
    // its qualifier.
    auto& c = canvas.AddComponent<tt::Canvas>();
    c.sortingOrder = sortingOrder;
    return canvas;
}

// Throws for an object created with a plain transform; the interface builders here create theirs
// with a RectTransform.
RectTransform& Rect(GameObject& object) {
    RectTransform* r = RectTransform::Of(&object.transform());
    if (!r) throw MissingReference("MissingReference: '" + object.name() + "' has no layout rectangle");
    return *r;
}

// Anchor and pivot are the same point, so pos is the gap between matching points of child and
// parent: with anchor::TopRight and {-20, -20} the child's top right corner sits 20 units inside
// the parent's.
GameObject& Node(Transform& parent, const std::string& name, glm::vec2 pos, glm::vec2 size,
                 glm::vec2 anchor) {
    GameObject& o = parent.runtime().CreateObjectWith<RectTransform>(name, &parent);
    RectTransform& r = Rect(o);
    r.SetAnchors(anchor, anchor);
    r.SetPivot(anchor);
    r.SetSizeDelta(size);
    r.SetAnchoredPosition(pos);
    return o;
}

// At 128 canvas units per world unit, the canvas height of 1280 is 10 world units, twice the
// orthographicSize of 5 in MainCamera. A point at {0, 640} becomes {0, 5}.
glm::vec2 CanvasToWorld(glm::vec2 canvasPoint) {
    constexpr float CanvasUnitsPerWorldUnit = 128;
    return canvasPoint / CanvasUnitsPerWorldUnit;
}

GameObject& Stretch(Transform& parent, const std::string& name) {
    GameObject& o = parent.runtime().CreateObjectWith<RectTransform>(name, &parent);
    RectTransform& r = Rect(o);
    r.SetAnchors({0, 0}, {1, 1});
    r.SetPivot({0.5f, 0.5f});
    r.SetOffsetMin({0, 0});
    r.SetOffsetMax({0, 0});
    return o;
}

Image& AddImage(GameObject& object, std::string_view art, glm::vec4 color) {
    auto& image = object.AddComponent<Image>();
    // With no art name the sprite stays unset and no warning is logged, which is how Popup gets
    // its plain dim sheet.
    if (!art.empty()) image.sprite = Art(object.runtime(), art);
    image.color = color;
    return image;
}

GameObject& Picture(Transform& parent, const std::string& name, std::string_view art, glm::vec2 pos,
                    glm::vec2 size, glm::vec2 anchor) {
    GameObject& o = Node(parent, name, pos, size, anchor);
    AddImage(o, art).preserveAspect = true;
    return o;
}

GameObject& Label(Transform& parent, const std::string& name, const std::string& text, float fontSize,
                  glm::vec2 pos, glm::vec2 size, glm::vec4 color, glm::vec2 anchor) {
    GameObject& o = Node(parent, name, pos, size, anchor);
    auto& t = o.AddComponent<Text>(text);
    t.fontSize = fontSize;
    t.color = color;
    t.bold = true;
    // A label lying on a button lets the press through to the picture below.
    t.raycastTarget = false;
    return o;
}

GameObject& MakeButton(Transform& parent, const std::string& name, std::string_view art, glm::vec2 pos,
                       glm::vec2 size, GameObject* target, const std::string& operation, CallArg argument,
                       glm::vec2 anchor) {
    GameObject& o = Picture(parent, name, art, pos, size, anchor);
    auto& b = o.AddComponent<Button>();
    b.targetGraphic = o.GetComponent<Image>();
    if (target && !operation.empty()) b.AddAction(target, operation, std::move(argument));
    return o;
}

ControllerPtr PopupController(const std::string& popupName) {
    auto c = std::make_shared<AnimatorController>(popupName + "Controller");
    ClipPtr closed = ClipBuilder(popupName + "Closed", 0.01f)
                         .Scale("AnimationHolder", {{0, 0.0f}})
                         .GroupAlpha("Dim", {{0, 0.0f}})
                         .Build();
    // Overshoots to 1.08 at 0.22 seconds and settles at 1, which gives the small pop.
    ClipPtr open = ClipBuilder(popupName + "Open", 0.35f)
                       .Scale("AnimationHolder", {{0, 0.2f}, {0.22f, 1.08f}, {0.35f, 1.0f}}, KeyMode::Smooth)
                       .GroupAlpha("Dim", {{0, 0.0f}, {0.2f, 1.0f}})
                       .Build();
    ClipPtr close = ClipBuilder(popupName + "Close", 0.2f)
                        .Scale("AnimationHolder", {{0, 1.0f}, {0.08f, 1.05f}, {0.2f, 0.0f}}, KeyMode::Smooth)
                        .GroupAlpha("Dim", {{0, 1.0f}, {0.2f, 0.0f}})
                        .Build();
    c->AddState(popupName + "Closed", closed);
    c->AddState(popupName + "Open", open);
    c->AddState(popupName + "Close", close);
    c->SetDefaultState(popupName + "Closed");
    c->AddBool("IsOpen");
    // Opening works from any state, so a popup that is still closing can be reopened. Close has no
    // transition back to Closed: it ends with the same zero scale and alpha.
    c->AddAnyStateTransition(popupName + "Open").When("IsOpen", true);
    c->AddTransition(popupName + "Open", popupName + "Close").When("IsOpen", false);
    c->AddTransition(popupName + "Closed", popupName + "Open").When("IsOpen", true);
    return c;
}

GameObject& Popup(Transform& parent, const std::string& name, glm::vec2 panelSize,
                  std::string_view panelArt) {
    GameObject& popup = Stretch(parent, name);
    // Dim is made before the holder so that it lies behind the panel.
    GameObject& dim = Stretch(popup.transform(), "Dim");
    AddImage(dim, "", colors::Dim);
    dim.AddComponent<CanvasGroup>();
    GameObject& holder = Node(popup.transform(), "AnimationHolder", {0, 0}, panelSize);
    GameObject& body = Stretch(holder.transform(), "Body");
    AddImage(body, panelArt);
    auto& animator = popup.AddComponent<Animator>(PopupController(name));
    animator.updateMode = AnimatorUpdateMode::UnscaledTime;
    // Switched off last, once the whole tree is built. Setting IsOpen does not show the popup by
    // itself; the object has to be activated too.
    popup.SetActive(false);
    return popup;
}

}  // namespace tt::kit
