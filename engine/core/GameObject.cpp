/*
 * Builds a game object around its transform, takes in further components and passes named calls to
 * them. The constructor puts the transform at index 0 of the owning list, and the destructor
 * relies on that. A changed active flag or a new component is stored here first and then reported
 * to the runtime.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Runtime.h"

namespace tt {

GameObject::GameObject(Runtime& runtime, std::string name, std::unique_ptr<Transform> transform)
    : runtime_(&runtime) {
    name_ = std::move(name);
    transform->owner_ = this;
    transform_ = transform.get();
    components_.push_back(std::move(transform));
}

// Popping from the back stops at index 0, so transform_ stays valid while the other components are
// destroyed.
GameObject::~GameObject() {
    // Children (owned by the transform) go first, then the other components, the transform last.
    transform_->children_.clear();
    while (components_.size() > 1) components_.pop_back();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    runtime_->OnActiveChanged(*this);
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.owner_ = this;
    c.SetName(name_);
    components_.push_back(std::move(component));
    ++componentsVersion_;
    runtime_->OnComponentAdded(c);
    return c;
}

void GameObject::SendMessage(std::string_view name, const CallArg& arg, bool requireReceiver) {
    bool received = false;
    if (activeInHierarchy_) {
        // A receiver may add components; index, don't iterate.
        for (size_t i = 0; i < components_.size(); ++i) {
            // This refers to the component, not its list entry, so it survives the vector
            // reallocating when a receiver adds components.
            Component& c = *components_[i];
            if (c.destroyPending_ || !c.Calls().Find(name)) continue;
            received = true;
            c.CallByName(name, arg);
        }
    }
    if (!received && requireReceiver)
        Log::Warning("SendMessage '" + std::string(name) + "' to '" + name_ + "' has no receiver");
}

std::string GameObject::Path() const {
    std::string path = name_;
    for (Transform* p = transform_->parent(); p; p = p->parent()) path = p->gameObject().name() + "/" + path;
    return path;
}

}  // namespace tt
