/*
 * Sets up a small interactive scene: a mascot that hops and counts taps, bubbles that rise and
 * start again from below, and a button that adds more. Build creates the objects and links them,
 * giving the mascot its counter text and the button the bubble template. Taps and bubbles draw
 * from the runtime's one random generator, so the order and number of draws decide all later
 * values. Pictures come from the resources when present, otherwise from a built-in drawing or not
 * at all.
 */
#include "app/DemoScene.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/StateHash.h"
#include "engine/input/PointerHandlers.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/platform/Resources.h"
#include "engine/render/BuiltinPictures.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace tt {

namespace {

constexpr float kTop = 5.5f;  // a little above the camera's view (5 units up)

const char* kFallbackTooth =
    "<svg xmlns='http://www.w3.org/2000/svg' width='256' height='256' viewBox='0 0 256 256'>"
    "<path d='M128 40 C100 16 44 24 44 80 C44 120 64 140 72 200 C76 236 104 236 108 204 C112 180 144 180 148 "
    "204 "
    "C152 236 180 236 184 200 C192 140 212 120 212 80 C212 24 156 16 128 40 Z' fill='#ffffff' "
    "stroke='#3b2f4a' "
    "stroke-width='8' stroke-linejoin='round'/>"
    "<circle cx='100' cy='100' r='10' fill='#3b2f4a'/><circle cx='156' cy='100' r='10' fill='#3b2f4a'/>"
    "<path d='M104 132 Q128 152 152 132' fill='none' stroke='#3b2f4a' stroke-width='6' "
    "stroke-linecap='round'/>"
    "</svg>";

// A picture of the game's art by file name, or the fallback when the assets do not have it.
PicturePtr Art(Runtime& rt, const std::string& file, const char* fallback) {
    // Without resources, or when the file does not load, control falls through to the fallback. A
    // null fallback makes the result null, which Build uses to leave out the background.
    if (rt.hasResources())
        if (auto bytes = rt.resources().LoadBytes("art/" + file))
            return Picture::FromSvg(std::string(bytes->begin(), bytes->end()), file);
    return fallback ? Picture::FromSvg(fallback, file) : nullptr;
}

class DemoMascot : public Behaviour<DemoMascot>, public ColliderMouseHandler, public HashContributor {
  public:
    Ref<Text> counter;
    int taps = 0;

    // The running hop is stopped by name before a new one starts; otherwise two coroutines would
    // write the same scale and angle on quick taps.
    void OnMouseDown() override {
        ++taps;
        if (Text* t = counter.get()) t->text = "Taps: " + std::to_string(taps);
        StopCoroutine("Hop");
        // Taken from the runtime's generator, so the same seed and the same taps give the same
        // tilt.
        float tilt = runtime().random().Range(-12.f, 12.f);
        StartCoroutine(Hop(tilt), "Hop");
    }
    void AddToHash(StateHasher& h) const override { h.Add(taps); }

  private:
    // Follows half a sine wave over 0.3 s: at 0.15 s the mascot is at scale 1.2 and full tilt,
    // then it swings back.
    Routine Hop(float tilt) {
        const float length = 0.3f;
        for (float t = 0; t < length; t += runtime().time().deltaTime) {
            float s = std::sin(t / length * 3.14159265f);
            transform().SetLocalScale(glm::vec3(1 + 0.2f * s));
            transform().SetLocalEulerAngles({0, 0, tilt * s});
            co_await NextFrame();
        }
        // The loop seldom ends exactly at rest. With 0.04 s frames its last pass is at 0.28 s,
        // scale about 1.04, so the rest pose is set here.
        transform().SetLocalScale(glm::vec3(1));
        transform().SetLocalEulerAngles({0, 0, 0});
    }
};

// Bubbles are never destroyed: one that passes kTop is moved below the view and given new random
// values.
class DemoBubble : public Behaviour<DemoBubble> {
  public:
    float speed = 1;
    float phase = 0;

    void Awake() override { Respawn(false); }
    void Update() override {
        float dt = runtime().time().deltaTime;
        glm::vec3 p = transform().localPosition();
        phase += dt;
        p.y += speed * dt;
        // The sideways speed swings between -0.3 and 0.3 units a second, which carries the bubble
        // about 0.15 units to either side of its middle line.
        p.x += std::sin(phase * 2) * 0.3f * dt;
        transform().SetLocalPosition(p);
        // Must follow SetLocalPosition, or the old position would overwrite the one Respawn sets.
        if (p.y > kTop) Respawn(true);
    }

  private:
    void Respawn(bool fromBelow) {
        Random& r = runtime().random();
        speed = r.Range(0.4f, 1.4f);
        phase = r.Range(0.f, 6.28f);
        // The first placing is spread over the whole height so the bubbles do not start in one
        // row; later ones enter from below. Starting from below makes one random draw fewer.
        float y = fromBelow ? -kTop : r.Range(-kTop, kTop);
        transform().SetLocalPosition({r.Range(-2.6f, 2.6f), y, 1});
        transform().SetLocalScale(glm::vec3(r.Range(0.25f, 0.6f)));
        if (auto* sr = GetComponent<SpriteRenderer>())
            sr->color = {r.Range(0.6f, 1.f), r.Range(0.8f, 1.f), 1, 0.8f};
    }
};

// Valid only for objects made with CreateObjectWith<RectTransform>; the static cast does not check
// this.
RectTransform& Rect(GameObject& o) {
    return static_cast<RectTransform&>(o.transform());
}

Text& Label(Runtime& rt, const std::string& name, Transform& parent, const std::string& text, float size) {
    GameObject& o = rt.CreateObjectWith<RectTransform>(name, &parent);
    Text& t = o.AddComponent<Text>(text);
    t.fontSize = size;
    t.color = {0.23f, 0.18f, 0.29f, 1};
    // Keeps the text from catching presses, so a press on the caption can reach the button behind
    // it.
    t.raycastTarget = false;
    return t;
}

void Build(Runtime& rt) {
    GameObject& cameraObject = rt.CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.transform().SetLocalPosition({0, 0, -10});
    cameraObject.AddComponent<Camera>().backgroundColor = {0.72f, 0.9f, 0.98f, 1};

    if (auto wall = Art(rt, "menu_background.svg", nullptr)) {
        GameObject& bg = rt.CreateObject("Background");
        bg.transform().SetLocalPosition({0, 0, 5});
        // A tenth of the height as pixels per unit makes the wall ten units tall, the full height
        // of the view: art 1280 high gets 128 pixels per unit.
        auto& sr = bg.AddComponent<SpriteRenderer>(Sprite::Whole(wall, wall->height() / 10));
        sr.sortingOrder = -10;
    }

    GameObject& bubbles = rt.CreateObject("Bubbles");
    GameObject& bubble = rt.CreateTemplate("Bubble");
    bubble.AddComponent<SpriteRenderer>(BuiltinPictures::SoftDotSprite()).sortingOrder = 5;
    // Respawn colours the SpriteRenderer it finds on the same object, so the renderer is added
    // first.
    bubble.AddComponent<DemoBubble>();
    for (int i = 0; i < 8; ++i) rt.Instantiate(bubble, &bubbles.transform());

    auto tooth = Art(rt, "logo_tooth.svg", kFallbackTooth);
    GameObject& mascot = rt.CreateObject("Mascot");
    mascot.transform().SetLocalPosition({0, 0.5f, 0});
    // About three world units tall, whatever size the art was drawn at.
    mascot.AddComponent<SpriteRenderer>(Sprite::Whole(tooth, std::max(tooth->height(), 1.f) / 3));
    // Gives the mascot the area in which OnMouseDown can be hit.
    mascot.AddComponent<CircleCollider2D>(1.3f);
    DemoMascot& hopper = mascot.AddComponent<DemoMascot>();

    GameObject& canvasObject = rt.CreateObjectWith<RectTransform>("Canvas");
    canvasObject.AddComponent<Canvas>();
    Text& title = Label(rt, "Title", canvasObject.transform(), "Tooth Town", 72);
    title.bold = true;
    // Anchored to both top corners, so a width delta of 0 means the full canvas width; the height
    // is 120.
    Rect(title.gameObject()).SetAnchors({0, 1}, {1, 1});
    Rect(title.gameObject()).SetSizeDelta({0, 120});
    Rect(title.gameObject()).SetAnchoredPosition({0, -120});
    Text& counter = Label(rt, "Taps", canvasObject.transform(), "Tap the tooth!", 40);
    Rect(counter.gameObject()).SetAnchors({0, 1}, {1, 1});
    Rect(counter.gameObject()).SetSizeDelta({0, 60});
    Rect(counter.gameObject()).SetAnchoredPosition({0, -210});
    hopper.counter = counter;

    GameObject& more = rt.CreateObjectWith<RectTransform>("MoreBubbles", &canvasObject.transform());
    Rect(more).SetAnchors({0.5f, 0}, {0.5f, 0});
    Rect(more).SetSizeDelta({360, 110});
    Rect(more).SetAnchoredPosition({0, 160});
    more.AddComponent<Image>().color = {0.55f, 0.88f, 0.76f, 1};
    Button& button = more.AddComponent<Button>();
    Text& caption = Label(rt, "Caption", more.transform(), "More bubbles", 40);
    // Anchors at opposite corners with no size delta make the caption fill the button.
    Rect(caption.gameObject()).SetAnchors({0, 0}, {1, 1});
    Rect(caption.gameObject()).SetSizeDelta({0, 0});
    // The listener outlives Build, so it holds Refs and checks them on each press instead of
    // keeping references to the objects.
    Ref<GameObject> templateRef(bubble), parentRef(bubbles);
    Runtime* runtime = &rt;
    // A press adds four bubbles: the first eight become twelve, then sixteen.
    button.AddListener([runtime, templateRef, parentRef] {
        if (templateRef && parentRef)
            for (int i = 0; i < 4; ++i) runtime->Instantiate(*templateRef, &parentRef->transform());
    });
}

}  // namespace

void DemoScene::Register(Runtime& runtime) {
    // Build runs on loading the scene, not here.
    runtime.RegisterScene(kSceneName, Build);
}

}  // namespace tt
