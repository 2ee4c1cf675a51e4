#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "support/Harness.h"

namespace tt {
namespace {

std::vector<std::string> Names(const std::vector<Collider2D*>& colliders) {
    std::vector<std::string> out;
    for (Collider2D* c : colliders) out.push_back(c->gameObject().name());
    return out;
}

TEST(PointQuery, TopmostFirstAndOnlyLiveCollidersUnderThePoint) {
    test::Harness h;
    auto& physics = h.runtime.AddSystem<PhysicsSystem>(h.runtime);
    GameObject* sorted = nullptr;
    GameObject* back = nullptr;
    h.Scene("S", [&](Runtime& rt) {
        auto place = [&](const char* name, glm::vec3 at) -> GameObject& {
            GameObject& o = rt.CreateObject(name);
            o.transform().SetLocalPosition(at);
            return o;
        };
        // The default camera stands at z = -10 looking down +z: lower z is nearer.
        back = &place("Back", {0, 0, 0});
        back->AddComponent<BoxCollider2D>(glm::vec2(2));  // neither a trigger nor on a body: still found
        place("Front", {0.2f, 0, -1}).AddComponent<CircleCollider2D>(1.0f).isTrigger = true;
        // Farther away, but its sprite's sorting order draws it over the others.
        sorted = &place("Sorted", {0, 0, 5});
        sorted->AddComponent<BoxCollider2D>(glm::vec2(2));
        sorted->AddComponent<SpriteRenderer>().sortingOrder = 3;
        place("Later", {0, 0, 0})
            .AddComponent<BoxCollider2D>(glm::vec2(2));  // Back's depth, enabled after it
        GameObject& hidden = place("Hidden", {0, 0, -5});
        hidden.AddComponent<BoxCollider2D>(glm::vec2(2));
        hidden.SetActive(false);
        place("Off", {0, 0, -5}).AddComponent<BoxCollider2D>(glm::vec2(2)).SetEnabled(false);
        // A diamond whose bounds hold the point, though the diamond itself does not.
        GameObject& diamond = place("Diamond", {0.75f, 0.75f, -5});
        diamond.transform().SetLocalEulerAngles({0, 0, 45});
        diamond.AddComponent<BoxCollider2D>();
    });
    h.Frames(2);

    EXPECT_EQ(Names(physics.OverlapPointAll({0.1f, 0.1f})),
              (std::vector<std::string>{"Sorted", "Front", "Later", "Back"}));
    ASSERT_NE(physics.OverlapPoint({0.1f, 0.1f}), nullptr);
    EXPECT_EQ(physics.OverlapPoint({0.1f, 0.1f})->gameObject().name(), "Sorted");

    sorted->SetActive(false);
    EXPECT_EQ(physics.OverlapPoint({0.1f, 0.1f})->gameObject().name(), "Front");
    EXPECT_EQ(physics.OverlapPoint({0.9f, 0.9f})->gameObject().name(), "Diamond");
    EXPECT_EQ(physics.OverlapPoint({4, 4}), nullptr);

    // Asked between physics steps, a query sees where things are now.
    back->transform().SetLocalPosition({4, 4, 0});
    ASSERT_NE(physics.OverlapPoint({4, 4}), nullptr);
    EXPECT_EQ(physics.OverlapPoint({4, 4})->gameObject().name(), "Back");
}

class MouseLog : public Behaviour<MouseLog>, public ColliderMouseHandler {
  public:
    std::vector<std::string>* out = nullptr;
    void OnMouseDown() override { out->push_back(gameObject().name() + ".Down"); }
    void OnMouseUpAsButton() override { out->push_back(gameObject().name() + ".UpAsButton"); }
};

// A tap on a collider, through the scripted pointer, the input system and the main camera. The
// contacts module is added before the input system and finds it by itself.
TEST(PointQuery, TapOnAColliderReachesItsMouseHandlers) {
    test::Harness h;
    h.runtime.AddSystem<RenderSystem>();
    auto& physics = h.runtime.AddSystem<PhysicsSystem>(h.runtime);
    auto& input = h.runtime.AddSystem<InputSystem>();
    std::vector<std::string> events;
    GameObject* tooth = nullptr;
    h.Scene("S", [&](Runtime& rt) {
        GameObject& cam = rt.CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        cam.transform().SetLocalPosition({2, 1, -10});
        cam.AddComponent<Camera>();
        tooth = &rt.CreateObject("Tooth");
        tooth->transform().SetLocalPosition({3, 1, 0});
        tooth->AddComponent<BoxCollider2D>();
        tooth->AddComponent<MouseLog>().out = &events;
        GameObject& ghost = rt.CreateObject("Ghost");  // in front of the tooth, but inactive
        ghost.transform().SetLocalPosition({3, 1, -1});
        ghost.AddComponent<BoxCollider2D>();
        ghost.AddComponent<MouseLog>().out = &events;
        ghost.SetActive(false);
    });
    h.Frames(1);

    // 128 pixels per unit, the camera's axis through the centre of the 720 x 1280 screen.
    const glm::vec2 overTooth(360 + 128, 640);
    const glm::vec2 besideTooth(360 + 128 + 70, 640);
    EXPECT_EQ(physics.ScreenToWorld(overTooth), glm::vec2(3, 1));
    PointerHit hit = input.HitTest(overTooth);
    EXPECT_EQ(hit.object, tooth);
    EXPECT_TRUE(hit.collider);

    ScriptedPointer pointer(input);
    pointer.Tap(besideTooth);
    pointer.Tap(overTooth);
    h.Frames(pointer.queuedFrames() + 1);
    EXPECT_EQ(events, (std::vector<std::string>{"Tooth.Down", "Tooth.UpAsButton"}));
}

}  // namespace
}  // namespace tt
