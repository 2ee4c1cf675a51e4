#pragma once
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Object.h"

namespace tt {

std::string ReadableTypeName(const std::type_info& type);

// Thrown when an empty or stale handle is used.
class MissingReference : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class RefBase;

// While an object subtree is being copied, every handle copied is remembered so that handles pointing
// inside the subtree can be turned to the copy's counterparts afterwards.
class RefCopyTracker {
  public:
    static RefCopyTracker* active;
    virtual void Track(RefBase* ref) = 0;
    virtual void Untrack(RefBase* ref) = 0;

  protected:
    ~RefCopyTracker() = default;
};

class RefBase {
  public:
    RefBase() = default;
    explicit RefBase(const Object* target) : id_(target ? target->id() : ObjectId{}) {}
    RefBase(const RefBase& other) : id_(other.id_) {
        if (RefCopyTracker::active) RefCopyTracker::active->Track(this);
    }
    RefBase& operator=(const RefBase& other) {
        id_ = other.id_;
        return *this;
    }
    ~RefBase() {
        if (RefCopyTracker::active) RefCopyTracker::active->Untrack(this);
    }

    ObjectId id() const { return id_; }
    Object* GetObject() const { return Object::Resolve(id_); }
    // True when the handle was never set (as opposed to set and now stale).
    bool IsUnset() const { return id_.index == 0; }
    void Retarget(ObjectId id) { id_ = id; }

  protected:
    [[noreturn]] void ThrowMissing(const std::type_info& type) const;

  private:
    ObjectId id_;
};

// A weak handle to a game object or component. Reads as empty once the target is destroyed; using an
// empty handle throws MissingReference naming what was missing.
template <class T>
class Ref : public RefBase {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* target) : RefBase(target) {}
    Ref(const T& target) : RefBase(&target) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : RefBase(other) {}

    T* get() const { return static_cast<T*>(GetObject()); }
    T* operator->() const { return &Require(); }
    T& operator*() const { return Require(); }
    T& Require() const {
        T* p = get();
        if (!p) ThrowMissing(typeid(T));
        return *p;
    }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
};

}  // namespace tt
