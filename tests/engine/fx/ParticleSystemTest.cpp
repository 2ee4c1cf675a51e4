/*
 * Checks the particle system by counts, positions and drawn quads after known stretches of
 * simulated time. Each test builds an Effect, which owns a whole runtime with a camera and one
 * emitter, and tunes the emitter through a setup function before it wakes. Time then advances
 * through the harness, and results are read from the particle system or from what the render
 * system would draw. Expected numbers come from rate, lifetime and duration.
 */
#include <gtest/gtest.h>

#include "engine/fx/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "support/Harness.h"

namespace tt {
namespace {

// A scene with a camera and one effect at the origin; `setup` adjusts the effect before it wakes.
struct Effect {
    // The seed goes to the harness, so randomness is fixed per Effect and two with equal seeds can
    // be compared.
    explicit Effect(const std::function<void(ParticleSystem&)>& setup, std::uint64_t seed = 1) : h(seed) {
        rs = &h.runtime.AddSystem<RenderSystem>();
        h.Scene("S", [&](Runtime& rt) {
            rt.CreateObject("Main Camera").AddComponent<Camera>().transform().SetLocalPosition({0, 0, -10});
            object = &rt.CreateObject("Sparkles");
            fx = &object->AddComponent<ParticleSystem>();
            // Must run inside the scene builder: playOnAwake and the burst settings have to be in
            // place before the component wakes.
            setup(*fx);
        });
    }
    int Drawn() const { return int(rs->VisibleQuadsOf(*object).size()); }

    // Owns the runtime and everything in it; the pointers below refer into it and are valid only
    // as long as it lives.
    test::Harness h;
    RenderSystem* rs = nullptr;
    GameObject* object = nullptr;
    ParticleSystem* fx = nullptr;
};

// The count is the smaller of burst and pool: 100 with room for 48 gives 48, and 5 with room for 3
// gives 3.
TEST(ParticleSystem, BurstEmitsItsCountCappedByThePool) {
    const struct {
        int burst;
        int maxParticles;
        int want;
    } cases[] = {{12, 48, 12}, {100, 48, 48}, {5, 3, 3}, {0, 48, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "burst " << c.burst << " max " << c.maxParticles);
        Effect e([&](ParticleSystem& p) {
            p.burstCount = c.burst;
            p.maxParticles = c.maxParticles;
            // No steady emission, so the burst alone accounts for the particles.
            p.rateOverTime = 0;
            p.spreadAngle = 360;
        });
        e.h.Frames(1);
        EXPECT_EQ(e.fx->particleCount(), c.want);
        EXPECT_EQ(e.Drawn(), c.want);
        e.h.Frames(5);  // a single cycle's burst, no rate: nothing more
        EXPECT_EQ(e.fx->particleCount(), c.want);
    }
}

TEST(ParticleSystem, EndsWhenTheLastParticleDies) {
    Effect e([](ParticleSystem& p) {
        p.loop = false;
        p.duration = 0.5f;
        p.burstCount = 6;
        p.rateOverTime = 0;
        p.startLifetime = 1;
    });
    e.h.Frames(1);
    EXPECT_TRUE(e.fx->isPlaying());
    // About 0.62 s in: past the 0.5 s duration, but short of the 1 s lifetime of particles born at
    // the start.
    e.h.Seconds(0.6);
    EXPECT_FALSE(e.fx->isEmitting());
    EXPECT_TRUE(e.fx->isPlaying());  // stopped emitting, particles still alive
    EXPECT_EQ(e.Drawn(), 6);
    // Now about 1.07 s in, so the burst has outlived its lifetime and playing ends with it.
    e.h.Seconds(0.45);
    EXPECT_FALSE(e.fx->isPlaying());
    EXPECT_EQ(e.fx->particleCount(), 0);
    EXPECT_EQ(e.Drawn(), 0);
}

// Emitting and playing are separate states: Stop ends the first at once, while the second lasts
// until the last particle dies.
TEST(ParticleSystem, StopLetsLivingParticlesFinishAndPlayStartsAgain) {
    Effect e([](ParticleSystem& p) {
        p.playOnAwake = false;
        p.rateOverTime = 30;
        p.startLifetime = 0.5f;
    });
    e.h.Frames(10);
    EXPECT_FALSE(e.fx->isPlaying());
    e.fx->Play();
    e.h.Seconds(1);
    // 30 per second living 0.5 s each gives 15 alive; one either way allows for frame boundaries.
    EXPECT_NEAR(e.fx->particleCount(), 15, 1);  // rate x lifetime, steady
    e.fx->Stop();
    e.h.Frames(1);
    EXPECT_TRUE(e.fx->isPlaying());
    // No particle lives longer than 0.5 s, so even one born just before Stop is gone by now.
    e.h.Seconds(0.5);
    EXPECT_FALSE(e.fx->isPlaying());
    e.fx->CallByName("Play");
    // Three frames are 0.05 s, enough for 1.5 particles at this rate, so at least one has
    // appeared.
    e.h.Frames(3);
    EXPECT_TRUE(e.fx->isEmitting());
    EXPECT_GT(e.fx->particleCount(), 0);
}

TEST(ParticleSystem, LoopBurstsEveryCycle) {
    Effect e([](ParticleSystem& p) {
        p.duration = 0.25f;
        p.burstCount = 4;
        p.rateOverTime = 0;
        // Longer than the test, so no particle dies and the count is the sum of all bursts: 5
        // cycles of 4.
        p.startLifetime = 10;
    });
    e.h.Seconds(1.01);  // cycles start at 0, 0.25, 0.5, 0.75 and 1.0
    EXPECT_EQ(e.fx->particleCount(), 20);
}

TEST(ParticleSystem, StartColourChangesOnlyTheNextParticles) {
    Effect e([](ParticleSystem& p) {
        p.rateOverTime = 20;
        // Outlives the whole second tested, so no early particle drops out and shifts the indices
        // compared below.
        p.startLifetime = 5;
    });
    e.h.Seconds(0.5);
    const int before = e.fx->particleCount();
    ASSERT_GT(before, 0);
    e.fx->startColor = {1, 0, 0, 1};
    EXPECT_EQ(e.fx->startColor, glm::vec4(1, 0, 0, 1));
    e.h.Seconds(0.5);
    auto quads = e.rs->VisibleQuadsOf(*e.object);
    ASSERT_GT(int(quads.size()), before);
    // Quads come in order of emission: the first `before` keep the white they were born with, and
    // the later ones are red. Red is 1 in both colours, so green tells them apart.
    for (int i = 0; i < int(quads.size()); ++i) {
        EXPECT_NEAR(quads[i].color.r, 1, 1e-5f) << "particle " << i;
        EXPECT_NEAR(quads[i].color.g, i < before ? 1 : 0, 1e-5f) << "particle " << i;
    }
}

TEST(ParticleSystem, LivesInWorldSpaceUnderGravityAndFadesOverLife) {
    Effect e([](ParticleSystem& p) {
        p.burstCount = 1;
        p.rateOverTime = 0;
        p.loop = false;
        // Without a starting speed, gravity alone moves the particle.
        p.startSpeed = 0;
        p.startLifetime = 1;
        p.startSize = 0.5f;
        p.gravity = {0, -2};
        p.sizeOverLife = {1, 0};
        p.colorOverLifeEnd = {1, 1, 1, 0};
    });
    e.h.Frames(1);
    e.object->transform().SetLocalPosition({2, 0, 0});  // the emitter moves; its particle stays
    e.h.Seconds(0.5);
    ASSERT_EQ(e.fx->particleCount(), 1);
    const auto& p = e.fx->particles()[0];
    EXPECT_NEAR(p.position.x, 0, 1e-5f);
    // With g = 2 and t = 0.5 the fall is 2 * 0.25 / 2 = 0.25.
    EXPECT_NEAR(p.position.y, -0.25f, 0.02f);  // about g t^2 / 2, stepped by frames
    auto quads = e.rs->VisibleQuadsOf(*e.object);
    ASSERT_EQ(quads.size(), 1u);
    // Alpha runs from 1 to 0 over a 1 s life, so it is near 0.5 halfway through.
    EXPECT_NEAR(quads[0].color.a, 0.5f, 0.02f);
    EXPECT_NEAR(quads[0].corners[1].x - quads[0].corners[0].x, 0.25f * 128, 1.5f);  // half its size left
    EXPECT_NE(quads[0].picture, nullptr);                                           // the builtin soft dot
}

TEST(ParticleSystem, SameSeedSameEffectAndDeactivationClearsIt) {
    auto setup = [](ParticleSystem& p) {
        p.rateOverTime = 25;
        p.burstCount = 8;
        p.spreadAngle = 120;
        p.emitRadius = 0.3f;
        p.gravity = {0, -3};
    };
    Effect a(setup, 42), b(setup, 42), other(setup, 43);
    for (Effect* e : {&a, &b, &other}) e->h.Seconds(0.75);
    // The counts must match before particles are compared index by index.
    ASSERT_EQ(a.fx->particleCount(), b.fx->particleCount());
    // More than the burst of 8, so steadily emitted particles are compared too.
    ASSERT_GT(a.fx->particleCount(), 8);
    bool differs = false;
    for (int i = 0; i < a.fx->particleCount(); ++i) {
        // Compared exactly, without a tolerance: the same seed and the same frames must repeat the
        // same arithmetic.
        EXPECT_EQ(a.fx->particles()[i].position, b.fx->particles()[i].position) << "particle " << i;
        EXPECT_EQ(a.fx->particles()[i].velocity, b.fx->particles()[i].velocity) << "particle " << i;
        // The other seed may yield fewer particles, so the index is checked first. One differing
        // position is enough.
        if (i < other.fx->particleCount() &&
            other.fx->particles()[i].position != a.fx->particles()[i].position)
            differs = true;
    }
    EXPECT_TRUE(differs);

    a.object->SetActive(false);
    a.h.Frames(1);
    EXPECT_FALSE(a.fx->isPlaying());
    EXPECT_EQ(a.Drawn(), 0);
    a.object->SetActive(true);  // plays on awake again, from a fresh cycle
    a.h.Frames(1);
    // The restart repeats the burst of 8 within its first frame.
    EXPECT_GE(a.fx->particleCount(), 8);
}

// The effect has order 2. The card is drawn before it with order 1 and after it with order 3, so a
// change at run time must take effect by the next frame.
TEST(ParticleSystem, SortsWithSpritesByItsOrder) {
    Effect e([](ParticleSystem& p) {
        p.burstCount = 3;
        p.rateOverTime = 0;
        p.sortingOrder = 2;
    });
    GameObject& card = e.h.runtime.CreateObject("Card");
    auto sprite = std::make_shared<Sprite>();
    sprite->rect = {0, 0, 100, 100};
    card.AddComponent<SpriteRenderer>(sprite).sortingOrder = 1;
    e.h.Frames(1);
    EXPECT_LT(e.rs->DrawOrderOf(card), e.rs->DrawOrderOf(*e.object));
    card.GetComponent<SpriteRenderer>()->sortingOrder = 3;
    e.h.Frames(1);
    EXPECT_GT(e.rs->DrawOrderOf(card), e.rs->DrawOrderOf(*e.object));
}

}  // namespace
}  // namespace tt
