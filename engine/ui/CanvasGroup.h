#pragma once
#include "engine/core/Component.h"
#include "engine/render/Graphic.h"

namespace tt {

class GameObject;

// A fade group over its object's subtree: its alpha multiplies into every image and text below it,
// `interactable` off stops the buttons below it, `blocksRaycasts` off lets pointer presses pass
// through the subtree as if it were not there. Groups multiply down the tree unless one ignores the
// groups above it. A disabled group has no effect.
class CanvasGroup : public Behaviour<CanvasGroup>, public AlphaGroupTarget {
  public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    float GetGroupAlpha() const override { return alpha; }
    void SetGroupAlpha(float a) override { alpha = a; }

    // What the groups on `object` and above it allow, as the interface applies them.
    static float EffectiveAlpha(const GameObject& object);
    static bool AllowsInteraction(const GameObject& object);
    static bool AllowsRaycasts(const GameObject& object);
};

}  // namespace tt
