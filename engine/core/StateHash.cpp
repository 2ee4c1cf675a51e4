/*
 * Reduces the state of a running game to one 64-bit number, so two runs can be compared by
 * comparing hashes. Each typed value is turned into bytes in a fixed form and folded into a
 * running hash. The scene walk feeds the active scene name, then the visited objects and their
 * components, through one hasher. Order matters throughout: the same values added in another order
 * generally give another result.
 */
#include "engine/core/StateHash.h"

#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace tt {

void StateHasher::AddBytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        hash_ ^= p[i];
        hash_ *= kPrime;
    }
}

// The length goes first so that adjacent strings keep their boundary: "ab", "c" and "a", "bc" feed
// different bytes.
void StateHasher::Add(std::string_view text) {
    Add(std::uint64_t(text.size()));
    AddBytes(text.data(), text.size());
}

void StateHasher::AddInteger(std::int64_t value) {
    // Bytes in a fixed order, so the hash is the same on every platform.
    unsigned char bytes[8];
    auto u = std::uint64_t(value);
    // Lowest byte first: 258 gives 2, 1, then six zeros.
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(u >> (8 * i));
    AddBytes(bytes, 8);
}

void StateHasher::Add(bool value) {
    unsigned char b = value ? 1 : 0;
    AddBytes(&b, 1);
}

void StateHasher::Add(double value) {
    // Rounded to whole steps; values that cannot be rounded get fixed codes of their own.
    if (std::isnan(value)) return AddInteger(INT64_MIN);
    double steps = std::round(value / kRealStep);
    // The limit sits just below 2^63, since casting a double outside the int64 range is undefined.
    // Infinities end up here too.
    if (steps >= 9.2e18) return AddInteger(INT64_MAX);
    if (steps <= -9.2e18) return AddInteger(INT64_MIN + 1);
    AddInteger(std::int64_t(steps));  // -0 rounds to 0
}

void StateHasher::Add(const glm::vec2& v) {
    Add(v.x);
    Add(v.y);
}

void StateHasher::Add(const glm::vec3& v) {
    Add(v.x);
    Add(v.y);
    Add(v.z);
}

void StateHasher::Add(const glm::vec4& v) {
    Add(v.x);
    Add(v.y);
    Add(v.z);
    Add(v.w);
}

void StateHasher::Add(const glm::quat& q) {
    // q and -q are the same rotation, so a negative w flips all four parts.
    glm::quat c = q.w < 0 ? -q : q;
    Add(c.w);
    Add(c.x);
    Add(c.y);
    Add(c.z);
}

std::uint64_t HashSceneState(const Runtime& runtime, std::span<const ComponentHasher> extra) {
    StateHasher h;
    h.Add(runtime.activeSceneName());
    const Scene* scene = nullptr;
    runtime.ForEachObject(
        [&](GameObject& o) {
            if (o.GetComponentInParent<RunTool>()) return;
            if (o.scene() != scene) {
                scene = o.scene();
                h.Add("scene");
                h.Add(scene ? scene->name() : std::string());
            }
            h.Add(o.name());
            h.Add(o.tag());
            h.Add(o.activeSelf());
            h.Add(o.activeInHierarchy());
            const Transform& t = o.transform();
            // With the depth-first order, child counts tell a parent and child (1, 0) from two
            // siblings (0, 0).
            h.Add(t.childCount());
            h.Add(t.localPosition());
            h.Add(t.localRotation());
            h.Add(t.localScale());
            for (const auto& c : o.components()) {
                h.Add(c->TypeName());
                h.Add(c->enabled());
                if (auto* own = dynamic_cast<const HashContributor*>(c.get())) own->AddToHash(h);
                for (const ComponentHasher& add : extra) add(*c, h);
            }
        },
        true);
    return h.value();
}

std::string FormatStateHash(std::uint64_t hash) {
    // Sixteen zero-padded digits plus the terminator.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

}  // namespace tt
