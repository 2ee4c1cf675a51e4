#pragma once
#include <coroutine>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Routine.h"

namespace tt {

class GameObject;
class Runtime;

// A loaded scene: it owns its root objects (which own their children).
class Scene {
  public:
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    std::vector<GameObject*> GetRootGameObjects() const;
    int rootCount() const { return int(roots_.size()); }

  private:
    friend class Runtime;
    friend class Transform;
    Scene(std::string name, int buildIndex, bool inert)
        : name_(std::move(name)), buildIndex_(buildIndex), inert_(inert) {}
    std::string name_;
    int buildIndex_;
    bool inert_;  // templates: objects here never run
    std::vector<std::unique_ptr<GameObject>> roots_;
};

// Builds the objects of a scene; registered under a name, in build order.
using SceneBuilder = std::function<void(Runtime&)>;

// Raised by a load of a scene that is not registered; the message is meant to be logged by callers.
class SceneLoadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// An asynchronous scene load. A routine can co_await it.
class AsyncOperation {
  public:
    bool isDone() const { return done_; }
    float progress() const { return done_ ? 1.0f : progress_; }
    // While false the load stops just before activation (progress 0.9).
    bool allowSceneActivation = true;

    bool await_ready() const noexcept { return done_; }
    template <RoutinePromiseType P>
    void await_suspend(std::coroutine_handle<P> h) {
        Park(*h.promise().state, h);
    }
    void await_resume() const noexcept {}

  private:
    friend class Runtime;
    void Park(RoutineState& st, std::coroutine_handle<> h);
    bool done_ = false;
    float progress_ = 0;
    int buildIndex_ = -1;
    long startFrame_ = 0;
    std::function<bool()> waitCondition_;
};

}  // namespace tt
