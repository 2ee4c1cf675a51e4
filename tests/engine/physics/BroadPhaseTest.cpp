#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/BroadPhase.h"
#include "engine/physics/PairSet.h"

namespace tt {
namespace {

// Every third id is static: two of those are never paired.
bool IsStatic(std::uint32_t id) {
    return id % 3 == 0;
}

std::vector<IdPair> BruteForcePairs(const std::map<std::uint32_t, Aabb2D>& live) {
    std::vector<IdPair> out;
    for (auto i = live.begin(); i != live.end(); ++i) {
        for (auto j = std::next(i); j != live.end(); ++j) {
            if (i->second.Overlaps(j->second) && !(IsStatic(i->first) && IsStatic(j->first)))
                out.push_back({i->first, j->first});
        }
    }
    return out;
}

std::vector<IdPair> ToVector(std::span<const IdPair> pairs) {
    return {pairs.begin(), pairs.end()};
}

// Random scenes changed step by step the ways a game changes them: small moves, jumps, colliders
// switched off and on, a batch added at once. Coordinates sit on a coarse grid so bounds often
// touch exactly, which must count as overlap.
TEST(BroadPhase, FindsTheSamePairsAsBruteForce) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> grid(0, 40), extent(1, 6), nudge(-1, 1), percent(0, 99);
    auto randomBounds = [&] {
        glm::vec2 min(grid(rng) * 0.25f, grid(rng) * 0.25f);
        return Aabb2D{min, min + glm::vec2(extent(rng) * 0.25f, extent(rng) * 0.25f)};
    };

    BroadPhase broad;
    std::map<std::uint32_t, Aabb2D> live;
    std::vector<std::uint32_t> hits;
    for (int step = 0; step < 200; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        if (step % 50 == 0) {
            // A scene being built: many new ids at once, some reused.
            for (std::uint32_t id = 0; id < 120; id += 1 + std::uint32_t(percent(rng) % 3)) {
                live[id] = randomBounds();
                broad.Set(id, live[id], IsStatic(id));
            }
        }
        for (auto it = live.begin(); it != live.end();) {
            int roll = percent(rng);
            if (roll < 3) {
                broad.Remove(it->first);
                it = live.erase(it);
                continue;
            }
            if (roll < 6) {
                it->second = randomBounds();
            } else if (roll < 70) {
                glm::vec2 d(nudge(rng) * 0.25f, nudge(rng) * 0.25f);
                it->second.min += d;
                it->second.max += d;
            }
            broad.Set(it->first, it->second, IsStatic(it->first));
            ++it;
        }
        for (int k = 0; k < 2; ++k) {
            std::uint32_t id = std::uint32_t(percent(rng) + 20);
            if (!live.contains(id)) {
                live[id] = randomBounds();
                broad.Set(id, live[id], IsStatic(id));
            }
        }
        // Removing an unknown id changes nothing.
        broad.Remove(5000);

        ASSERT_EQ(broad.Size(), live.size());
        ASSERT_EQ(ToVector(broad.FindPairs()), BruteForcePairs(live));

        glm::vec2 probe(grid(rng) * 0.25f, grid(rng) * 0.25f);
        hits.clear();
        broad.QueryPoint(probe, hits);
        std::vector<std::uint32_t> expected;
        for (const auto& [id, b] : live) {
            if (b.Contains(probe)) expected.push_back(id);
        }
        ASSERT_EQ(hits, expected);
    }
}

TEST(BroadPhase, RemovedAndClearedIdsAreGoneAndCanComeBack) {
    BroadPhase broad;
    Aabb2D here{{0, 0}, {1, 1}};
    broad.Set(3, here);
    broad.Set(7, here);
    broad.Set(9, here);
    EXPECT_EQ(ToVector(broad.FindPairs()), (std::vector<IdPair>{{3, 7}, {3, 9}, {7, 9}}));

    // Gone and back within one step: a single entry, with the new bounds.
    broad.Remove(7);
    broad.Set(7, {{5, 5}, {6, 6}});
    broad.Remove(9);
    EXPECT_FALSE(broad.Contains(9));
    EXPECT_EQ(broad.Size(), 2u);
    EXPECT_TRUE(broad.FindPairs().empty());

    broad.Clear();
    EXPECT_EQ(broad.Size(), 0u);
    EXPECT_TRUE(broad.FindPairs().empty());
    broad.Set(9, here);
    broad.Set(3, here);
    EXPECT_EQ(ToVector(broad.FindPairs()), (std::vector<IdPair>{{3, 9}}));
}

struct Step {
    std::vector<IdPair> current;
    std::vector<IdPair> began;
    std::vector<IdPair> ended;
};

TEST(PairSet, ReportsBeginContinueEndOverSteps) {
    std::vector<Step> steps = {
        {{}, {}, {}},
        {{{1, 2}}, {{1, 2}}, {}},
        {{{1, 2}, {1, 5}, {2, 3}}, {{1, 5}, {2, 3}}, {}},
        {{{1, 5}, {2, 3}}, {}, {{1, 2}}},
        {{{0, 9}, {2, 3}, {4, 5}}, {{0, 9}, {4, 5}}, {{1, 5}}},
        {{{1, 2}}, {{1, 2}}, {{0, 9}, {2, 3}, {4, 5}}},
        {{}, {}, {{1, 2}}},
    };
    PairSet set;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        set.Update(steps[i].current);
        EXPECT_EQ(ToVector(set.Began()), steps[i].began);
        EXPECT_EQ(ToVector(set.Continued()), steps[i].current);
        EXPECT_EQ(ToVector(set.Ended()), steps[i].ended);
        for (const IdPair& p : steps[i].current) EXPECT_TRUE(set.InContact(p));
        for (const IdPair& p : steps[i].ended) EXPECT_FALSE(set.InContact(p));
    }
}

TEST(PairSet, RemovedIdEndsItsPairsOnceAndCanBeReused) {
    PairSet set;
    set.Update(std::vector<IdPair>{{1, 2}, {2, 3}, {3, 4}});

    EXPECT_EQ(ToVector(set.RemoveId(3)), (std::vector<IdPair>{{2, 3}, {3, 4}}));
    // The last step's reports stay as they were for whoever is still delivering them.
    EXPECT_EQ(set.Continued().size(), 3u);
    EXPECT_FALSE(set.InContact({2, 3}));
    EXPECT_TRUE(set.RemoveId(3).empty());

    // Id 3 now names a new collider that overlaps 4 at once: a new contact, and the old ones are not
    // ended a second time.
    set.Update(std::vector<IdPair>{{1, 2}, {3, 4}});
    EXPECT_EQ(ToVector(set.Began()), (std::vector<IdPair>{{3, 4}}));
    EXPECT_TRUE(set.Ended().empty());

    set.Clear();
    set.Update(std::vector<IdPair>{{1, 2}});
    EXPECT_EQ(ToVector(set.Began()), (std::vector<IdPair>{{1, 2}}));
}

// The pieces as the collider system will chain them: a small circle moves right past a trigger box
// turned 45 degrees. It crosses the box's bounds before and after it touches the box itself, so
// contact must follow the shape, not the bounds.
TEST(PairSet, FollowsShapesMovingThroughTheBroadPhase) {
    const glm::mat4 diamondXf = glm::rotate(glm::mat4(1.0f), glm::radians(45.0f), glm::vec3(0, 0, 1));
    const Shape2D diamond = Shape2D::Box(diamondXf, {1, 1});  // corners at +-0.707 on the axes
    BroadPhase broad;
    PairSet set;
    std::vector<IdPair> touching;
    std::string log;
    for (int step = 0; step <= 16; ++step) {
        // Along y = 0.5: inside the diamond's bounds for x in [-0.807, 0.807], on the diamond only
        // for |x| <= 0.707 - 0.5 + 0.1 * sqrt(2) = 0.348.
        float x = -0.8f + 0.1f * float(step);
        Shape2D dot = Shape2D::Circle(glm::translate(glm::mat4(1.0f), glm::vec3(x, 0.5f, 0)), 0.1f);
        broad.Set(4, diamond.Bounds());
        broad.Set(2, dot.Bounds());
        touching.clear();
        const Shape2D* shapes[] = {nullptr, nullptr, &dot, nullptr, &diamond};
        for (const IdPair& p : broad.FindPairs()) {
            if (shapes[p.a]->Overlaps(*shapes[p.b])) touching.push_back(p);
        }
        set.Update(touching);
        log += set.Began().empty() ? "" : "b";
        log += set.Continued().empty() ? "" : "c";
        log += set.Ended().empty() ? "" : "e";
        log += ".";
    }
    // Steps 5..11 (x from -0.3 to 0.3) touch.
    EXPECT_EQ(log, ".....bc.c.c.c.c.c.c.e.....");
}

}  // namespace
}  // namespace tt
