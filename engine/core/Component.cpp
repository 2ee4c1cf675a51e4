/*
 * Connects a component to its object's runtime, which runs its routines and delayed calls, and
 * dispatches operations by name through the class's call table. Most requests reach the runtime
 * through the owner, so they throw MissingReference while the component is detached; those that
 * test owner_ first do nothing or answer false instead.
 */
#include "engine/core/Component.h"

#include "engine/core/Runtime.h"

namespace tt {

// Only the enabled flag is carried over. Owner, lifecycle flags and routines keep their defaults,
// so a clone starts detached and not yet awoken.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() = default;

void Component::ThrowDetached() const {
    throw MissingReference("MissingReference: the " + TypeName() + " is not attached to an object");
}

Transform& Component::transform() const {
    return gameObject().transform();
}
Runtime& Component::runtime() const {
    return gameObject().runtime();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before attachment only the flag changes; there is no runtime to notify.
    if (owner_) owner_->runtime().OnComponentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy();
}

Coroutine Component::StartCoroutine(Routine routine, std::string name) {
    return runtime().StartRoutine(*this, std::move(routine), std::move(name));
}

Coroutine Component::StartCoroutine(std::string_view name) {
    const CallTable::Entry* e = Calls().Find(name);
    if (!e || !e->routine) {
        Log::Warning("Coroutine '" + std::string(name) + "' couldn't be started: " + TypeName() + " on '" +
                     gameObject().name() + "' has no routine of that name");
        return {};
    }
    Routine r;
    // The routine object is created inside the guard, so when that fails the caller gets an empty
    // handle and nothing is scheduled.
    if (!runtime().Guard(this, name.data(), [&] { r = e->start(*this, {}); })) return {};
    return runtime().StartRoutine(*this, std::move(r), std::string(name));
}

void Component::StopCoroutine(std::string_view name) {
    // StopAllCoroutines passes an empty name to mean every routine, so an empty name given here is
    // swapped for a placeholder rather than stopping them all.
    if (owner_) runtime().StopRoutines(*this, name.empty() ? std::string_view("\x01") : name);
}
void Component::StopCoroutine(const Coroutine& routine) {
    if (owner_) runtime().StopRoutine(routine);
}
void Component::StopAllCoroutines() {
    if (owner_) runtime().StopRoutines(*this, {});
}

void Component::Invoke(std::string name, float seconds) {
    // The -1 stands where InvokeRepeating passes its interval, marking a call that doesn't repeat.
    runtime().AddInvoke(*this, std::move(name), seconds, -1);
}
void Component::InvokeRepeating(std::string name, float delay, float interval) {
    runtime().AddInvoke(*this, std::move(name), delay, interval);
}
void Component::CancelInvoke() {
    runtime().CancelInvokes(*this, {});
}
void Component::CancelInvoke(std::string_view name) {
    // An empty name is ignored, since passing it on would cancel every delayed call, as the
    // overload without a name does.
    if (!name.empty()) runtime().CancelInvokes(*this, name);
}
bool Component::IsInvoking(std::string_view name) const {
    return owner_ && runtime().IsInvoking(*this, name);
}

// True means that the operation was found and its argument fitted, not that it ran to its end. A
// routine entry is started without the argument.
bool Component::CallByName(std::string_view name, const CallArg& arg) {
    const CallTable::Entry* e = Calls().Find(name);
    std::string where = TypeName() + (owner_ ? " on '" + owner_->name() + "'" : std::string());
    if (!e) {
        Log::Warning(where + " has no operation named '" + std::string(name) + "'");
        return false;
    }
    if (e->routine) {
        StartCoroutine(name);
        return true;
    }
    CallArg adapted;
    if (!CallTable::Adapt(e->kind, arg, adapted)) {
        Log::Warning("Operation '" + std::string(name) + "' of " + where + " takes " +
                     CallArgKindName(e->kind) + ", not " + CallArgKindName(KindOf(arg)));
        return false;
    }
    // The guard belongs to the runtime, which a detached component can't reach, so here an
    // exception goes straight to the caller.
    if (!owner_) {
        e->call(*this, adapted);
        return true;
    }
    runtime().Guard(this, e->name.c_str(), [&] { e->call(*this, adapted); });
    return true;
}

const CallTable& Component::Calls() const {
    static const CallTable empty;
    return empty;
}

std::string Component::TypeName() const {
    // typeid on the dereferenced object gives the derived class, so messages name the concrete
    // component.
    return ReadableTypeName(typeid(*this));
}

}  // namespace tt
