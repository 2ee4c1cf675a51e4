/*
 * Drags a light over a dark board and checks three things: where it may go, how it returns after
 * release, and how it affects a throat place underneath. BuildLight sets up the scene with a
 * choice of speed and grab scale, and each test then presses, moves and releases in screen
 * coordinates while frames advance the follow and the triggers. Positions are given in canvas
 * units and converted by CanvasPoint.
 */
#include <gtest/gtest.h>

#include "engine/physics/CircleCollider2D.h"
#include "game/minigames/ToolWorld.h"
#include "game/tools/BlacknesDragScript.h"
#include "game/tools/ThroatObject.h"

// The light dragged over a dark panel ("BlacknessHolder") and the places it uncovers.

namespace tt {
namespace {

class DarkLightTest : public test::ToolWorld {
  protected:
    static constexpr float DownLimitY = -300;

    // The follow closes speed/60 of the distance a frame, so the default of 60 reaches the finger
    // in one frame and suits the position tests. A low speed makes the movement itself measurable.
    void BuildLight(float speed = 60, bool scales = false) {
        Build([&, speed, scales] {
            kit::Node(canvas->transform(), "DownLimit", {0, DownLimitY}, {10, 10});
            GameObject& board = kit::Node(canvas->transform(), "Dark", {0, 0}, {700, 900});
            light = &kit::Node(board.transform(), "BlacknessHolder", {-250, 0}, {120, 120});
            kit::AddImage(*light, "");
            light->AddComponent<CircleCollider2D>(60.0f).isTrigger = true;
            light->AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
            drag = &light->AddComponent<BlacknesDragScript>();
            drag->draggingSpeed = speed;
            drag->startPosition = light->transform().localPosition();
            drag->scaleWhenGrabbed = scales;
            drag->scaleVector = {1.3f, 1.3f, 1};
            throat = &kit::Node(board.transform(), "Throat", {200, 0}, {100, 100});
            throat->AddComponent<BoxCollider2D>(glm::vec2(100, 100)).isTrigger = true;
            throat->AddComponent<ThroatObject>();
            GameObject& inner = kit::Node(throat->transform(), "Inner", {0, 0}, {60, 60});
            innerTrigger = &inner.AddComponent<BoxCollider2D>(glm::vec2(60, 60));
            innerTrigger->isTrigger = true;
            // Starts disabled, so finding it enabled later shows that the throat place switched it
            // on.
            innerTrigger->SetEnabled(false);
        });
    }
    // Goes from canvas units to the world and from there to screen pixels, the space in which the
    // finger is moved.
    glm::vec2 CanvasPoint(float x, float y) {
        return glm::vec2(camera().WorldToScreenPoint(glm::vec3(kit::CanvasToWorld({x, y}), 0)));
    }

    GameObject* light = nullptr;
    BlacknesDragScript* drag = nullptr;
    GameObject* throat = nullptr;
    BoxCollider2D* innerTrigger = nullptr;
};

TEST_F(DarkLightTest, TheLightFollowsTheFingerBetweenTheLimitsNearerTheCamera) {
    BuildLight();
    struct Case {
        float fingerY, expectedY;
    };
    // A finger at 100 is followed as it is. One at 600 is held at the top limit, and one at -560
    // at the lower limit of -300.
    for (Case c : {Case{100, 100}, Case{600, TopLimitY}, Case{-560, DownLimitY}}) {
        SCOPED_TRACE(c.fingerY);
        PressAndMove(*light, CanvasPoint(50, c.fingerY), 3);
        Frames(2);
        const glm::vec3 screen = camera().WorldToScreenPoint(light->transform().position());
        const glm::vec2 expected = CanvasPoint(50, c.expectedY);
        EXPECT_NEAR(screen.x, expected.x, 0.5);
        EXPECT_NEAR(screen.y, expected.y, 0.5);
        const glm::vec3 deep = camera().ScreenToWorldPoint({expected.x, expected.y, 70});
        EXPECT_NEAR(light->transform().position().z, deep.z, 1e-3) << "70 in front of the camera";
        Release();
        // Gives the light time to glide home before the next case presses it.
        Seconds(3);
    }
}

TEST_F(DarkLightTest, LetGoItGlidesHomeAThirdSlowerAndKeepsItsScaleOnArrival) {
    BuildLight(6, true);
    PressAndMove(*light, CanvasPoint(150, 200), 2);
    EXPECT_EQ(light->transform().localScale(), glm::vec3(1.3f, 1.3f, 1)) << "grabbed";
    Seconds(2);
    Release();
    EXPECT_EQ(light->transform().localScale(), glm::vec3(1, 1, 1)) << "let go";
    EXPECT_TRUE(drag->returningToStartPosition);
    // Home takes x and y from the start position but its depth from DragDepth, so the light does
    // not return to its original z.
    const glm::vec3 home(drag->startPosition.x, drag->startPosition.y, BlacknesDragScript::DragDepth);
    const float before = glm::distance(light->transform().localPosition(), home);
    Frames(1);
    const float after = glm::distance(light->transform().localPosition(), home);
    // The follow closes 6/60 of the distance a frame; the glide home two thirds of that.
    EXPECT_NEAR(after / before, 1 - 0.1f / 1.5f, 1e-3);
    // A scale that neither the grab nor the release would set, so a restore on arrival would show.
    light->transform().SetLocalScale({2, 2, 1});
    Seconds(5);
    EXPECT_FALSE(drag->returningToStartPosition);
    EXPECT_EQ(light->transform().localPosition(), home);
    EXPECT_EQ(light->transform().localScale(), glm::vec3(2, 2, 1)) << "no scale restore on arrival";
}

TEST_F(DarkLightTest, AThroatPlaceOpensItsInnerTriggerOnlyWhileTheLightIsOverIt) {
    BuildLight();
    EXPECT_FALSE(innerTrigger->enabled());
    PressAndMove(*light, ScreenOf(*throat), 4);
    Frames(2);
    EXPECT_TRUE(innerTrigger->enabled());
    // Well clear of the throat: the light's edge is at x = -40, while the throat begins at x =
    // 150.
    PressAndMove(*light, CanvasPoint(-100, 250), 4);
    Frames(2);
    EXPECT_FALSE(innerTrigger->enabled()) << "the light moved on";
    Release();

    // Anything else passing over it changes nothing.
    light->SetName("Torch");
    // Same collider and same body, with just the name changed. The throat place therefore knows
    // the light by the name "BlacknessHolder", and renaming that object in a scene would stop the
    // places from opening.
    PressAndMove(*light, ScreenOf(*throat), 4);
    Frames(2);
    EXPECT_FALSE(innerTrigger->enabled());
    Release();
}

}  // namespace
}  // namespace tt
