#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Calls.h"
#include "engine/core/NameCheck.h"
#include "engine/core/Object.h"
#include "engine/core/RunStatics.h"  // components declare the game's statics through it

namespace tt {

class Runtime;
class GameObject;
class Transform;
class Routine;
class Coroutine;
struct RoutineState;

enum ComponentHook : std::uint32_t { HookUpdate = 1, HookFixedUpdate = 2, HookLateUpdate = 4 };

// A piece of behaviour attached to a game object. Derive through Behaviour<Derived> and override the
// public lifecycle operations you need; the runtime calls them inside a guard, so an exception ends
// only that call.
class Component : public Object {
  public:
    Component() = default;
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    ~Component() override;

    GameObject& gameObject() const {
        if (!owner_) [[unlikely]]
            ThrowDetached();
        return *owner_;
    }
    Transform& transform() const;
    Runtime& runtime() const;
    bool attached() const { return owner_ != nullptr; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Lifecycle, called by the runtime.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationQuit() {}

    // Routines owned by this component; all stop when its object is deactivated or destroyed.
    Coroutine StartCoroutine(Routine routine, std::string name = {});
    // Starts the routine listed under `name` in the class's call table.
    Coroutine StartCoroutine(std::string_view name);
    void StopCoroutine(std::string_view name);
    void StopCoroutine(const Coroutine& routine);
    void StopAllCoroutines();

    // Delayed calls by name.
    void Invoke(std::string name, float seconds);
    void InvokeRepeating(std::string name, float delay, float interval);
    void CancelInvoke();
    void CancelInvoke(std::string_view name);
    bool IsInvoking(std::string_view name) const;

    // Calls an operation of this component's call table. False, with a warning, when there is none.
    bool CallByName(std::string_view name, const CallArg& arg = {});
    bool HasCall(std::string_view name) const { return Calls().Find(name) != nullptr; }

    template <class T>
    T* GetComponent() const;

    virtual const CallTable& Calls() const;
    // Declares the names this component will use later (operations it calls by name, object paths it
    // looks up, animation states it plays), so that a scene can be checked once it is built.
    virtual void DeclareNames(NameCheck& names) const {}
    virtual std::unique_ptr<Component> Clone() const = 0;
    virtual std::uint32_t Hooks() const { return 0; }
    std::string TypeName() const;

    // A kind a system sorts this component into, kept on it so that the system works it out once rather than
    // on every visit (the interface's, see UiKindOf); 0 until it is kept. Not copied to clones.
    std::uint8_t keptKind() const { return keptKind_; }
    void KeepKind(std::uint8_t kind) const { keptKind_ = kind; }

  private:
    [[noreturn]] void ThrowDetached() const;

    friend class Runtime;
    friend class RoutineScheduler;
    friend class GameObject;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool onEnableCalled_ = false;
    bool destroyPending_ = false;
    mutable std::uint8_t keptKind_ = 0;
    std::vector<RoutineState*> routines_;
};

template <class T>
concept HasDeclareCalls = requires(CallTable& t) {
    T::DeclareCalls(t);
};

// Gives a component class its copy operation, its call table and its per-frame hooks.
template <class Derived, class Base = Component>
class Behaviour : public Base {
  public:
    using Base::Base;

    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    const CallTable& Calls() const override {
        static const CallTable table = [] {
            CallTable t;
            if constexpr (HasDeclareCalls<Derived>) Derived::DeclareCalls(t);
            return t;
        }();
        return table;
    }
    std::uint32_t Hooks() const override {
        std::uint32_t h = 0;
        if constexpr (!std::is_same_v<decltype(&Derived::Update), void (Component::*)()>) h |= HookUpdate;
        if constexpr (!std::is_same_v<decltype(&Derived::FixedUpdate), void (Component::*)()>)
            h |= HookFixedUpdate;
        if constexpr (!std::is_same_v<decltype(&Derived::LateUpdate), void (Component::*)()>)
            h |= HookLateUpdate;
        return h;
    }
};

}  // namespace tt
