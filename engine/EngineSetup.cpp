/*
 * Puts a runtime's systems in place, connects them to a backend and the platform's services, and
 * supplies the functions that feed engine components into a state hash. InstallSystems first finds
 * or adds the systems, then passes the backend to input, render and audio and the service pointers
 * to PlatformServices, whose BeginFrame pumps the web client. The hashers are separate from that
 * wiring: they read components and keep no state. The services are held as plain pointers, so they
 * have to outlive the frames that use them.
 */
#include "engine/EngineSetup.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Backend.h"
#include "engine/core/Runtime.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/WebClient.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace tt {

void PlatformServices::BeginFrame(Runtime&) {
    if (webClient) webClient->Pump();
}

namespace {

// A system already present is returned as it stands and args go unused; only a new one is
// constructed from them.
template <class S, class... Args>
S& Install(Runtime& runtime, Args&&... args) {
    if (auto* s = runtime.GetSystem<S>()) return *s;
    return runtime.AddSystem<S>(std::forward<Args>(args)...);
}

// Adds two strings whatever is missing, so a component contributes the same number of values with
// or without a sprite. A null sprite counts like one with an empty name and no picture.
void AddSprite(StateHasher& h, const SpritePtr& sprite) {
    h.Add(sprite ? sprite->name : std::string());
    h.Add(sprite && sprite->picture ? sprite->picture->name() : std::string());
}

}  // namespace

// A second call finds the same systems but writes the backend, mixer and services anew, so leaving
// services out then sets those pointers back to null.
EngineSystems InstallSystems(Runtime& runtime, Backend* backend, const EngineServices& services) {
    EngineSystems s;
    s.input = &Install<InputSystem>(runtime);
    s.render = &Install<RenderSystem>(runtime);
    s.physics = &Install<PhysicsSystem>(runtime, runtime);
    s.ui = &Install<UiSystem>(runtime);
    s.animation = &Install<AnimationSystem>(runtime);
    s.audio = &Install<AudioSystem>(runtime, runtime);
    s.services = &Install<PlatformServices>(runtime);

    s.input->SetBackend(backend);
    s.render->SetBackend(backend);
    // Either module would join the input system on its first frame; wiring them now makes the pointer
    // work from the first press, before any frame has run.
    s.input->AddProvider(s.ui);
    s.input->AddProvider(s.physics);
    s.audio->SetMixer(backend ? &backend->mixer() : nullptr);
    s.services->imageDecoder = services.imageDecoder;
    s.services->webClient = services.webClient;
    s.services->dataFiles = services.dataFiles;
    return s;
}

// The list is built on the first call and shared from then on. Each entry can be given any
// component and adds nothing when its casts fail.
const std::vector<ComponentHasher>& EngineStateHashers() {
    static const std::vector<ComponentHasher> hashers = {
        [](const Component& c, StateHasher& h) {
            if (auto* r = dynamic_cast<const RectTransform*>(&c)) {
                h.Add(r->anchorMin());
                h.Add(r->anchorMax());
                h.Add(r->pivot());
                h.Add(r->sizeDelta());
            }
        },
        [](const Component& c, StateHasher& h) {
            // The fields shared by graphics go in first and the test below is a separate if, so a
            // Text or Image adds its own fields on top of them.
            if (auto* g = dynamic_cast<const UiGraphic*>(&c)) {
                h.Add(g->color);
                h.Add(g->tint());
                h.Add(g->raycastTarget);
            }
            if (auto* t = dynamic_cast<const Text*>(&c)) {
                h.Add(t->text);
                h.Add(t->fontSize);
                h.Add(int(t->alignment));
                h.Add(t->bold);
            } else if (auto* i = dynamic_cast<const Image*>(&c)) {
                AddSprite(h, i->sprite);
                h.Add(i->preserveAspect);
            }
        },
        [](const Component& c, StateHasher& h) {
            if (auto* g = dynamic_cast<const CanvasGroup*>(&c)) {
                h.Add(g->alpha);
                h.Add(g->interactable);
                h.Add(g->blocksRaycasts);
            } else if (auto* b = dynamic_cast<const Button*>(&c)) {
                h.Add(b->interactable);
            }
        },
        [](const Component& c, StateHasher& h) {
            if (auto* s = dynamic_cast<const SpriteRenderer*>(&c)) {
                AddSprite(h, s->sprite);
                h.Add(s->color);
                h.Add(s->flipX);
                h.Add(s->flipY);
                h.Add(s->sortingLayer);
                h.Add(s->sortingOrder);
            } else if (auto* cam = dynamic_cast<const Camera*>(&c)) {
                h.Add(cam->orthographicSize);
            }
        },
        [](const Component& c, StateHasher& h) {
            // Trigger flag and offset count for any collider; a size or radius is added only for
            // the two shapes tested here.
            if (auto* col = dynamic_cast<const Collider2D*>(&c)) {
                h.Add(col->isTrigger);
                h.Add(col->offset);
                if (auto* box = dynamic_cast<const BoxCollider2D*>(&c)) h.Add(box->size);
                if (auto* circle = dynamic_cast<const CircleCollider2D*>(&c)) h.Add(circle->radius);
            }
        },
        [](const Component& c, StateHasher& h) {
            if (auto* a = dynamic_cast<const Animator*>(&c)) {
                h.Add(a->GetCurrentStateName());
                h.Add(a->GetNormalizedTime());
                h.Add(a->speed);
            } else if (auto* src = dynamic_cast<const AudioSource*>(&c)) {
                h.Add(src->isPlaying());
                h.Add(src->volume());
                h.Add(src->mute());
            } else if (auto* p = dynamic_cast<const ParticleSystem*>(&c)) {
                // Only the number of particles enters, so two effects with equally many particles
                // in different places add the same values.
                h.Add(p->isEmitting());
                h.Add(p->particleCount());
            }
        },
    };
    return hashers;
}

}  // namespace tt
