#pragma once
#include <vector>

#include "engine/core/RuntimeSystem.h"
#include "engine/core/StateHash.h"

namespace tt {

class AnimationSystem;
class AudioSystem;
class Backend;
class DataFiles;
class ImageDecoder;
class InputSystem;
class PhysicsSystem;
class RenderSystem;
class Runtime;
class UiSystem;
class WebClient;

// The platform's services that game code reaches through the runtime
// (`runtime.GetSystem<PlatformServices>()`): the backend's image decoder for downloaded icons and the
// web client, which is pumped at the start of every frame so that routines waiting for an answer
// continue in the frame it arrives, and the game's files in the data folder (the promotion caches).
// None is owned; each may be missing (a bare test), and its users then keep to what they have.
class PlatformServices : public RuntimeSystem {
  public:
    ImageDecoder* imageDecoder = nullptr;
    WebClient* webClient = nullptr;
    DataFiles* dataFiles = nullptr;

    void BeginFrame(Runtime& runtime) override;
};

struct EngineServices {
    ImageDecoder* imageDecoder = nullptr;
    WebClient* webClient = nullptr;
    DataFiles* dataFiles = nullptr;
};

// The systems InstallSystems added (or found).
struct EngineSystems {
    InputSystem* input = nullptr;
    RenderSystem* render = nullptr;
    PhysicsSystem* physics = nullptr;
    UiSystem* ui = nullptr;
    AnimationSystem* animation = nullptr;
    AudioSystem* audio = nullptr;
    PlatformServices* services = nullptr;
};

// Installs every runtime system in the order the frame's phases need them and wires them to the
// backend (null: no backend, as in a bare test), for the app, the test harness and the benchmarks:
//
//   1. InputSystem      first in the frame: the backend's events become this frame's input, and
//                       pause and quit take effect, before any other system looks at the frame
//   2. RenderSystem     its screen follows the backend's size before anything is laid out against it;
//                       it builds and presents the draw list in the draw phase
//   3. PhysicsSystem    trigger contacts in each physics step; colliders under the pointer (priority 100)
//   4. UiSystem         lays the canvases out on the screen, submits them to the draw list, and
//                       answers for interface elements under the pointer first (priority 0)
//   5. AnimationSystem  animators and tweens in the animation phase
//   6. AudioSystem      the backend's mixer, advanced in the draw phase after every sound a frame starts
//   7. PlatformServices the image decoder, the web client and the data files
//
// Particle effects are components (they advance in their late per-frame callback) and join the render
// system themselves. Call it while setting up, outside a frame; systems already present are kept.
EngineSystems InstallSystems(Runtime& runtime, Backend* backend, const EngineServices& services = {});

// Hashers for the state of engine components that matter to a run's outcome (texts, colours, sprites,
// fade-group alpha, animation states, playing sounds, colliders' shapes), for HashSceneState.
const std::vector<ComponentHasher>& EngineStateHashers();

}  // namespace tt
