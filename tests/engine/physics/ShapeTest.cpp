/*
 * Checks Shape2D in two ways: tables of hand-worked cases for overlap, containment and bounds,
 * then 2000 random box pairs compared with a separate edge-based overlap test. Small helpers build
 * the transforms and the unit box and circle from which most cases are made, and a few awkward
 * boxes are shared between the tables. The tables pin down the edge rules: touching counts as
 * overlapping, mirrored and skewed transforms are followed exactly, and a shape flattened to
 * nothing or built from NaN overlaps and contains nothing. The random test covers combinations of
 * turn, mirror and skew that nobody would write out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/Shape2D.h"

namespace tt {
namespace {

constexpr float kPi = 3.14159265358979f;

// Object transform as the runtime builds it: translate, optional half turn about the vertical axis,
// turn about z (degrees), scale.
glm::mat4 Xf(glm::vec2 pos, float degrees = 0.0f, glm::vec3 scale = glm::vec3(1.0f), bool halfTurnY = false) {
    // Each glm call multiplies on the right, so a point meets the steps in reverse: scale, turn
    // about z, half turn, then translate. With 90 degrees and no scale, a shape offset of (1, 0)
    // therefore lands at (0, 1), which the circle offset case relies on.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(pos, 0.0f));
    // Seen from the front, a half turn about y takes (x, y) to (-x, y), so it mirrors like a
    // negative x scale. The rounded pi leaves tiny errors, so results after it are not exact.
    if (halfTurnY) m = glm::rotate(m, kPi, glm::vec3(0, 1, 0));
    m = glm::rotate(m, glm::radians(degrees), glm::vec3(0, 0, 1));
    return glm::scale(m, scale);
}

// The size given to Box is the full side, so this box reaches 0.5 either way. Two unturned ones
// touch when their centres are exactly 1 apart.
Shape2D UnitBox(const glm::mat4& m) {
    return Shape2D::Box(m, glm::vec2(1.0f));
}
Shape2D Dot(glm::vec2 at, float r) {
    return Shape2D::Circle(Xf(at), r);
}

// A unit box turned 45 degrees: a diamond with its corners at +-0.7071 on the axes.
const Shape2D kDiamond = UnitBox(Xf({0, 0}, 45.0f));
// A unit box turned 45 degrees inside a parent scaled (2, 1): a rhombus, corners at (+-1.414, 0) and
// (0, +-0.707), whose edges are not at right angles.
const Shape2D kRhombus = UnitBox(glm::scale(glm::mat4(1.0f), glm::vec3(2, 1, 1)) * Xf({0, 0}, 45.0f));

// A 2 x 0.4 bar turned 30 degrees under a parent with negative x scale: it leans the other way.
const Shape2D kMirroredBar =
    Shape2D::Box(glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1)) * Xf({0, 0}, 30.0f), {2, 0.4f});

// One pair of shapes and the expected answer. The name goes into the trace, so a failure in the
// shared loop can be told from its neighbours.
struct OverlapCase {
    std::string name;
    Shape2D a;
    Shape2D b;
    bool overlap;
};

// Most cases come in pairs that differ in one number and fall on either side of a limit, so an
// error of a few hundredths in an axis, radius or corner shows up.
TEST(Shape2D, OverlapCases) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The diamond is |x| + |y| <= 0.7071. A unit box at (0.9, 0.9) has its near corner at (0.4,
    // 0.4), sum 0.8, so it is clear; at (0.85, 0.85) the sum is 0.7 and they overlap. A circle at
    // (0.6, 0.6) is (1.2 - 0.7071) / 1.4142 = 0.349 from the edge, so radius 0.2 misses and 0.4
    // reaches. The rhombus edge is 0.083 from (0.8, 0.4), between radii 0.05 and 0.1.
    std::vector<OverlapCase> cases = {
        {"boxes apart", UnitBox(Xf({0, 0})), UnitBox(Xf({1.01f, 0})), false},
        {"boxes sharing an edge touch", UnitBox(Xf({0, 0})), UnitBox(Xf({1, 0})), true},
        {"boxes sharing a corner touch", UnitBox(Xf({0, 0})), UnitBox(Xf({1, 1})), true},
        {"diamond reaches past its unturned half width", kDiamond, UnitBox(Xf({1.15f, 0})), true},
        {"box in the empty corner of the diamond's bounds", kDiamond, UnitBox(Xf({0.9f, 0.9f})), false},
        {"box just over the diamond's edge", kDiamond, UnitBox(Xf({0.85f, 0.85f})), true},
        {"two turned boxes, bounds overlap, edges apart", UnitBox(Xf({0, 0}, 30.0f)),
         UnitBox(Xf({1.3f, 0.2f}, -30.0f)), false},
        {"two turned boxes crossing", UnitBox(Xf({0, 0}, 30.0f)), UnitBox(Xf({1.0f, 0.2f}, -30.0f)), true},
        {"negative x scale mirrors the offset", Shape2D::Box(Xf({0, 0}, 0, {-1, 1, 1}), {1, 1}, {1, 0}),
         Dot({-1, 0}, 0.1f), true},
        {"negative x scale leaves the unmirrored side empty",
         Shape2D::Box(Xf({0, 0}, 0, {-1, 1, 1}), {1, 1}, {1, 0}), Dot({1, 0}, 0.1f), false},
        {"half turn about the vertical axis mirrors the offset",
         Shape2D::Box(Xf({0, 0}, 0, glm::vec3(1), true), {1, 1}, {1, 0}), Dot({-1, 0}, 0.1f), true},
        {"half turn about the vertical axis, unmirrored side",
         Shape2D::Box(Xf({0, 0}, 0, glm::vec3(1), true), {1, 1}, {1, 0}), Dot({1, 0}, 0.1f), false},
        {"mirrored parent turns a child's bar the other way", kMirroredBar, Dot({-0.75f, 0.433f}, 0.1f),
         true},
        {"mirrored parent, where the unmirrored bar would be", kMirroredBar, Dot({0.75f, 0.433f}, 0.1f),
         false},
        {"stretched box reaches along x", UnitBox(Xf({0, 0}, 0, {4, 0.5f, 1})), Dot({1.8f, 0}, 0.1f), true},
        {"stretched box is thin along y", UnitBox(Xf({0, 0}, 0, {4, 0.5f, 1})), Dot({0, 0.5f}, 0.1f), false},
        {"rhombus edge just out of reach", kRhombus, Dot({0.8f, 0.4f}, 0.05f), false},
        {"rhombus edge just in reach", kRhombus, Dot({0.8f, 0.4f}, 0.1f), true},
        {"circle in the empty corner of the diamond's bounds", kDiamond, Dot({0.6f, 0.6f}, 0.2f), false},
        {"circle reaching the diamond's edge", kDiamond, Dot({0.6f, 0.6f}, 0.4f), true},
        {"circle just beyond the diamond's corner", kDiamond, Dot({0.85f, 0}, 0.13f), false},
        {"circle just over the diamond's corner", kDiamond, Dot({0.85f, 0}, 0.15f), true},
        {"circle inside a box", UnitBox(Xf({0, 0}, 0, {5, 5, 1})), Dot({0.3f, 0.2f}, 0.1f), true},
        {"box inside a circle", UnitBox(Xf({0, 0}, 10.0f, {0.1f, 0.1f, 1})), Dot({0, 0}, 3), true},
        {"circle tangent to a box edge touches", UnitBox(Xf({0, 0})), Dot({1, 0}, 0.5f), true},
        {"circles apart", Dot({0, 0}, 0.5f), Dot({1.01f, 0}, 0.5f), false},
        {"tangent circles touch", Dot({0, 0}, 0.5f), Dot({1, 0}, 0.5f), true},
        {"circle radius takes the larger scale", Shape2D::Circle(Xf({0, 0}, 0, {1, 3, 1}), 0.5f),
         Dot({1.9f, 0}, 0.5f), true},
        {"circle radius takes the absolute scale", Shape2D::Circle(Xf({0, 0}, 0, {-3, 1, 1}), 0.5f),
         Dot({1.9f, 0}, 0.5f), true},
        {"circle offset turns with the object", Shape2D::Circle(Xf({0, 0}, 90.0f), 0.2f, {1, 0}),
         Dot({0, 1}, 0.05f), true},
        {"circle offset mirrors with the object", Shape2D::Circle(Xf({0, 0}, 0, {-1, 1, 1}), 0.2f, {1, 0}),
         Dot({1, 0}, 0.05f), false},
        {"box with zero x scale", UnitBox(Xf({0, 0}, 0, {0, 1, 1})), UnitBox(Xf({0, 0}, 0, {5, 5, 1})),
         false},
        {"box with zero scale", UnitBox(Xf({0, 0}, 0, glm::vec3(0))), Dot({0, 0}, 1), false},
        {"box of zero size", Shape2D::Box(Xf({0, 0}), {0, 1}), Dot({0, 0}, 1), false},
        {"box seen edge-on after a quarter turn about y",
         UnitBox(glm::rotate(glm::mat4(1.0f), kPi / 2, glm::vec3(0, 1, 0))), Dot({0, 0}, 1), false},
        {"circle with zero scale", Shape2D::Circle(Xf({0, 0}, 0, glm::vec3(0)), 1), Dot({0, 0}, 1), false},
        {"two zero-scale shapes at one point", UnitBox(Xf({0, 0}, 0, glm::vec3(0))),
         Shape2D::Circle(Xf({0, 0}, 0, glm::vec3(0)), 1), false},
        {"NaN in the transform", UnitBox(glm::mat4(nan)), UnitBox(Xf({0, 0}, 0, {5, 5, 1})), false},
    };
    // The quarter turn about y leaves a width near 4e-8 instead of an exact zero, because pi is
    // rounded. That case passes only if emptiness is judged with some tolerance.
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a.Overlaps(c.b), c.overlap);
        // Overlap must not depend on the order of the operands. Asking both ways catches a box and
        // circle pair handled in one order only, or separating axes taken from just one of the two
        // shapes.
        EXPECT_EQ(c.b.Overlaps(c.a), c.overlap);
    }
}

// A shape, a point in world coordinates and whether the point should count as inside.
struct PointCase {
    std::string name;
    Shape2D shape;
    glm::vec2 point;
    bool inside;
};

// Points on the outline count as inside, matching the touch rule for overlaps. A point in the
// corner of the bounds must still be refused: (0.4, 0.4) lies 0.566 from the centre of a circle of
// radius 0.5. An empty shape does not contain even its own position.
TEST(Shape2D, ContainsCases) {
    std::vector<PointCase> cases = {
        {"rhombus centre", kRhombus, {0, 0}, true},
        {"rhombus near its long corner", kRhombus, {1.3f, 0}, true},
        {"inside the rhombus bounds, outside the rhombus", kRhombus, {0.8f, 0.4f}, false},
        {"on a box's outline", UnitBox(Xf({0, 0})), {0.5f, 0.2f}, true},
        {"mirrored offset box, mirrored side",
         Shape2D::Box(Xf({0, 0}, 0, {-1, 1, 1}), {1, 1}, {1, 0}),
         {-1.2f, 0.3f},
         true},
        {"mirrored offset box, unmirrored side",
         Shape2D::Box(Xf({0, 0}, 0, {-1, 1, 1}), {1, 1}, {1, 0}),
         {1.2f, 0.3f},
         false},
        {"circle centre", Dot({2, 3}, 0.5f), {2, 3}, true},
        {"on a circle's outline", Dot({0, 0}, 0.5f), {0, 0.5f}, true},
        {"inside a circle's bounds corner", Dot({0, 0}, 0.5f), {0.4f, 0.4f}, false},
        {"zero-scale box at its own position", UnitBox(Xf({1, 1}, 0, glm::vec3(0))), {1, 1}, false},
        {"zero-scale circle at its own position",
         Shape2D::Circle(Xf({1, 1}, 0, glm::vec3(0)), 1),
         {1, 1},
         false},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.shape.Contains(c.point), c.inside);
    }
}

// Bounds must enclose the shape after its transform, not the transformed bounds of the unturned
// one. Empty shapes still give finite bounds, a single point, so code that sorts or merges bounds
// never meets NaN from them.
TEST(Shape2D, BoundsFollowTheTransformedShape) {
    // Half the diagonal of a unit box, 0.7071: how far its corners reach along the axes after a 45
    // degree turn.
    const float h = std::sqrt(0.5f);
    struct Case {
        std::string name;
        Shape2D shape;
        Aabb2D bounds;
    };
    // For the scaled circle, the offset (0, 2) shrinks to (0, 1) under the y scale of 0.5, putting
    // the centre at (1, 1). The radius follows the larger scale, 0.5 * 2 = 1, so the bounds run
    // from (0, 0) to (2, 2). The mirrored box has its centre at x = -1 and spans -1.5 to -0.5.
    std::vector<Case> cases = {
        {"diamond", kDiamond, {{-h, -h}, {h, h}}},
        {"rhombus", kRhombus, {{-2 * h, -h}, {2 * h, h}}},
        {"mirrored offset box",
         Shape2D::Box(Xf({0, 1}, 0, {-1, 2, 1}), {1, 1}, {1, 0}),
         {{-1.5f, 0}, {-0.5f, 2}}},
        {"scaled, offset circle",
         Shape2D::Circle(Xf({1, 0}, 0, {2, 0.5f, 1}), 0.5f, {0, 2}),
         {{0, 0}, {2, 2}}},
        {"zero-scale box is a point at its position", UnitBox(Xf({3, 4}, 0, glm::vec3(0))), {{3, 4}, {3, 4}}},
        {"NaN box is a finite point",
         UnitBox(glm::mat4(std::numeric_limits<float>::quiet_NaN())),
         {{0, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Aabb2D b = c.shape.Bounds();
        // The tolerance absorbs rounding in the turned corners. A NaN bound would still fail,
        // since no comparison with NaN holds.
        EXPECT_NEAR(b.min.x, c.bounds.min.x, 1e-5f);
        EXPECT_NEAR(b.min.y, c.bounds.min.y, 1e-5f);
        EXPECT_NEAR(b.max.x, c.bounds.max.x, 1e-5f);
        EXPECT_NEAR(b.max.y, c.bounds.max.y, 1e-5f);
    }
}

// Independent check of box against box: convex quads overlap when a corner of one lies inside the
// other (by edge sides, whatever the winding) or two edges cross.
bool InsideQuad(const std::array<glm::vec2, 4>& q, glm::vec2 p) {
    int pos = 0, neg = 0;
    for (int i = 0; i < 4; ++i) {
        glm::vec2 e = q[(i + 1) % 4] - q[i];
        glm::vec2 d = p - q[i];
        float c = e.x * d.y - e.y * d.x;
        pos += c > 0;
        neg += c < 0;
    }
    // A zero product raises neither count, so a point on an edge is inside. It also means a quad
    // collapsed to one point would accept any p, so callers must pass quads with area.
    return pos == 0 || neg == 0;
}

// Two segments cross when the ends of each lie strictly on opposite sides of the other. For
// (0,0)-(2,0) and (1,-1)-(1,1), both products are -2 * 2 = -4, so they cross. Segments that merely
// touch or lie along one line give a zero and do not count here.
bool SegmentsCross(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
    auto side = [](glm::vec2 o, glm::vec2 p, glm::vec2 q) {
        return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x);
    };
    return side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0;
}

// Needs the corners in order around the box, since neighbours are joined as edges. Corner tests in
// both directions catch one box lying wholly inside the other, where no edges cross; the edge test
// catches two bars forming a plus, where no corner is inside.
bool QuadsOverlapByEdges(const Shape2D& s, const Shape2D& t) {
    const auto& p = s.Corners();
    const auto& q = t.Corners();
    for (int i = 0; i < 4; ++i) {
        if (InsideQuad(q, p[i]) || InsideQuad(p, q[i])) return true;
        for (int j = 0; j < 4; ++j) {
            if (SegmentsCross(p[i], p[(i + 1) % 4], q[j], q[(j + 1) % 4])) return true;
        }
    }
    return false;
}

TEST(Shape2D, BoxOverlapAgreesWithEdgeTestOnRandomTransforms) {
    // The fixed seed repeats the same sequence on each run of a build, so the case number printed
    // on failure leads back to the same pair.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-2, 2), angle(0, 360), scale(0.2f, 2), sign(-1, 1);
    auto randomXf = [&] {
        // Sizes and signs are drawn apart: either axis is mirrored about half the time, while its
        // magnitude stays at 0.2 or more and never comes near the zero that would empty the box.
        glm::vec3 s(scale(rng) * (sign(rng) < 0 ? -1 : 1), scale(rng) * (sign(rng) < 0 ? -1 : 1), 1);
        glm::mat4 child = Xf({pos(rng), pos(rng)}, angle(rng), s, sign(rng) < 0);
        // A non-uniformly scaled, turned parent skews the child's box.
        glm::mat4 parent = Xf({0, 0}, angle(rng), {scale(rng), scale(rng), 1});
        // The parent goes on the left, so its scale acts after the child's turn. In the other
        // order the result could not be skewed in the same way.
        return parent * child;
    };
    int overlaps = 0;
    for (int i = 0; i < 2000; ++i) {
        Shape2D a = Shape2D::Box(randomXf(), {1, 1}, {pos(rng) * 0.2f, 0});
        Shape2D b = Shape2D::Box(randomXf(), {0.5f, 1.5f});
        // The edge test gives meaningless answers for collapsed quads, so both boxes must have
        // area before the two methods are compared.
        ASSERT_FALSE(a.IsEmpty());
        ASSERT_FALSE(b.IsEmpty());
        bool expected = QuadsOverlapByEdges(a, b);
        ASSERT_EQ(a.Overlaps(b), expected) << "case " << i;
        overlaps += expected;
    }
    // Both outcomes must be well represented for the comparison to mean anything.
    EXPECT_GT(overlaps, 300);
    EXPECT_LT(overlaps, 1700);
}

}  // namespace
}  // namespace tt
