#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace tt {

// A 3D box collider. Nothing is simulated or queried in 3D: interface buttons carry one, and the game
// switches it on and off with the buttons' other parts, so it is a component with its switch and its
// design values and nothing more.
class Collider3D : public Behaviour<Collider3D> {
  public:
    Collider3D() = default;
    Collider3D(const Collider3D&) = default;
    explicit Collider3D(glm::vec3 size) : size(size) {}
    ~Collider3D() override;

    bool isTrigger = false;
    glm::vec3 center{0, 0, 0};
    glm::vec3 size{1, 1, 1};
};

// The name the game's scene data uses for it.
using BoxCollider = Collider3D;

}  // namespace tt
