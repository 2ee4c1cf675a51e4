/*
 * Runs a particle effect and draws it as screen-facing quads. LateUpdate hands the frame time to
 * Simulate, which ages, moves and drops particles and then walks the emission cycle, calling Emit
 * for bursts and the steady rate. Submit reads the same particle list without changing it. Stop
 * only ends emission, while Clear empties the list.
 */
#include "engine/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/render/BuiltinPictures.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"

namespace tt {

void ParticleSystem::DeclareCalls(CallTable& t) {
    t.Add("Play", &ParticleSystem::Play);
    t.Add("Stop", &ParticleSystem::Stop);
    t.Add("Clear", &ParticleSystem::Clear);
}

void ParticleSystem::Awake() {
    particles_.reserve(std::size_t(std::max(maxParticles, 0)));
}

void ParticleSystem::Register() {
    if (auto* rs = runtime().GetSystem<RenderSystem>()) rs->Add(*this);
}

void ParticleSystem::OnEnable() {
    Register();
    if (playOnAwake) Play();
}

// Both Stop and Clear are needed: if emission stayed on, Play in OnEnable would return at once and
// the cycle would not restart.
void ParticleSystem::OnDisable() {
    if (auto* rs = runtime().GetSystem<RenderSystem>()) rs->Remove(*this);
    // An effect switched off vanishes; it starts afresh when switched on again.
    Stop();
    Clear();
}

void ParticleSystem::LateUpdate() {
    if (!registered()) Register();  // the render system came after this object was enabled
    Simulate(runtime().time().deltaTime);
}

void ParticleSystem::Play() {
    if (emitting_) return;
    if (particles_.capacity() < std::size_t(std::max(maxParticles, 0)))
        particles_.reserve(std::size_t(maxParticles));
    emitting_ = true;
    burstPending_ = true;
    cycleTime_ = 0;
    emitCarry_ = 0;
}

void ParticleSystem::Stop() {
    emitting_ = false;
    burstPending_ = false;
}

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::Simulate(float seconds) {
    // Written this way round so that NaN is refused too. Zero passes, and still fires a pending
    // burst.
    if (!(seconds >= 0)) return;

    // Age and move; the dead leave, the living keep their order (older ones drawn first).
    std::size_t alive = 0;
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += seconds;
        if (p.age >= p.lifetime) continue;
        p.velocity += gravity * seconds;
        p.position += glm::vec3(p.velocity * seconds, 0);
        particles_[alive++] = p;
    }
    particles_.resize(alive);

    // A zero or negative duration would wrap the cycle forever.
    const float cycle = std::max(duration, 0.001f);
    float remaining = seconds;
    // One call may cover several cycles: with duration 1 and looping on, 2.5 seconds from the
    // start of a cycle give three bursts and two and a half cycles of rate. After eight wraps the
    // rest of the time is dropped, which bounds the work of a very long frame.
    for (int wraps = 0; emitting_ && wraps < 8;) {
        if (burstPending_) {
            Emit(burstCount);
            burstPending_ = false;
        }
        float step = std::min(remaining, cycle - cycleTime_);
        if (rateOverTime > 0) {
            emitCarry_ += step * rateOverTime;
            int n = int(emitCarry_);
            // The fraction is kept for the next call: at 10 per second and 0.016 seconds a frame,
            // the seventh frame reaches 1.12, emits one and keeps 0.12.
            emitCarry_ -= float(n);
            Emit(n);
        }
        cycleTime_ += step;
        remaining -= step;
        if (cycleTime_ < cycle) break;
        if (!loop) {
            emitting_ = false;
            break;
        }
        cycleTime_ = 0;
        burstPending_ = true;
        ++wraps;
    }
}

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    const glm::mat4& world = transform().localToWorldMatrix();
    const glm::vec3 origin(world[3]);
    const glm::mat3 axes(world);
    Random& random = runtime().random();
    // Births beyond maxParticles are lost, not postponed: with 45 of 48 alive, a burst of 10 adds
    // 3.
    for (int i = 0; i < count && int(particles_.size()) < maxParticles; ++i) {
        float angle = glm::radians(direction + random.Range(-0.5f, 0.5f) * spreadAngle);
        // Directions turn and mirror with the object; only the heading is kept, not its scale.
        glm::vec3 heading = axes * glm::vec3(std::cos(angle), std::sin(angle), 0);
        glm::vec2 flat(heading);
        float length = glm::length(flat);
        // An object turned edge-on can flatten the heading to nothing; dividing by that length
        // would give NaN, so the unturned angle is used.
        flat = length > 1e-6f ? flat / length : glm::vec2(std::cos(angle), std::sin(angle));

        glm::vec3 position = origin;
        if (emitRadius > 0) {
            // The square root spreads births evenly by area: a value of 0.25 lands at half the
            // radius, which encloses a quarter of the disc.
            float r = emitRadius * std::sqrt(random.Value());
            float a = random.Range(0.0f, 6.2831853f);
            position += glm::vec3(r * std::cos(a), r * std::sin(a), 0);
        }
        particles_.push_back({position, flat * startSpeed, startColor, startSize, 0, startLifetime});
    }
}

void ParticleSystem::Submit(RenderQueue& queue, const Camera& camera, const Screen& screen) {
    if (particles_.empty()) return;
    const glm::mat4& toScreen = queue.worldToScreen();
    // The effect sorts as one item at its emitter's distance, so its particles stay together.
    float depth = (toScreen * glm::vec4(transform().position(), 1)).z;
    if (depth < camera.nearClipPlane || depth > camera.farClipPlane) return;

    const Sprite& s = sprite ? *sprite : *BuiltinPictures::SoftDotSprite();
    DrawQuad q;
    SpriteRenderer::ApplySprite(s, q);
    q.objectId = gameObject().id().index;
    const float aspect = s.rect.w > 0 ? s.rect.z / s.rect.w : 1.0f;
    const RenderSortKey key{sortingLayer, sortingOrder, depth};
    for (const Particle& p : particles_) {
        // A particle born with no lifetime is drawn until the next Simulate removes it, and takes
        // its end-of-life look.
        float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
        float size = p.size * glm::mix(sizeOverLife.x, sizeOverLife.y, t) * queue.pixelsPerUnit();
        glm::vec2 half(size * aspect / 2, size / 2);
        glm::vec2 centre(toScreen * glm::vec4(p.position, 1));
        q.corners[0] = centre - half;
        q.corners[1] = {centre.x + half.x, centre.y - half.y};
        q.corners[2] = centre + half;
        q.corners[3] = {centre.x - half.x, centre.y + half.y};
        q.color = p.color * glm::mix(colorOverLifeStart, colorOverLifeEnd, t);
        queue.AddQuad(key, q);
    }
}

}  // namespace tt
