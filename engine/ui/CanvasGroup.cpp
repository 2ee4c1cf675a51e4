/*
 * Combines the settings of the fade groups on an object and above it: alphas multiply, and a
 * switch counts as on only if it is on in each group visited. The three queries share one walk, so
 * they agree on which groups count. With no groups the answers are 1, true and true.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UiKinds.h"

namespace tt {

namespace {
// Visits the enabled groups from `object` upwards, stopping after one that ignores its parents.
template <class F>
void ForEachGroupUp(const GameObject& object, F&& f) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        bool stop = false;
        for (const auto& c : t->gameObject().components()) {
            // The kind flag must be tested first, since the static_cast below checks nothing.
            if (!(UiKindOf(*c) & UiKindGroup) || !c->enabled()) continue;
            const auto& g = static_cast<const CanvasGroup&>(*c);
            f(g);
            // Takes effect only after this object's remaining components, so other groups beside
            // the one that ignores its parents still count.
            stop = stop || g.ignoreParentGroups;
        }
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
    float a = 1;
    // A group at 0.5 inside another at 0.5 gives 0.25.
    ForEachGroupUp(object, [&](const CanvasGroup& g) { a *= g.alpha; });
    return a;
}

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
    bool ok = true;
    ForEachGroupUp(object, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
    return ok;
}

bool CanvasGroup::AllowsRaycasts(const GameObject& object) {
    bool ok = true;
    ForEachGroupUp(object, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
    return ok;
}

}  // namespace tt
