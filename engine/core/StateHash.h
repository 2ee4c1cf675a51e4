#pragma once
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace tt {

class Component;
class Runtime;

// A 64-bit FNV-1a hash built field by field. Reals are rounded to 1e-4 first, so that noise far below
// anything a player could see does not change the hash; texts carry their length, so "ab","c" and
// "a","bc" differ.
class StateHasher {
  public:
    static constexpr std::uint64_t kOffsetBasis = 14695981039346656037ull;
    static constexpr std::uint64_t kPrime = 1099511628211ull;
    static constexpr double kRealStep = 1e-4;

    void AddBytes(const void* data, std::size_t size);
    void Add(std::string_view text);
    void Add(const char* text) { Add(std::string_view(text)); }
    void Add(const std::string& text) { Add(std::string_view(text)); }
    // Any whole number, as 64 bits.
    template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) void Add(T value) {
        AddInteger(std::int64_t(value));
    }
    void Add(bool value);
    void Add(double value);
    void Add(float value) { Add(double(value)); }
    void Add(const glm::vec2& v);
    void Add(const glm::vec3& v);
    void Add(const glm::vec4& v);
    // A rotation, with q and -q (the same rotation) hashed alike.
    void Add(const glm::quat& q);

    std::uint64_t value() const { return hash_; }

  private:
    void AddInteger(std::int64_t value);
    std::uint64_t hash_ = kOffsetBasis;
};

// Implemented (besides deriving from Behaviour) by a component whose own state matters to a run's
// outcome: what it adds goes into the state hash after its type name and enabled flag.
class HashContributor {
  public:
    virtual ~HashContributor() = default;
    virtual void AddToHash(StateHasher& hasher) const = 0;
};

// Implemented (besides deriving from Behaviour) by a component that is a tool of the run rather than
// part of the game, such as a player that plays the game by itself: its object and everything under
// it stay out of the state hash, so that the run hashes like its replay, which has no such tool.
class RunTool {
  public:
    virtual ~RunTool() = default;
};

// Adds the state of a component type it knows to the hash (a dynamic cast inside); for components of
// modules that do not implement HashContributor themselves.
using ComponentHasher = std::function<void(const Component&, StateHasher&)>;

// The hash of the loaded scenes: for each scene its name, then every object in hierarchy order
// (parents before children, siblings in order) with its name, tag, active flags, child count and
// local position, rotation and scale, and each component's type name and enabled flag, followed by
// what HashContributor components and the `extra` hashers add. Templates outside every scene and
// the objects of RunTool components do not count. Two runs that end in the same scene state give
// the same hash.
std::uint64_t HashSceneState(const Runtime& runtime, std::span<const ComponentHasher> extra = {});

// Sixteen lower-case hex digits.
std::string FormatStateHash(std::uint64_t hash);

}  // namespace tt
