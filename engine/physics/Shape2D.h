#pragma once
#include <array>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

namespace tt {

// World axis-aligned bounds on the x/y plane. Closed: touching boxes overlap.
struct Aabb2D {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    bool Overlaps(const Aabb2D& other) const {
        return min.x <= other.max.x && other.min.x <= max.x && min.y <= other.max.y && other.min.y <= max.y;
    }
    bool Contains(glm::vec2 point) const {
        return min.x <= point.x && point.x <= max.x && min.y <= point.y && point.y <= max.y;
    }
};

// A collider's shape in world space: a local box or circle put through its object's world transform.
// The world is drawn orthographically, so only the x/y of transformed points matter (z is dropped).
//
// Shapes are closed sets: shapes that only touch overlap, and a point on the outline is inside.
// A shape that collapses under its transform (zero scale, seen edge-on, non-finite numbers) is empty:
// it overlaps nothing and contains no point, and its bounds are a finite point.
class Shape2D {
  public:
    enum class Kind { Empty, Box, Circle };

    // An empty shape at the origin.
    Shape2D() = default;

    // A box of local `size` centred on local `offset`. Under rotation, non-uniform scale and mirroring
    // it stays an exact parallelogram.
    static Shape2D Box(const glm::mat4& world, glm::vec2 size, glm::vec2 offset = glm::vec2(0.0f));
    // A circle of local `radius` centred on local `offset`. It stays a circle: its world radius is the
    // radius times the larger of the transform's absolute x and y scale.
    static Shape2D Circle(const glm::mat4& world, float radius, glm::vec2 offset = glm::vec2(0.0f));

    Kind GetKind() const { return kind; }
    bool IsEmpty() const { return kind == Kind::Empty; }
    const Aabb2D& Bounds() const { return bounds; }

    // Box corners in order around the outline (either winding); meaningful for boxes only.
    const std::array<glm::vec2, 4>& Corners() const { return corners; }
    // World centre of a box or circle; the circle's world radius (0 for boxes).
    glm::vec2 Center() const { return center; }
    float Radius() const { return radius; }

    bool Overlaps(const Shape2D& other) const;
    bool Contains(glm::vec2 point) const;

  private:
    Kind kind = Kind::Empty;
    Aabb2D bounds;
    std::array<glm::vec2, 4> corners{};
    glm::vec2 center{0.0f};
    float radius = 0.0f;
};

}  // namespace tt
