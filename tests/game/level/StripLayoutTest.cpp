#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "game/level/ShippedLevelWorld.h"
#include "game/tools/ItemDragScript.h"

namespace tt {
namespace {

// The strip as a child meets it on every page of every patient's treatment: no two things a finger
// takes there overlap, and each keeps 64 units clear of the screen's sides and bottom edge (a phone's
// gesture zones). The strip's tools, the side tools, the selectors, the mirror, the camera button and
// the phase arrows are measured where they rest.
class StripLayoutTest : public test::ShippedLevelWorld {
  protected:
    static constexpr float Margin = 64;
    static constexpr glm::vec2 Screen{720, 1280};  // the headless screen, one pixel per canvas unit

    struct Box {
        GameObject* object;
        glm::vec2 lo, hi;
    };

    std::vector<Box> Targets() {
        std::vector<Box> out;
        Camera* camera = Camera::Main(rt());
        GameObject& strip = Get("Canvas/LevelMenu/AnimationHolder/ItemStrip");
        const std::string bar = "Canvas/LevelMenu/AnimationHolder/ButtonsHolder/";
        std::vector<GameObject*> roots{&strip, &Get(bar + "PreviousPhaseButton"),
                                       &Get(bar + "NextPhaseButton")};
        rt().ForEachObject([&](GameObject& o) {
            if (!o.activeInHierarchy() || !(o.GetComponent<Button>() || o.GetComponent<ItemDragScript>()))
                return;
            const bool inStrip =
                std::any_of(roots.begin(), roots.end(), [&](GameObject* r) { return Within(o, *r); });
            const auto* rect = RectTransform::Of(&o.transform());
            if (!inStrip || !rect) return;
            const auto corners = rect->WorldCorners();
            const glm::vec2 a{camera->WorldToScreenPoint(corners[0])},
                b{camera->WorldToScreenPoint(corners[2])};
            const Box box{&o, glm::min(a, b), glm::max(a, b)};
            const bool onScreen = box.hi.x > 0 && box.lo.x < Screen.x && box.hi.y > 0 && box.lo.y < Screen.y;
            if (onScreen) out.push_back(box);
        });
        return out;
    }

    static bool Within(const GameObject& o, const GameObject& root) {
        for (const Transform* t = &o.transform(); t; t = t->parent())
            if (&t->gameObject() == &root) return true;
        return false;
    }

    // What breaks the rules on the page now shown.
    std::string Breaches() {
        std::ostringstream out;
        const std::vector<Box> boxes = Targets();
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const Box& a = boxes[i];
            const std::string name = a.object->Path();
            if (a.lo.x < Margin || a.hi.x > Screen.x - Margin)
                out << name << ": x " << a.lo.x << " to " << a.hi.x << ", within " << Margin
                    << " of a side\n";
            if (a.lo.y < Margin) out << name << ": " << a.lo.y << " above the bottom edge\n";
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const Box& b = boxes[j];
                // A sub-item stands on its kit by design.
                if (Within(*a.object, *b.object) || Within(*b.object, *a.object)) continue;
                const bool overlap = a.lo.x < b.hi.x && b.lo.x < a.hi.x && a.lo.y < b.hi.y && b.lo.y < a.hi.y;
                if (overlap) out << name << " overlaps " << b.object->Path() << "\n";
            }
        }
        return out.str();
    }
};

TEST_F(StripLayoutTest, NoTwoTargetsOfAnyPageOverlapAndAllKeepClearOfTheEdges) {
    for (int patient = 0; patient < 8; ++patient) {
        LevelManager& level = OpenLevel(patient, true);
        for (int page = 0; page < level.numberOfPhases; ++page) {
            if (page > 0) {
                Tap(level.nextPhaseButton.Require());
                Seconds(1.5);
            }
            ASSERT_EQ(level.currentPhase, page) << "patient " << patient + 1;
            const std::vector<Box> boxes = Targets();
            EXPECT_GE(boxes.size(), 3u) << "patient " << patient + 1 << ", page " << page + 1;
            EXPECT_EQ(Breaches(), "") << "patient " << patient + 1 << ", page " << page + 1;
        }
    }
}

}  // namespace
}  // namespace tt
