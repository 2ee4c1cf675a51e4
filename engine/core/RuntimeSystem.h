#pragma once

namespace tt {

class Runtime;
class Scene;

// A runtime module (contacts, input, animation, drawing, audio) plugged into the frame loop.
// Each hook runs at its phase of the frame; systems run in the order they were added.
class RuntimeSystem {
  public:
    virtual ~RuntimeSystem() = default;
    // Phase 1: backend events become this frame's input state.
    virtual void BeginFrame(Runtime&) {}
    // Phase 2, once per physics step, after the per-step callbacks.
    virtual void PhysicsStep(Runtime&) {}
    // Phase 3, before the per-frame callbacks: pointer and key events to their handlers.
    virtual void RouteInput(Runtime&) {}
    // Phase 4, before the late per-frame callbacks.
    virtual void Animate(Runtime&) {}
    // Phase 5: the draw list is built and handed on.
    virtual void Draw(Runtime&) {}
    // After a scene load has completed.
    virtual void SceneLoaded(Runtime&, Scene&) {}
};

}  // namespace tt
