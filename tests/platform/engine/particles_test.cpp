/*
 * Drives particle emitters through fixed time steps and compares counts, ages, positions and
 * colours with values worked out by hand. An emitter spawns by its rate and spawn type, affectors
 * with a shape decide where particles start, and the parameter modifier then scales speed, size,
 * alpha and colour over each life. Particles spawned by an update keep age zero and stay put until
 * the following one, so many tests need one update to spawn and another to observe motion. The
 * later tests exercise the modifier's curves and gradients without an emitter, and the creation of
 * render resources from queued descriptors.
 */
#include "platform/engine/particles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/engine/render.h"
#include "tests/support/resources.h"
#include "tests/support/world.h"

namespace {

using platform::CpuParticleEmitter;
using platform::LifeType;
using platform::ParticleParam;
using platform::SpawnType;
using platform::TangentMode;
namespace affectors = platform::affectors;

// The world is a member, so it exists before a test body creates its first emitter and outlives
// the emitters held in that body's locals.
struct Emitters : ::testing::Test {
  testsupport::World w;
  // A CPU emitter with its modifier, emitting `rate` a second from its origin.
  std::shared_ptr<CpuParticleEmitter> cpu(float rate = 10.0f, float life = 1.0f) {
    auto e = CpuParticleEmitter::create();
    e->AddParameterModifier();
    e->SetSpawnRate(rate);
    e->SetLifeTime(life);
    return e;
  }
};

TEST_F(Emitters, AnEmitterIsASceneNodeWithItsTransformThenItsRenderComponent) {
  auto e = cpu();
  auto g = platform::GpuParticleEmitter::create();
  ASSERT_EQ(e->node().components().size(), 2u);
  EXPECT_EQ(e->node().components()[0], e->transform());
  EXPECT_EQ(e->node().components()[1], e->render());
  EXPECT_EQ(e->id(), e->node().id());
  EXPECT_NE(e->id(), g->id());
  EXPECT_TRUE(e->isCpu());
  EXPECT_FALSE(g->isCpu());
  // The helper has already added a modifier, so this second call has to hand back that same object
  // and not a fresh one that would drop earlier settings.
  EXPECT_EQ(&e->AddParameterModifier(), e->modifier()) << "one modifier an emitter";
}

TEST_F(Emitters, ContinuousEmittersSpawnAtTheirRateCarryingFractionsAndDieByTheirLife) {
  auto e = cpu(100.0f, 0.45f);
  // A rate of 100 over 0.1 s gives 10 particles, and none of them is aged by the update that
  // spawned it.
  e->Update(0.1);
  EXPECT_EQ(e->liveCount(), 10u);
  for (const auto& p : e->particles()) EXPECT_FLOAT_EQ(p.age, 0.0f);
  // Each of these steps is worth 100 x 0.005 = 0.5 particle. Rounding every update on its own
  // would lose both halves or add two particles.
  e->Update(0.005);
  e->Update(0.005);
  EXPECT_EQ(e->liveCount(), 11u) << "half particles carry over to the next update";
  e->Reset();
  std::vector<std::size_t> counts;
  for (int i = 0; i < 7; ++i) {
    // Ten particles arrive per step. Those of the first step are 0.4 s old after the fifth and
    // reach 0.5 s in the sixth, so from then on ten die as ten are born and the count stays at 50.
    e->Update(0.1);
    counts.push_back(e->liveCount());
  }
  // Ages 0 to 0.4 live; at 0.5 a particle's 0.45 s are over.
  EXPECT_EQ(counts, (std::vector<std::size_t>{10, 20, 30, 40, 50, 50, 50}));
  for (const auto& p : e->particles()) EXPECT_LT(p.age, 0.45f);
  EXPECT_NEAR(e->age(), 0.7, 1e-9);
}

TEST_F(Emitters, LoopingParticlesStartOverAndLiveOnesNeverDie) {
  for (LifeType type : {LifeType::Loop, LifeType::Live}) {
    auto e = cpu(5.0f, 0.3f);
    // For a one-shot the spawn rate is the size of the burst, so a rate of 5 gives 5 particles
    // whatever the length of the step.
    e->SetSpawnType(SpawnType::OneShot);
    e->SetLifeType(type);
    e->AddParameterModifier().SetBaseValue(ParticleParam::LinearVelocity, 1.0f);
    e->Update(0.1);
    ASSERT_EQ(e->liveCount(), 5u);
    // The two steps add up to an age of 0.35 s against a life of 0.3 s. The split matters: the
    // first leaves the particle alive at 0.25 s, and the second carries it over the end.
    e->Update(0.25);
    e->Update(0.1);
    ASSERT_EQ(e->liveCount(), 5u);
    const auto& p = e->particles().front();
    if (type == LifeType::Loop) {
      // A looping particle keeps the excess, 0.35 - 0.3 = 0.05 s, as its new age. Its position
      // still advances by the whole 0.1 s step, so age and distance travelled differ here.
      EXPECT_NEAR(p.age, 0.05f, 1e-5f);
      EXPECT_NEAR(p.position.y, 0.1f, 1e-5f) << "started over from the shape, then moved one update";
    } else {
      EXPECT_NEAR(p.age, 0.35f, 1e-5f);
      EXPECT_NEAR(p.position.y, 0.35f, 1e-5f);
    }
  }
}

TEST_F(Emitters, OneShotsBurstOnceAndLoopingOneShotsOnceALife) {
  auto once = cpu(4.0f, 0.5f);
  once->SetSpawnType(SpawnType::OneShot);
  once->SetLifeType(LifeType::Live);
  auto loop = cpu(4.0f, 0.5f);
  loop->SetSpawnType(SpawnType::OneShotLoop);
  loop->SetLifeType(LifeType::Live);
  std::vector<std::size_t> onceCounts, loopCounts;
  // The looping emitter's age runs 0.25, 0.5, 0.75, 1.0, 1.25, 1.5. Its bursts fall in updates 1,
  // 2, 4 and 6, and since its particles never die the counts only add up.
  for (int i = 0; i < 6; ++i) {
    once->Update(0.25);
    loop->Update(0.25);
    onceCounts.push_back(once->liveCount());
    loopCounts.push_back(loop->liveCount());
  }
  EXPECT_EQ(onceCounts, (std::vector<std::size_t>{4, 4, 4, 4, 4, 4}));
  // A burst at the first update, then one each time the emitter's age passes another life.
  EXPECT_EQ(loopCounts, (std::vector<std::size_t>{4, 8, 8, 12, 12, 16}));
  once->Reset();
  EXPECT_EQ(once->liveCount(), 0u);
  EXPECT_EQ(once->age(), 0.0);
  once->Update(0.25);
  EXPECT_EQ(once->liveCount(), 4u) << "a reset makes the burst due again";
}

TEST_F(Emitters, ParticlesMoveBySpeedAndGravityWithTheMultiplierAppliedAtEveryUpdate) {
  auto e = cpu(1.0f, 10.0f);
  e->SetSpawnType(SpawnType::OneShot);
  auto& m = *e->modifier();
  m.SetBaseValue(ParticleParam::LinearVelocity, 2.0f);
  m.SetGravity({0.0f, -10.0f, 0.0f});
  e->Update(0.1);
  ASSERT_EQ(e->liveCount(), 1u);
  EXPECT_EQ(e->particles()[0].position, glm::vec3(0.0f)) << "no shape: from the origin, upwards";
  e->Update(0.1);
  // Gravity changes the speed before the move: 2 - 10 x 0.1 = 1 unit a second, so the particle
  // rises 0.1. Moving first would give 0.2.
  EXPECT_NEAR(e->particles()[0].position.y, (2.0f - 1.0f) * 0.1f, 1e-6f);
  m.SetMultiplier(ParticleParam::LinearVelocity, 3.0f);
  e->Update(0.1);
  // The multiplier acts on the base speed, 2 x 3 = 6, and not on the fall gathered so far, which
  // is 10 x 0.2 = 2. It also reaches a particle that was already alive when it was set.
  EXPECT_NEAR(e->particles()[0].position.y, 0.1f + (6.0f - 2.0f) * 0.1f, 1e-6f);
  m.ResetMultipliers();
  EXPECT_EQ(m.GetMultiplier(ParticleParam::LinearVelocity), 1.0f);
}

// Without a modifier every particle moves upwards at one unit a second, at full size, white and opaque.
TEST_F(Emitters, WithoutAModifierParticlesMoveAtOneUnitASecond) {
  auto e = CpuParticleEmitter::create();
  e->SetSpawnRate(1.0f);
  e->SetLifeTime(10.0f);
  e->SetSpawnType(SpawnType::OneShot);
  e->Update(0.1);
  ASSERT_EQ(e->liveCount(), 1u);
  // The first update only placed the particle, so the whole height of 0.5 comes from this step.
  e->Update(0.5);
  EXPECT_NEAR(e->particles()[0].position.y, 0.5f, 1e-6f);
  EXPECT_EQ(e->particles()[0].color, glm::vec4(1.0f));
}

TEST_F(Emitters, SizeAlphaAndColourFollowTheModifierOverTheLife) {
  auto e = cpu(1.0f, 1.0f);
  e->SetSpawnType(SpawnType::OneShot);
  e->SetParticleWidth(2.0f);
  e->SetParticleHeight(4.0f);
  auto& m = *e->modifier();
  m.SetBaseValue(ParticleParam::Scale, 0.5f);
  m.SetRandomValue(ParticleParam::Scale, 1.0f);
  // Equal bounds take chance out of the result: (0.5 + 1 x 1) x 2 = 3, so a particle of 2 by 4
  // becomes 6 by 12.
  m.SetRandomBetween(ParticleParam::Scale, 1.0f, 1.0f);  // randomness adds exactly 1
  m.SetMultiplier(ParticleParam::Scale, 2.0f);
  m.AddCurve(ParticleParam::Alpha);
  // A point holds its offset and value, then the left and right tangent values, then the left and
  // right tangent modes. This curve falls from 1 at birth to 0 at the end of the life.
  m.AddCurvePoint(ParticleParam::Alpha, {{0.0f, 1.0f}, 0, 0, TangentMode::Linear, TangentMode::Linear});
  m.AddCurvePoint(ParticleParam::Alpha, {{1.0f, 0.0f}, 0, 0, TangentMode::Linear, TangentMode::Linear});
  m.AddColorGradient();
  m.AddColorPoint(0.0f, {1.0f, 0.0f, 0.0f});
  m.AddColorPoint(1.0f, {0.0f, 0.0f, 1.0f});
  e->Update(0.1);
  // The particle is now 0.25 s into a life of 1 s, so alpha is 0.75 and the colour is a quarter of
  // the way from red to blue.
  e->Update(0.25);
  const auto& p = e->particles()[0];
  EXPECT_EQ(p.size, glm::vec2(2.0f, 4.0f) * 3.0f);
  EXPECT_NEAR(p.color.a, 0.75f, 1e-5f);
  EXPECT_NEAR(p.color.r, 0.75f, 1e-5f);
  EXPECT_NEAR(p.color.b, 0.25f, 1e-5f);
  // A parameter that follows a curve takes its multiplier as well.
  m.SetMultiplier(ParticleParam::Alpha, 0.5f);
  // At half the life the curve gives 0.5, and the multiplier halves that to 0.25.
  e->Update(0.25);
  EXPECT_NEAR(e->particles()[0].color.a, 0.5f * 0.5f, 1e-5f);
}

TEST_F(Emitters, ShapesPlaceParticlesOnThemAndTheLastShapeWins) {
  // One shape under test: how to set it up on an emitter, and a condition that each particle it
  // places must meet.
  struct Case {
    const char* what;
    std::function<void(platform::ParticleEmitter&)> make;
    std::function<bool(const platform::Particle&)> holds;
  };
  // The centre lies off the origin with three different coordinates, so a shape that ignores it or
  // swaps axes fails its condition.
  const glm::vec3 c(1.0f, 2.0f, 3.0f);
  const Case cases[] = {
      {"sphere volume",
       [&](auto& e) {
         auto& s = static_cast<platform::SphereShapeAffector&>(*e.CreateAffector(affectors::kSphere));
         s.SetCenter(c);
         s.SetRadius(2.0f);
       },
       [&](const auto& p) { return glm::length(p.position - c) <= 2.0f + 1e-4f; }},
      {"sphere shell",
       [&](auto& e) {
         auto& s = static_cast<platform::SphereShapeAffector&>(*e.CreateAffector(affectors::kSphere));
         s.SetCenter(c);
         s.SetRadius(2.0f);
         s.SetEmitFromShell(true);
       },
       [&](const auto& p) {
         // On the shell the offset from the centre has length 2, so dividing it by 2 gives the
         // outward unit vector that the direction must match.
         return std::abs(glm::length(p.position - c) - 2.0f) < 1e-4f &&
                glm::length(p.direction - (p.position - c) / 2.0f) < 1e-4f;
       }},
      {"hemisphere",
       [&](auto& e) {
         auto& s = static_cast<platform::HemisphereShapeAffector&>(*e.CreateAffector(affectors::kHemisphere));
         s.SetCenter(c);
         s.SetEmitFromShell(true);
       },
       [&](const auto& p) { return p.position.y >= c.y && std::abs(glm::length(p.position - c) - 1.0f) < 1e-4f; }},
      {"box volume, after a sphere",
       [&](auto& e) {
         // This sphere has to lose to the box created after it. The box is flat, with height 0, so
         // a particle placed in the sphere's volume would almost surely break the test for d.y ==
         // 0.
         e.CreateAffector(affectors::kSphere);
         auto& b = static_cast<platform::BoxShapeAffector&>(*e.CreateAffector(affectors::kBox));
         b.SetCenter(c);
         b.SetWidth(2.0f);
         b.SetHeight(0.0f);
         b.SetDepth(4.0f);
       },
       [&](const auto& p) {
         const glm::vec3 d = p.position - c;
         // Width and depth are full extents around the centre, so the bounds are half of 2 and
         // half of 4.
         return std::abs(d.x) <= 1.0f + 1e-5f && d.y == 0.0f && std::abs(d.z) <= 2.0f + 1e-5f;
       }},
      {"box shell",
       [&](auto& e) {
         auto& b = static_cast<platform::BoxShapeAffector&>(*e.CreateAffector(affectors::kBox));
         b.SetEmitFrom(static_cast<int>(platform::EmitFrom::BaseShell));
       },
       [&](const auto& p) {
         const glm::vec3 d = glm::abs(p.position);
         // No size is set, so the default box reaches 0.5 from the origin on each axis. A largest
         // coordinate of exactly 0.5 means that the point lies on a face and not inside.
         return std::max({d.x, d.y, d.z}) == 0.5f;
       }},
      {"cone base over a quarter arc",
       [&](auto& e) {
         auto& k = static_cast<platform::ConeShapeAffector&>(*e.CreateAffector(affectors::kCone));
         k.SetRadius(1.0f);
         k.SetAngle(30.0f);
         k.SetArcAngle(90.0f);
       },
       [&](const auto& p) {
         // A quarter arc covers the quadrant where x and z are both positive. 0.5236 is 30 degrees
         // in radians, and a direction tilted by at most that much has a y of at least its cosine.
         return p.position.y == 0.0f && p.position.x >= -1e-6f && p.position.z >= -1e-6f &&
                glm::length(p.position) <= 1.0f + 1e-5f && p.direction.y >= std::cos(0.5236f) - 1e-4f;
       }},
      {"cone shell at its own defaults: radius 1, tilt 25 degrees",
       [&](auto& e) {
         auto& k = static_cast<platform::ConeShapeAffector&>(*e.CreateAffector(affectors::kCone));
         k.SetEmitFrom(static_cast<int>(platform::EmitFrom::BaseShell));
       },
       [&](const auto& p) {
         return p.position.y == 0.0f && std::abs(glm::length(p.position) - 1.0f) < 1e-5f &&
                std::abs(p.direction.y - std::cos(glm::radians(25.0f))) < 1e-5f;
       }},
      {"cone volume",
       [&](auto& e) {
         auto& k = static_cast<platform::ConeShapeAffector&>(*e.CreateAffector(affectors::kCone));
         // With radius and angle at zero the cone shrinks to a vertical line, which leaves the
         // length as the one extent to check.
         k.SetRadius(0.0f);
         k.SetAngle(0.0f);
         k.SetLength(3.0f);
         k.SetEmitFrom(static_cast<int>(platform::EmitFrom::Volume));
       },
       [&](const auto& p) { return p.position.x == 0.0f && p.position.y >= 0.0f && p.position.y <= 3.0f; }},
  };
  for (const Case& k : cases) {
    // 200 a second for 0.5 s gives 100 particles, and after a single update they are still exactly
    // where the shape put them.
    auto e = cpu(200.0f);
    k.make(*e);
    e->Update(0.5);
    ASSERT_EQ(e->liveCount(), 100u) << k.what;
    int held = 0;
    // Counting the particles that fit reports a broken shape once, by name, instead of up to a
    // hundred times.
    for (const auto& p : e->particles()) held += k.holds(p) ? 1 : 0;
    EXPECT_EQ(held, 100) << k.what;
  }
  // The volume really is filled, not just the centre.
  auto e = cpu(200.0f);
  static_cast<platform::SphereShapeAffector&>(*e->CreateAffector(affectors::kSphere)).SetRadius(1.0f);
  e->Update(0.5);
  float far = 0.0f;
  for (const auto& p : e->particles()) far = std::max(far, glm::length(p.position));
  // Even if distances were spread evenly from 0 to 1, the chance that none of 100 passes 0.8 would
  // be 0.8^100, about 2e-10.
  EXPECT_GT(far, 0.8f);
}

TEST_F(Emitters, StoppedEmittersSpawnNothingButMoveTheirParticlesAndDisabledOnesStandStill) {
  auto e = cpu(10.0f, 5.0f);
  e->Update(0.5);
  ASSERT_EQ(e->liveCount(), 5u);
  e->Stop();
  // The emitter's own age keeps running while it is stopped, which is why it reads 1.0 further
  // down.
  e->Update(0.5);
  EXPECT_EQ(e->liveCount(), 5u);
  EXPECT_NEAR(e->particles()[0].position.y, 0.5f, 1e-6f);
  e->Disable();
  // Starting does not undo disabling: the next update changes neither the count, the positions nor
  // the age.
  e->Start();
  e->Update(0.5);
  EXPECT_EQ(e->liveCount(), 5u);
  EXPECT_NEAR(e->particles()[0].position.y, 0.5f, 1e-6f);
  EXPECT_NEAR(e->age(), 1.0, 1e-9);
  e->Enable();
  // Zero, negative, NaN and infinite spans are dropped whole. The emitter is started and enabled
  // again by now, so a NaN that got through would stay in its age for good.
  for (double bad : {0.0, -1.0, std::nan(""), HUGE_VAL}) e->Update(bad);
  EXPECT_EQ(e->liveCount(), 5u);
  EXPECT_NEAR(e->age(), 1.0, 1e-9);
}

TEST_F(Emitters, SpawningStopsAtTheParticleCap) {
  auto e = cpu(1e9f);
  e->SetMaxParticles(50);
  // The rate asks for a billion particles in this step, so the cap has to bound the spawning
  // itself and not trim the list afterwards.
  e->Update(1.0);
  EXPECT_EQ(e->liveCount(), 50u);
}

TEST_F(Emitters, EachEmitterDrawsFromItsOwnSeedableGenerator) {
  // Gives the positions after three updates from a given seed, optionally with another emitter
  // updated in between.
  auto run = [&](std::uint32_t seed, CpuParticleEmitter* alsoUpdate) {
    auto e = cpu(100.0f);
    static_cast<platform::SphereShapeAffector&>(*e->CreateAffector(affectors::kSphere)).SetRadius(1.0f);
    e->Seed(seed);
    for (int i = 0; i < 3; ++i) {
      if (alsoUpdate) alsoUpdate->Update(0.1);  // another emitter's draws must not change ours
      e->Update(0.1);
    }
    std::vector<glm::vec3> out;
    for (const auto& p : e->particles()) out.push_back(p.position);
    return out;
  };
  auto other = cpu(1000.0f);
  static_cast<platform::SphereShapeAffector&>(*other->CreateAffector(affectors::kSphere)).SetRadius(1.0f);
  // The other emitter spawns 100 particles before each of our steps. With a shared generator those
  // draws would shift our sequence and the exact comparison would fail.
  EXPECT_EQ(run(7, nullptr), run(7, other.get()));
  EXPECT_NE(run(7, nullptr), run(8, nullptr));
}

TEST_F(Emitters, DifferentEmittersUpdateOnDifferentThreadsAtOnce) {
  auto make = [&] {
    auto e = cpu(2000.0f, 0.5f);
    static_cast<platform::SphereShapeAffector&>(*e->CreateAffector(affectors::kSphere)).SetRadius(1.0f);
    e->modifier()->SetGravity({0, -1, 0});
    e->Seed(3);
    return e;
  };
  // All three have the same seed and settings, so any difference between them must come from
  // running at the same time.
  auto a = make(), b = make(), reference = make();
  std::thread t([&] {
    for (int i = 0; i < 20; ++i) a->Update(0.05);
  });
  for (int i = 0; i < 20; ++i) b->Update(0.05);
  // The particles of the first emitter may be read only after the join, since until then the
  // thread is still changing them.
  t.join();
  // The reference runs alone after both others are done, which makes it the result without any
  // concurrency.
  for (int i = 0; i < 20; ++i) reference->Update(0.05);
  ASSERT_EQ(a->liveCount(), reference->liveCount());
  ASSERT_EQ(b->liveCount(), reference->liveCount());
  for (std::size_t i = 0; i < reference->liveCount(); ++i) {
    EXPECT_EQ(a->particles()[i].position, reference->particles()[i].position);
    EXPECT_EQ(b->particles()[i].position, reference->particles()[i].position);
  }
}

TEST_F(Emitters, GpuEmittersRecordTheirUpdatesAndResets) {
  auto g = platform::GpuParticleEmitter::create();
  g->Update(0.25);
  g->Update(0.5);
  g->Disable();
  g->Update(1.0);
  // The update made while disabled leaves no trace in the calls, the last span or the age. The
  // spans 0.25 and 0.5 are exact in binary, so plain equality works for their sum.
  EXPECT_EQ(g->updateCalls(), 2);
  EXPECT_EQ(g->lastSpan(), 0.5);
  EXPECT_EQ(g->age(), 0.75);
  g->Reset();
  EXPECT_EQ(g->resets(), 1);
  EXPECT_EQ(g->age(), 0.0);
}

TEST_F(Emitters, AffectorsKeepTheirCodeAndKindInCreationOrder) {
  auto e = cpu();
  // Codes 26 and 25 are swapped so that a kind derived from position instead of code would be
  // noticed. Code 7 has no kind of its own checked below, just that the affector exists and keeps
  // its number.
  for (int code : {21, 22, 23, 24, 26, 25, 7}) e->CreateAffector(code);
  ASSERT_EQ(e->affectors().size(), 7u);
  const auto& a = e->affectors();
  EXPECT_NE(dynamic_cast<platform::SheetAnimationAffector*>(a[0].get()), nullptr);
  EXPECT_NE(dynamic_cast<platform::SphereShapeAffector*>(a[1].get()), nullptr);
  EXPECT_NE(dynamic_cast<platform::ConeShapeAffector*>(a[2].get()), nullptr);
  EXPECT_NE(dynamic_cast<platform::BoxShapeAffector*>(a[3].get()), nullptr);
  EXPECT_NE(dynamic_cast<platform::HemisphereShapeAffector*>(a[4].get()), nullptr);
  EXPECT_NE(dynamic_cast<platform::RangedValueAffector*>(a[5].get()), nullptr);
  EXPECT_EQ(a[6]->code(), 7);
  // An arc that was never set reads as empty, which callers can tell apart from an arc of some
  // default size.
  EXPECT_FALSE(static_cast<platform::ConeShapeAffector&>(*a[2]).arcAngle().has_value());
}

// A worker may still hold an emitter when the scene is gone: its identity and update need neither.
TEST(EmitterLifetime, AnEmitterOutlivingItsSceneKeepsItsIdentityAndUpdates) {
  std::shared_ptr<CpuParticleEmitter> kept;
  platform::SceneNode::Id id = 0;
  {
    testsupport::World w;
    kept = CpuParticleEmitter::create();
    id = kept->node().id();
  }
  EXPECT_EQ(kept->id(), id);
  // The world is gone by now, and no rate was set, so this one particle comes from the emitter's
  // defaults.
  kept->Update(0.1);
  EXPECT_EQ(kept->liveCount(), 1u);
}

TEST(ParticleModifier, CurvesInterpolateByTheirTangentsAndKeepTheirPointsInOffsetOrder) {
  platform::ParticleModifier m;
  const auto p = ParticleParam::Scale;
  m.AddCurvePoint(p, {{0.0f, 0.0f}, 0, 0, std::nullopt, std::nullopt});
  EXPECT_EQ(m.GetCurvePointCount(p), 0) << "points need the curve first";
  m.AddCurve(p);
  // The later point is added first, so the checks below fail unless insertion sorts by offset.
  m.AddCurvePoint(p, {{1.0f, 1.0f}, 0, 0, TangentMode::Free, TangentMode::Free});
  m.AddCurvePoint(p, {{0.0f, 0.0f}, 0, 0, TangentMode::Free, TangentMode::Free});
  ASSERT_EQ(m.GetCurvePointCount(p), 2);
  EXPECT_EQ(m.GetCurvePosition(p, 0), glm::vec2(0.0f, 0.0f));
  // With both tangents at zero the value is 3t² - 2t³, which at t = 0.25 is 0.1875 - 0.03125 =
  // 0.15625.
  EXPECT_NEAR(m.Interpolate(p, 0.25f), 0.15625f, 1e-6f) << "flat tangents: the Hermite ease";
  EXPECT_NEAR(m.Interpolate(p, 0.5f), 0.5f, 1e-6f);
  // A segment is shaped by the right tangent of its start and the left tangent of its end, so both
  // have to be linear to get a straight line.
  m.SetCurveRightTangentMode(p, 0, TangentMode::Linear);
  m.SetCurveLeftTangentMode(p, 1, TangentMode::Linear);
  EXPECT_NEAR(m.Interpolate(p, 0.25f), 0.25f, 1e-6f);
  m.SetCurveRightTangentMode(p, 0, TangentMode::Free);
  m.SetCurveRightTangentValue(p, 0, 2.0f);
  // The four Hermite terms at t = 0.25: start value 0, start tangent 2, end value 1, and an end
  // tangent still linear, so equal to the segment's slope of 1. They add up to 0.390625.
  EXPECT_NEAR(m.Interpolate(p, 0.25f), 0.84375f * 0 + 0.140625f * 2.0f + 0.15625f + (-0.046875f) * 1.0f, 1e-6f);
  // Outside the points the curve holds its end values and does not extrapolate.
  EXPECT_EQ(m.Interpolate(p, -1.0f), 0.0f);
  EXPECT_EQ(m.Interpolate(p, 2.0f), 1.0f);
  // Moving a point past its neighbour sorts the list again, so an index held from before may now
  // name a different point. The tangent of 2 travels with the point to index 1.
  m.SetCurvePointOffset(p, 0, 2.0f);
  EXPECT_EQ(m.GetCurvePosition(p, 1), glm::vec2(2.0f, 0.0f)) << "moved behind the other point";
  EXPECT_EQ(m.GetCurveRightTangentValue(p, 1), 2.0f);
  EXPECT_EQ(m.GetCurvePointIndex(p, 2.0f), 1);
  EXPECT_EQ(m.GetCurvePointIndex(p, 0.5f), -1);
  m.RemoveCurvePoint(p, 0);
  EXPECT_EQ(m.GetCurvePointCount(p), 1);
  // Reads beyond the last point give a zero position or an empty mode instead of failing.
  EXPECT_EQ(m.GetCurvePosition(p, 5), glm::vec2(0.0f));
  EXPECT_FALSE(m.GetCurveLeftTangentMode(p, 5).has_value());
  m.RemoveCurve(p);
  EXPECT_FALSE(m.HasCurve(p));
  EXPECT_EQ(m.Interpolate(p, 0.5f), 0.0f);
  EXPECT_EQ(m.GetCurvePointCount(std::nullopt), 0);
}

// Points that do not span 0 to 1: each segment is interpolated over its own offsets, and a tangent
// is a slope per unit of offset, so it counts by the segment's length.
TEST(ParticleModifier, CurvesInterpolateWithinEachSegment) {
  platform::ParticleModifier m;
  const auto p = ParticleParam::Alpha;
  m.AddCurve(p);
  // The segments have different lengths, 0.2 and 0.4. Offset 0.7 is 0.3 / 0.4 = 0.75 of the way
  // down the second, which leaves 0.25.
  for (glm::vec2 at : {glm::vec2(0.2f, 0.0f), glm::vec2(0.4f, 1.0f), glm::vec2(0.8f, 0.0f)})
    m.AddCurvePoint(p, {at, 0, 0, TangentMode::Linear, TangentMode::Linear});
  EXPECT_EQ(m.Interpolate(p, 0.1f), 0.0f);
  EXPECT_NEAR(m.Interpolate(p, 0.3f), 0.5f, 1e-5f);
  EXPECT_NEAR(m.Interpolate(p, 0.6f), 0.5f, 1e-5f);
  EXPECT_NEAR(m.Interpolate(p, 0.7f), 0.25f, 1e-5f);
  EXPECT_EQ(m.Interpolate(p, 0.9f), 0.0f);

  const auto q = ParticleParam::Scale;
  m.AddCurve(q);
  m.AddCurvePoint(q, {{0.5f, 0.0f}, 0, 2.0f, TangentMode::Free, TangentMode::Free});
  m.AddCurvePoint(q, {{1.0f, 0.0f}, 0, 0, TangentMode::Free, TangentMode::Free});
  // Half way: the Hermite weight of the start tangent is 1/8, times the length 0.5 and the slope 2.
  EXPECT_NEAR(m.Interpolate(q, 0.75f), 0.125f, 1e-6f);
}

TEST(ParticleModifier, ColourGradientsInterpolateLinearlyBetweenTheirPoints) {
  platform::ParticleModifier m;
  m.AddColorGradient();
  m.AddColorPoint(1.0f, {0, 0, 1});
  m.AddColorPoint(0.0f, {1, 0, 0});
  m.AddColorPoint(0.5f, {0, 1, 0});
  ASSERT_EQ(m.GetColorPointCount(), 3);
  EXPECT_EQ(m.GetColorOffset(1), 0.5f);
  EXPECT_EQ(m.GetColorPoint(1), glm::vec3(0, 1, 0));
  // Offset 0.25 is half way from red at 0 to green at 0.5, although the points were added out of
  // order.
  EXPECT_EQ(m.InterpolateColor(0.25f), glm::vec3(0.5f, 0.5f, 0.0f));
  EXPECT_EQ(m.InterpolateColor(0.75f), glm::vec3(0.0f, 0.5f, 0.5f));
  EXPECT_EQ(m.InterpolateColor(-1.0f), glm::vec3(1, 0, 0));
  m.RemoveColorPoint(0);
  EXPECT_EQ(m.GetColorPoint(0), glm::vec3(0, 1, 0));
  EXPECT_EQ(m.GetColorPoint(9), glm::vec3(0.0f));
  m.RemoveColorGradient();
  EXPECT_EQ(m.GetColorPointCount(), 0);
  // Without a gradient the colour is white, which leaves a particle untinted, whereas a missing
  // curve reads as 0.
  EXPECT_EQ(m.InterpolateColor(0.3f), glm::vec3(1.0f));
}

TEST(EmitterResource, ACreationWithNothingQueuedRepeatsTheLastOne) {
  testsupport::ResourceWorld w;
  w.writePng("docs:fx/a.png", 1, 1, {255, 255, 255, 255});
  auto e = CpuParticleEmitter::create();
  const std::string material = "#MATERIAL_DEFINE Glow\nRENDER_QUEUE = TRANSPARENT\n#END_DEFINE";
  e->render()->PushMetadata(platform::RenderTextureDescriptor{0, "docs:fx/a.png", {}});
  e->render()->PushMetadata(platform::MaterialTextDescriptor{material});
  // The added "2" turns the closing line into "#END_DEFINE2", so the define never ends, and this
  // one bad text fails the whole creation.
  e->render()->PushMetadata(platform::MaterialTextDescriptor{material + "2"});
  ASSERT_FALSE(e->CreateResource()) << "a text whose define does not end is no material";
  // Everything is queued again because the failed creation used up its queue. Had the earlier
  // entries stayed, the names checked below would include a second "Glow".
  e->render()->PushMetadata(platform::RenderTextureDescriptor{0, "docs:fx/a.png", {}});
  e->render()->PushMetadata(platform::MaterialTextDescriptor{material});
  // Spaces around the define line and a Windows line ending must not get into the name, which is
  // read as "Spark".
  e->render()->PushMetadata(platform::MaterialTextDescriptor{"  #MATERIAL_DEFINE Spark  \r\n#END_DEFINE\n"});
  ASSERT_TRUE(e->CreateResource());
  // Nothing is queued for this call, so it builds from the previous descriptors. It replaces the
  // result and does not add to it: two names remain, not four.
  ASSERT_TRUE(e->CreateResource());
  // The failed attempt counts too, which makes three.
  EXPECT_EQ(e->render()->createCalls(), 3);
  const platform::RenderResource* r = e->render()->resource();
  EXPECT_EQ(r->materialTextNames, (std::vector<std::string>{"Glow", "Spark"}));
  EXPECT_EQ(r->materialTexts[0], material);
  EXPECT_EQ(r->textures.count(0), 1u);
  // No quad was ever queued, so the emitter's resource gets one by itself.
  EXPECT_TRUE(r->quad.has_value());
}

}  // namespace
