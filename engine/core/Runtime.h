#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/RuntimeSystem.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/LocalDate.h"
#include "engine/platform/Log.h"

namespace tt {

class PreferenceStore;
class Resources;

// The runtime: objects and scenes, the frame loop, routines, delayed calls, time and randomness.
// One instance is handed to whoever needs it.
class Runtime {
  public:
    explicit Runtime(std::uint64_t seed = 1);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The most recently created runtime that still exists, for the few static operations of the
    // game's own vocabulary (a sound played by name from anywhere). Everything else is handed the runtime.
    static Runtime* Current() { return current_; }

    // ---- Time and randomness
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    // Sets the time scale (0 freezes scaled time and physics).
    void SetTimeScale(float scale);

    // ---- The date
    // The player's local date and time. Game and engine read it here, never from the wall clock, so
    // that whoever starts the runtime (the app, a replay, a test) decides it.
    LocalDate LocalNow() const { return dateClock_ ? dateClock_() : LocalDate::SystemNow(); }
    // Replaces the date clock; an empty function restores the system clock.
    void SetDateClock(std::function<LocalDate()> clock) { dateClock_ = std::move(clock); }

    // ---- Values that live exactly as long as this runtime
    // The one T of this runtime, made on first use: the caches and warn-once sets of code that has no
    // runtime system of its own, so that nothing of one run leaks into the next.
    template <class T>
    T& Local() const {
        auto& slot = locals_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

    // ---- The frame loop
    // Runs one frame of `realDeltaSeconds` (the clock's measure of the frame, already clamped).
    void Frame(float realDeltaSeconds);
    static constexpr float kHeadlessFrame = 1.0f / 60.0f;
    static constexpr float kMaxFrame = 0.1f;

    // ---- Objects
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    template <class TTransform>
    GameObject& CreateObjectWith(std::string name, Transform* parent = nullptr) {
        return CreateObjectWithTransform(std::move(name), std::make_unique<TTransform>(), parent);
    }
    GameObject& CreateObjectWithTransform(std::string name, std::unique_ptr<Transform> transform,
                                          Transform* parent);
    // A template object kept outside every scene: it never runs and is copied with Instantiate.
    GameObject& CreateTemplate(std::string name);
    template <class TTransform>
    GameObject& CreateTemplateWith(std::string name) {
        return CreateTemplateWithTransform(std::move(name), std::make_unique<TTransform>());
    }
    GameObject& CreateTemplateWithTransform(std::string name, std::unique_ptr<Transform> transform);

    // Copies an object and its subtree with all components; handles into the subtree point to the
    // copy's counterparts. The copy's creation callbacks run before this returns (if it is active).
    GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr,
                            bool worldPositionStays = false);
    GameObject& Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                            Transform* parent = nullptr);
    template <class T>
    T& Instantiate(const T& component, Transform* parent = nullptr) {
        GameObject& copy = Instantiate(component.gameObject(), parent);
        return *static_cast<T*>(Counterpart(component, copy));
    }

    // Destroyed at the end of the frame (or `delay` seconds later).
    void Destroy(GameObject& object, float delay = 0);
    void Destroy(Component& component);
    // Moves a root object (or the root of the given one) to the scene that survives loads.
    void DontDestroyOnLoad(GameObject& object);

    // An active object by name, or by path from a scene root ("Canvas/TopLimit").
    GameObject* Find(std::string_view nameOrPath) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Scene* s : LoadedScenes())
            for (auto& root : s->roots_)
                if (auto* c = root->GetComponentInChildren<T>(includeInactive)) return c;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Scene* s : LoadedScenes())
            for (auto& root : s->roots_) {
                auto found = root->GetComponentsInChildren<T>(includeInactive);
                out.insert(out.end(), found.begin(), found.end());
            }
        return out;
    }
    // Visits every object of the loaded scenes, depth first.
    void ForEachObject(const std::function<void(GameObject&)>& visit, bool includeInactive = true) const;

    // ---- Scenes
    // Registers a scene; its build index is the order of registration.
    void RegisterScene(std::string name, SceneBuilder builder);
    int sceneCountInBuild() const { return int(sceneTable_.size()); }
    int SceneIndexOf(std::string_view name) const;
    // Name of the scene at a build index; empty when there is none.
    std::string SceneNameAt(int buildIndex) const;
    // Takes effect at the end of the frame. Throws SceneLoadError for an unknown scene.
    void LoadScene(std::string_view name);
    void LoadScene(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    Scene& activeScene() { return *active_; }
    const std::string& activeSceneName() const { return active_->name(); }
    int activeSceneIndex() const { return active_->buildIndex(); }
    Scene& persistentScene() { return *persistent_; }
    // Called after every scene load while `owner` exists.
    void AddSceneLoadedListener(Component& owner, std::function<void(Scene&)> listener);
    // Builds a scene at once, outside the frame loop (start-up and tests).
    void LoadSceneNow(std::string_view name);

    // ---- Application
    void SetApplicationPaused(bool paused);
    bool applicationPaused() const { return paused_; }
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // Tells every component the application quits and saves the preferences. Runs once.
    void Shutdown();

    // ---- Services
    // The platform services are owned by whoever starts the runtime (the app or a test).
    void SetPreferences(PreferenceStore* prefs) { prefs_ = prefs; }
    PreferenceStore& prefs();
    bool hasPreferences() const { return prefs_ != nullptr; }
    void SetResources(Resources* resources) { resources_ = resources; }
    Resources& resources();
    bool hasResources() const { return resources_ != nullptr; }

    template <class S>
    S* GetSystem() const {
        for (auto& s : systems_)
            if (auto* p = dynamic_cast<S*>(s.get())) return p;
        return nullptr;
    }
    template <class S, class... Args>
    S& AddSystem(Args&&... args) {
        auto sys = std::make_unique<S>(std::forward<Args>(args)...);
        S& ref = *sys;
        systems_.push_back(std::move(sys));
        return ref;
    }

    // Runs a callback into a component inside the guard: an exception is logged with the component
    // and callback names and goes no further. False when it threw.
    template <class F>
    bool Guard(const Component* component, const char* callback, F&& f) noexcept {
        try {
            f();
            return true;
        } catch (const std::exception& e) {
            ReportException(component, callback, e.what());
        } catch (...) {
            ReportException(component, callback, "unknown exception");
        }
        return false;
    }
    void ReportException(const Component* component, std::string_view callback,
                         std::string_view what) noexcept;

    // ---- Used by components and routines
    Coroutine StartRoutine(Component& owner, Routine routine, std::string name);
    void StopRoutines(Component& owner, std::string_view name);  // empty name: all
    void StopRoutine(const Coroutine& routine);
    bool IsRunning(const Coroutine& routine) const;
    void AddInvoke(Component& target, std::string name, float delay, float interval);
    void CancelInvokes(const Component& target, std::string_view name);  // empty name: all
    bool IsInvoking(const Component& target, std::string_view name) const;
    int waitingRoutineCount() const;

    // Component lifecycle helpers used by GameObject.
    void OnComponentAdded(Component& c);
    void OnComponentEnabledChanged(Component& c);
    void OnActiveChanged(GameObject& object);
    bool buildingDeferred() const { return deferDepth_ > 0; }
    void MoveToScene(GameObject& object, Scene& scene);

  private:
    friend class GameObject;
    friend class Transform;
    struct SceneEntry {
        std::string name;
        SceneBuilder builder;
    };
    struct DelayedCall {
        Ref<Component> target;
        std::string name;
        double due;
        float interval;  // < 0: once
        long queuedFrame;
        bool cancelled;
    };
    struct DelayedDestroy {
        Ref<GameObject> object;
        double due;
    };
    struct SceneListener {
        Ref<Component> owner;
        std::function<void(Scene&)> listener;
    };

    std::vector<Scene*> LoadedScenes() const;
    GameObject& NewObject(std::string name, std::unique_ptr<Transform> transform, Transform* parent,
                          Scene& scene);
    Component* Counterpart(const Component& original, GameObject& copy) const;
    void ActivateTree(GameObject& object);  // runs creation and enable for a newly active subtree
    void RefreshActive(GameObject& object, bool parentActive);
    void ApplyEnable(Component& c);
    void ApplyDisable(Component& c);
    void RunPendingStarts();
    void RunUpdateList(std::vector<Component*>& list, void (Component::*hook)(), const char* name);
    void RunPhysicsStep();
    void RunDelayedCalls();
    void DestroyPending();
    void DestroyNow(GameObject& object);
    void TearDown(GameObject& object);
    void ExecuteSceneLoad(int buildIndex);
    void ResolveLoad(int buildIndex, const char* how) const;
    void UnregisterComponent(Component& c);
    void CompactLists();

    static Runtime* current_;
    Runtime* previous_ = nullptr;
    Time time_;
    Random random_;
    double physicsAccumulator_ = 0;
    std::vector<std::unique_ptr<RuntimeSystem>> systems_;
    PreferenceStore* prefs_ = nullptr;
    Resources* resources_ = nullptr;
    std::function<LocalDate()> dateClock_;
    mutable std::unordered_map<std::type_index, std::shared_ptr<void>> locals_;

    std::vector<SceneEntry> sceneTable_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> templates_;
    int pendingLoad_ = -1;
    std::vector<std::shared_ptr<AsyncOperation>> asyncLoads_;
    std::vector<SceneListener> sceneListeners_;

    std::vector<Component*> updateList_, fixedList_, lateList_;
    std::vector<Component*> pendingStart_, pendingStartSpare_;
    bool listsNeedCompaction_ = false;

    RoutineScheduler routines_{*this};

    std::vector<DelayedCall> delayedCalls_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<Ref<GameObject>> pendingDestroy_, destroyBatch_;
    std::vector<Ref<Component>> pendingComponentDestroy_;

    int deferDepth_ = 0;
    bool paused_ = false;
    bool quitRequested_ = false;
    bool shutDown_ = false;
};

}  // namespace tt
