#pragma once
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

// The scene lookups the game's components share. A part of the scene that is missing is a fault of
// the scene: it throws MissingReference, which the runtime logs with the component and callback.
namespace tt::lookup {

template <class T>
T& ComponentOf(const GameObject& o) {
    T* c = o.GetComponent<T>();
    if (!c)
        throw MissingReference("MissingReference: '" + o.name() + "' has no " + ReadableTypeName(typeid(T)));
    return *c;
}

inline GameObject& ChildAt(const GameObject& parent, int index) {
    Transform* child = index < parent.transform().childCount() ? parent.transform().GetChild(index) : nullptr;
    if (!child)
        throw MissingReference("MissingReference: '" + parent.name() + "' has no child " +
                               std::to_string(index));
    return child->gameObject();
}

inline GameObject& Child(const GameObject& parent, std::string_view name) {
    Transform* t = parent.transform().Find(name);
    if (!t)
        throw MissingReference("MissingReference: '" + parent.name() + "' has no child \"" +
                               std::string(name) + "\"");
    return t->gameObject();
}

// Nothing for an unset or destroyed object.
inline void SetActive(const Ref<GameObject>& o, bool active) {
    if (GameObject* g = o.get()) g->SetActive(active);
}

}  // namespace tt::lookup
