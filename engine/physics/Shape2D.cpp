/*
 * Builds world-space boxes and circles from a local shape and a transform, then answers overlap
 * and point queries on them. Box and Circle decide at construction whether the shape has
 * collapsed, and if so leave it empty with finite bounds. The queries reject empty shapes and
 * separate bounds first, which is cheap, before the exact tests. Parallelograms are tested by
 * projecting corners onto edge normals and circles by squared distances, so a query takes no
 * square root.
 */
#include "engine/physics/Shape2D.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace tt {

namespace {

// A box thinner than this fraction of its longest side is a line seen edge-on (a quarter turn about
// the vertical axis leaves a float sliver, not an exact zero) and counts as collapsed.
constexpr float kMinAreaRatio = 1e-6f;

// The w of 1 lets the translation apply. Dropping z after the transform is what foreshortens a
// tilted box.
glm::vec2 ToWorld(const glm::mat4& world, glm::vec2 local) {
    glm::vec4 p = world * glm::vec4(local, 0.0f, 1.0f);
    return {p.x, p.y};
}

bool Finite(glm::vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

float Cross(glm::vec2 a, glm::vec2 b) {
    return a.x * b.y - a.y * b.x;
}

glm::vec2 Perp(glm::vec2 v) {
    return {-v.y, v.x};
}

struct Interval {
    float min, max;
};

// The axis is not normalised, so the interval is scaled by the axis length and compares only with
// values projected on the same axis.
Interval Project(const std::array<glm::vec2, 4>& corners, glm::vec2 axis) {
    Interval r{glm::dot(corners[0], axis), glm::dot(corners[0], axis)};
    for (int i = 1; i < 4; ++i) {
        float d = glm::dot(corners[i], axis);
        r.min = std::min(r.min, d);
        r.max = std::max(r.max, d);
    }
    return r;
}

float DistanceSquaredToSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    glm::vec2 d = b - a;
    float lengthSq = glm::dot(d, d);
    // Clamping keeps the nearest point between the two ends. A zero-length segment takes t = 0,
    // which avoids dividing by zero and measures to a.
    float t = lengthSq > 0.0f ? std::clamp(glm::dot(p - a, d) / lengthSq, 0.0f, 1.0f) : 0.0f;
    glm::vec2 q = a + t * d - p;
    return glm::dot(q, q);
}

// Two edge normals of a parallelogram are all its separating axes.
std::array<glm::vec2, 2> Axes(const std::array<glm::vec2, 4>& c) {
    return {Perp(c[1] - c[0]), Perp(c[3] - c[0])};
}

bool BoxesOverlap(const std::array<glm::vec2, 4>& a, const std::array<glm::vec2, 4>& b) {
    for (const auto* quad : {&a, &b}) {
        for (glm::vec2 axis : Axes(*quad)) {
            Interval ia = Project(a, axis);
            Interval ib = Project(b, axis);
            // One axis with a gap proves the quads apart. The strict comparisons let intervals
            // that share only an end count as overlapping.
            if (ia.max < ib.min || ib.max < ia.min) return false;
        }
    }
    return true;
}

bool BoxContains(const std::array<glm::vec2, 4>& c, glm::vec2 p) {
    for (glm::vec2 axis : Axes(c)) {
        Interval i = Project(c, axis);
        float d = glm::dot(p, axis);
        if (d < i.min || d > i.max) return false;
    }
    return true;
}

bool CircleBoxOverlap(glm::vec2 center, float radius, const std::array<glm::vec2, 4>& c) {
    // Needed before the edge tests, since a small circle deep inside a box reaches no edge: radius
    // 1 in the middle of a 10 by 10 box is 5 away from each side.
    if (BoxContains(c, center)) return true;
    float rSq = radius * radius;
    for (int i = 0; i < 4; ++i) {
        if (DistanceSquaredToSegment(center, c[i], c[(i + 1) % 4]) <= rSq) return true;
    }
    return false;
}

}  // namespace

Shape2D Shape2D::Box(const glm::mat4& world, glm::vec2 size, glm::vec2 offset) {
    Shape2D s;
    glm::vec2 h = size * 0.5f;
    s.corners = {ToWorld(world, offset + glm::vec2(-h.x, -h.y)),
                 ToWorld(world, offset + glm::vec2(h.x, -h.y)), ToWorld(world, offset + glm::vec2(h.x, h.y)),
                 ToWorld(world, offset + glm::vec2(-h.x, h.y))};

    glm::vec2 e0 = s.corners[1] - s.corners[0];
    glm::vec2 e1 = s.corners[3] - s.corners[0];
    float area = std::abs(Cross(e0, e1));
    float longestSq = std::max(glm::dot(e0, e0), glm::dot(e1, e1));
    bool finite =
        Finite(s.corners[0]) && Finite(s.corners[1]) && Finite(s.corners[2]) && Finite(s.corners[3]);
    // Written so that NaN and infinity land on the collapsed side.
    if (!finite || !(area > kMinAreaRatio * longestSq) || !std::isfinite(area)) {
        glm::vec2 c = ToWorld(world, offset);
        // The bounds shrink to the transformed offset, or to the origin when even that is not
        // finite, so the bounds of an empty box stay usable numbers.
        s.center = s.bounds.min = s.bounds.max = Finite(c) ? c : glm::vec2(0.0f);
        s.corners = {};
        return s;
    }

    s.kind = Kind::Box;
    s.bounds.min = s.bounds.max = s.corners[0];
    for (glm::vec2 p : s.corners) {
        s.bounds.min = glm::min(s.bounds.min, p);
        s.bounds.max = glm::max(s.bounds.max, p);
    }
    // The diagonals of a parallelogram bisect each other, so the midpoint of two opposite corners
    // is its centre.
    s.center = (s.corners[0] + s.corners[2]) * 0.5f;
    return s;
}

Shape2D Shape2D::Circle(const glm::mat4& world, float radius, glm::vec2 offset) {
    Shape2D s;
    glm::vec2 c = ToWorld(world, offset);
    // The column lengths include z, so tilting out of the plane does not shrink a circle. With x
    // and y scales of 2 and 3, a radius of 0.5 becomes 1.5.
    float scale = std::max(glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])));
    float r = radius * scale;
    if (!Finite(c)) {
        s.bounds.min = s.bounds.max = glm::vec2(0.0f);
        return s;
    }
    // The negated comparison also catches a NaN radius, along with zero and negative ones.
    if (!(r > 0.0f) || !std::isfinite(r)) {
        s.center = s.bounds.min = s.bounds.max = c;
        return s;
    }
    s.kind = Kind::Circle;
    s.center = c;
    s.radius = r;
    s.bounds.min = c - glm::vec2(r);
    s.bounds.max = c + glm::vec2(r);
    return s;
}

bool Shape2D::Overlaps(const Shape2D& other) const {
    if (IsEmpty() || other.IsEmpty() || !bounds.Overlaps(other.bounds)) return false;
    if (kind == Kind::Circle && other.kind == Kind::Circle) {
        glm::vec2 d = other.center - center;
        float r = radius + other.radius;
        // Equality counts as contact: radii 1 and 2 with centres 3 apart give 9 <= 9.
        return glm::dot(d, d) <= r * r;
    }
    if (kind == Kind::Box && other.kind == Kind::Box) return BoxesOverlap(corners, other.corners);
    if (kind == Kind::Circle) return CircleBoxOverlap(center, radius, other.corners);
    return CircleBoxOverlap(other.center, other.radius, corners);
}

bool Shape2D::Contains(glm::vec2 point) const {
    if (IsEmpty() || !bounds.Contains(point)) return false;
    if (kind == Kind::Circle) {
        glm::vec2 d = point - center;
        return glm::dot(d, d) <= radius * radius;
    }
    return BoxContains(corners, point);
}

}  // namespace tt
