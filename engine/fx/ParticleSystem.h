#pragma once
#include <glm/glm.hpp>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Sprite.h"

namespace tt {

// A particle effect: emits round sprites from its object's position in cycles of `duration` seconds
// (a burst at the start of each cycle plus a steady rate), and moves them in world space, so they stay
// where they were born when the emitter moves. Advances after the animation phase by the frame's scaled
// time; every random choice comes from the runtime's generator. Particles live in a fixed pool of
// `maxParticles`, so a running effect allocates nothing.
class ParticleSystem : public Behaviour<ParticleSystem>, public RenderContributor {
  public:
    struct Particle {
        glm::vec3 position;  // world
        glm::vec2 velocity;  // world units per second
        glm::vec4 color;     // startColor at birth
        float size;          // startSize at birth
        float age;
        float lifetime;
    };

    // ---- Emission
    bool playOnAwake = true;  // plays whenever the object becomes active
    bool loop = true;
    float duration = 1;       // seconds of one cycle
    int burstCount = 0;       // at the start of every cycle
    float rateOverTime = 10;  // particles per second through the cycle
    int maxParticles = 48;

    // ---- Each particle at birth
    float startLifetime = 1;
    float startSpeed = 2;
    float startSize = 0.3f;  // world units across
    glm::vec4 startColor{1, 1, 1, 1};
    // Direction of travel in the object's xy plane (degrees, 90 is up), spread over a cone of
    // `spreadAngle` degrees around it (360: every direction).
    float direction = 90;
    float spreadAngle = 30;
    float emitRadius = 0;  // births spread over a disc of this radius around the object

    // ---- Over each particle's life
    glm::vec2 gravity{0, 0};                   // world units per second squared
    glm::vec2 sizeOverLife{1, 1};              // size factor at birth and at death
    glm::vec4 colorOverLifeStart{1, 1, 1, 1};  // colour factor at birth ...
    glm::vec4 colorOverLifeEnd{1, 1, 1, 1};    // ... and at death

    // ---- Drawing
    SpritePtr sprite;  // null: the built-in soft dot
    int sortingLayer = 0;
    int sortingOrder = 0;

    // Starts emitting from the beginning of a cycle; nothing when already emitting.
    void Play();
    // Stops emitting; particles alive finish their lives.
    void Stop();
    // Removes every particle at once.
    void Clear();
    // Emitting, or particles still alive.
    bool isPlaying() const { return emitting_ || !particles_.empty(); }
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return int(particles_.size()); }
    std::span<const Particle> particles() const { return particles_; }

    // Moves the effect on by `seconds`: ages and moves particles, then emits.
    void Simulate(float seconds);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void Submit(RenderQueue& queue, const Camera& camera, const Screen& screen) override;

    static void DeclareCalls(CallTable& t);

  private:
    void Emit(int count);
    void Register();

    std::vector<Particle> particles_;
    float cycleTime_ = 0;
    float emitCarry_ = 0;  // fraction of a particle owed by the rate
    bool emitting_ = false;
    bool burstPending_ = false;
};

}  // namespace tt
