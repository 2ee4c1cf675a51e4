#pragma once
#include <string>

namespace tt {
class GameObject;
class Transform;

// A full-screen menu: a see-through "Dim", its content under "AnimationHolder", opened and closed on
// "IsOpen" (unscaled time), with the menu component the menu manager opens it through.
GameObject& MenuPanel(Transform& parent, const std::string& name);

}  // namespace tt
