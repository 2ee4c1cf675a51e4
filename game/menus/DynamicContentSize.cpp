/*
 * Spreads the children of a layout object evenly along one axis and resizes the object to fit
 * them. SetSizeAndChildern only starts a coroutine; Layout does the work after the end of the
 * frame, measuring child 0, setting the container's length and then placing the children from the
 * positive end of the axis downwards.
 */
#include "game/menus/DynamicContentSize.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

namespace tt {

namespace {

RectTransform& RectOf(Transform& t) {
    RectTransform* r = RectTransform::Of(&t);
    if (!r)
        throw MissingReference("MissingReference: '" + t.gameObject().name() + "' has no layout rectangle");
    return *r;
}

}  // namespace

void DynamicContentSize::SetSizeAndChildern() {
    StartCoroutine(Layout());
}

Routine DynamicContentSize::Layout() {
    co_await EndOfFrame();
    Transform& self = transform();
    const int n = self.childCount();
    // Without children there is no item to measure, so the container keeps its size.
    if (n == 0) co_return;
    RectTransform& box = RectOf(self);
    const auto along = isVertical ? RectTransform::Axis::Vertical : RectTransform::Axis::Horizontal;
    const auto across = isVertical ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical;
    const int a = isVertical ? 1 : 0;
    itemSize = RectOf(*self.GetChild(0)).size()[a];
    // One gap before, between and after the items: three items of 100 with spacing 10 need 4 * 10
    // + 3 * 100 = 340.
    const float length = float(n + 1) * itemSpacing + float(n) * itemSize;
    box.SetSizeWithCurrentAnchors(along, length);
    const float breadth = box.size()[1 - a];
    // Centre of child 0, counted from the container's middle: 170 - 10 - 50 = 110 in that example,
    // and steps of 110 then give 0 and -110.
    float at = length / 2 - itemSpacing - itemSize / 2;
    for (int i = 0; i < n; ++i) {
        RectTransform& child = RectOf(*self.GetChild(i));
        child.SetLocalScale({1, 1, 1});
        child.SetSizeWithCurrentAnchors(along, itemSize);
        child.SetSizeWithCurrentAnchors(across, breadth);
        glm::vec3 position{0, 0, 0};
        position[a] = at;
        child.SetLocalPosition(position);
        at -= itemSpacing + itemSize;
    }
}

void DynamicContentSize::DeclareCalls(CallTable& t) {
    t.Add("SetSizeAndChildern", &DynamicContentSize::SetSizeAndChildern);
}

}  // namespace tt
