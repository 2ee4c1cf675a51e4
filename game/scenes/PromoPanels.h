#pragma once
#include <initializer_list>

namespace tt {
class GameObject;
class Runtime;
class Transform;

// The promotion panels as the scenes show them, each with our own apps authored in, so that they
// look finished before any descriptor was downloaded.
namespace promopanels {

// "NativeAdsPanel": the small panel, one app's icon that opens the app's store page.
GameObject& Small(Transform& parent);
// "MoreAppsPage" (the list's handler, beside `popups`) and its popup "PopUpMoreApps" in `popups`;
// `button` opens the popup through the menu manager on `canvas` and shows only while the list has a
// row. Returns the popup.
GameObject& MoreApps(Transform& parent, Transform& popups, GameObject& canvas, GameObject& button);
// "SelfCrossPromoPanel": the large panel, in a canvas of its own under `parent` (a world object such as
// the pause panel, whose active flag it follows).
GameObject& Large(Runtime& runtime, Transform& parent);
// "PromoSwitch": the parents' switch of every promotion panel in `panels`, behind the grown-up check.
GameObject& Switch(Transform& parent, std::initializer_list<GameObject*> panels);

}  // namespace promopanels

}  // namespace tt
