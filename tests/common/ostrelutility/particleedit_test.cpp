/*
 * Exercises editing a particle node by code: picking an emitter kind, adding affectors, editing
 * curves, colours and base values, and finally building the render resource. Edits go in through
 * ParticleNode and are read back from the returned affector, the emitter, the modifier or the
 * render object, so the forwarding between them is checked too. An emitter has to be created
 * first, because affectors and modifier values are held by it. The last test follows the full
 * order, with SetUp after the edits.
 */
#include <gtest/gtest.h>

#include "common/ostrelutility/ostrelnode/particlenode.h"
#include "tests/support/particle_world.h"

namespace {

using platform::ParticleParam;
using platform::TangentMode;

// GoogleTest constructs a fresh fixture for each test, so no emitter, curve or affector carries
// over from one test to the next.
class ParticleEditing : public ::testing::Test {
 protected:
  // Creates the CPU emitter on the shared node and returns that node. Call it before taking a
  // reference to the modifier, since there is none to refer to until the emitter exists.
  ParticleNode& cpu() {
    n.CreateEmitter("CPU");
    return n;
  }
  // Declared ahead of the node, so it is constructed first and destroyed last; the node lives
  // entirely within the world's lifetime. Swapping the two members would reverse that.
  testsupport::ParticleWorld w;
  ParticleNode n;
};

TEST_F(ParticleEditing, CreateEmitterMakesACpuEmitterWithItsModifierForAnyTextButGpu) {
  struct Case {
    const char* type;
    bool cpu;
  };
  for (const Case c : {Case{"CPU", true}, Case{"cpu", true}, Case{"", true}, Case{"GPU", false}}) {
    ParticleNode p;
    p.CreateEmitter(c.type);
    // Fatal on failure, because the lines below dereference the emitter.
    ASSERT_NE(p.emitter, nullptr) << c.type;
    EXPECT_EQ(p.emitter->isCpu(), c.cpu) << c.type;
    EXPECT_EQ(p.emittertype, c.cpu ? 1 : 2) << c.type;
    EXPECT_EQ(p.particlemodifier != nullptr, c.cpu) << c.type;
    if (c.cpu) {
      // The node's modifier has to be the very object the emitter holds, not an equal copy;
      // otherwise edits made through the node would never reach the emitter. The downcast is valid
      // only for the CPU cases, hence the branch.
      EXPECT_EQ(p.particlemodifier, static_cast<platform::CpuParticleEmitter&>(*p.emitter).modifier());
    }
    EXPECT_EQ(p.node, &p.emitter->node());
    EXPECT_EQ(p.render->createCalls(), 0) << "no resource yet";
    EXPECT_TRUE(p.emitter->affectors().empty());
  }
}

TEST_F(ParticleEditing, ShapeAddersSetTheirSettingsAndCircleAndHemisphereAreOneKind) {
  cpu();
  auto sphere = n.AddSphereShapeAffector({1, 2, 3}, 4, true);
  EXPECT_EQ(sphere->code(), 22);
  EXPECT_EQ(sphere->center(), glm::vec3(1, 2, 3));
  EXPECT_EQ(sphere->radius(), 4.0f);
  EXPECT_TRUE(sphere->emitFromShell());
  auto hemi = n.AddHemiSphereShapeAffector({1, 1, 1}, 2, true);
  auto circle = n.AddCircleShapeAffector({1, 1, 1}, 2, true);
  // Putting both in one braced list compiles only while the two adders return the same type, so
  // this loop checks the shared kind at compile time as well as through the code 26.
  for (const auto& a : {hemi, circle}) {
    EXPECT_EQ(a->code(), 26);
    EXPECT_EQ(a->center(), glm::vec3(1, 1, 1));
    EXPECT_EQ(a->radius(), 2.0f);
    EXPECT_TRUE(a->emitFromShell());
  }
  // Centre, radius, angle, length, arc angle, mode.
  auto cone = n.AddConeShapeAffector({0, 1, 0}, 0.5f, 30, 2, 90, 3);
  EXPECT_EQ(cone->code(), 23);
  EXPECT_EQ(cone->center(), glm::vec3(0, 1, 0));
  EXPECT_EQ(cone->radius(), 0.5f);
  EXPECT_EQ(cone->angle(), 30.0f);
  EXPECT_EQ(cone->length(), 2.0f);
  EXPECT_EQ(cone->arcAngle(), 90.0f);
  EXPECT_EQ(cone->emitFrom(), 3);
  auto box = n.AddBoxShapeAffector({1, 0, 0}, 2, 3, 4, 1);
  EXPECT_EQ(box->code(), 24);
  EXPECT_EQ(box->size(), glm::vec3(2, 3, 4));
  EXPECT_EQ(box->emitFrom(), 1);
  // Sphere, hemisphere, circle, cone and box make five, kept in the order they were added, so the
  // box is last.
  EXPECT_EQ(n.emitter->affectors().size(), 5u);
  EXPECT_EQ(n.emitter->affectors().back(), box);
}

TEST_F(ParticleEditing, AnimationRowsFramesAndStartFramesNeedTheirModeOrFlagAndBothBounds) {
  cpu();
  struct Case {
    const char* what;
    int mode;
    std::optional<float> minRow, maxRow;
    bool constant;
    std::optional<float> minConst, maxConst, minStart, maxStart;
    // Expected presence of each range. A row needs mode 1 and both row bounds, a constant frame
    // needs the flag and both of its bounds, and a start frame needs just its two bounds.
    bool row, constFrame, start;
  };
  // For "one row bound", the missing maximum drops the row, the false flag drops the constant
  // frame although both its bounds are 3, and 0 to 5 still gives a start frame.
  const Case cases[] = {
      {"all", 1, 1, 2, true, 3, 3, 0, 5, true, true, true},
      {"mode 0: no row", 0, 1, 2, true, 3, 3, 0, 5, false, true, true},
      {"one row bound", 1, 1, std::nullopt, false, 3, 3, 0, 5, false, false, true},
      {"not constant", 1, 1, 2, false, 3, 3, 0, 5, true, false, true},
      {"one constant bound", 1, 1, 2, true, std::nullopt, 3, 0, 5, true, false, true},
      {"one start bound", 1, 1, 2, true, 3, 3, 0, std::nullopt, true, true, false},
  };
  for (const Case& c : cases) {
    // Affectors pile up on the same emitter across the loop; that is harmless here because only
    // the returned one is inspected.
    auto a = n.AddAnimationAffector({4, 2}, 3, c.mode, c.minRow, c.maxRow, c.constant, c.minConst, c.maxConst,
                                    c.minStart, c.maxStart);
    EXPECT_EQ(a->code(), 21);
    EXPECT_EQ(a->tiles(), glm::vec2(4, 2)) << c.what;
    EXPECT_EQ(a->cycles(), 3.0f) << c.what;
    EXPECT_EQ(a->animationMode(), c.mode) << c.what;
    EXPECT_EQ(a->row().has_value(), c.row) << c.what;
    EXPECT_EQ(a->constantFrame().has_value(), c.constFrame) << c.what;
    EXPECT_EQ(a->startFrame().has_value(), c.start) << c.what;
  }
  auto a = n.AddAnimationAffector({1, 1}, 1, 1, 2, 6, false, std::nullopt, std::nullopt, 1, 4);
  // Data type 0 carries a single number in x with the other components zero, so row bounds 2 and 6
  // become (2, 0, 0, 0) and (6, 0, 0, 0).
  EXPECT_EQ(a->row()->dataType, 0);
  EXPECT_EQ(*a->row()->min, glm::vec4(2, 0, 0, 0));
  EXPECT_EQ(*a->row()->max, glm::vec4(6, 0, 0, 0));
  EXPECT_EQ(*a->startFrame()->max, glm::vec4(4, 0, 0, 0));
}

TEST_F(ParticleEditing, GeneralAffectorsTakeTheirRangeUnlessTheDataTypeIsOutsideZeroToThree) {
  cpu();
  auto a = std::dynamic_pointer_cast<platform::RangedValueAffector>(n.AddGeneralAffector(40, 3, {1, 2, 3, 4}, {5, 6, 7, 8}));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->code(), 40);
  EXPECT_EQ(a->value()->dataType, 3);
  EXPECT_EQ(*a->value()->min, glm::vec4(1, 2, 3, 4));
  EXPECT_EQ(*a->value()->max, glm::vec4(5, 6, 7, 8));
  // Type 4 is just past the accepted range: the number itself is still stored, but both bounds
  // stay unset.
  auto b = std::dynamic_pointer_cast<platform::RangedValueAffector>(n.AddGeneralAffector(41, 4, {1, 2, 3, 4}, {5, 6, 7, 8}));
  EXPECT_EQ(b->value()->dataType, 4);
  EXPECT_FALSE(b->value()->min.has_value());
  EXPECT_FALSE(b->value()->max.has_value());
}

TEST_F(ParticleEditing, CurveOperationsPassNamesIndicesAndModesToTheModifier) {
  cpu();
  n.AddCurve("Scale");
  n.AddCurvePoint("Scale", "Linear", 0.5f, "Free", 2.0f, {1.0f, 3.0f});
  // Added second but at offset 0, so it sorts ahead of the point at offset 1. The earlier point
  // therefore moves to index 1, which the reads below rely on.
  n.AddCurvePoint("Scale", "Free", 0.0f, "Linear", 0.0f, {0.0f, 1.0f});
  ASSERT_EQ(n.GetCurvePointCount("Scale"), 2);
  // Reading through the enum as well as the name shows that the text "Scale" was mapped to the
  // right parameter.
  const platform::ParticleModifier& m = *n.particlemodifier;
  EXPECT_EQ(m.GetCurvePointCount(ParticleParam::Scale), 2);
  EXPECT_EQ(n.GetCurvePosition("Scale", 1), glm::vec2(1.0f, 3.0f));
  EXPECT_EQ(n.GetCurveLeftTangentMode("Scale", 1), TangentMode::Linear);
  EXPECT_EQ(n.GetCurveRightTangentMode("Scale", 1), TangentMode::Free);
  EXPECT_EQ(n.GetCurveLeftTangentValue("Scale", 1), 0.5f);
  EXPECT_EQ(n.GetCurveRightTangentValue("Scale", 1), 2.0f);
  n.SetCurveLeftTangentMode("Scale", 1, "Free");
  n.SetCurveRightTangentMode("Scale", 0, "Linear");
  n.SetCurveLeftTangentValue("Scale", 1, -1.0f);
  n.SetCurveRightTangentValue("Scale", 0, 7.0f);
  EXPECT_EQ(m.GetCurveLeftTangentMode(ParticleParam::Scale, 1), TangentMode::Free);
  EXPECT_EQ(m.GetCurveRightTangentMode(ParticleParam::Scale, 0), TangentMode::Linear);
  EXPECT_EQ(m.GetCurveLeftTangentValue(ParticleParam::Scale, 1), -1.0f);
  EXPECT_EQ(m.GetCurveRightTangentValue(ParticleParam::Scale, 0), 7.0f);
  n.SetCurveRightTangentMode("Scale", 0, "Bogus");
  EXPECT_FALSE(n.GetCurveRightTangentMode("Scale", 0).has_value()) << "a name that is no mode is passed on as none";
  n.SetCurvePointValue("Scale", 0, 2.0f);
  EXPECT_EQ(n.Interpolate("Scale", 0.0f), 2.0f);
  EXPECT_EQ(n.GetCurvePointIndex("Scale", 1.0f), 1);
  // Moving the point from 1 to 0.5 keeps it after the one at 0, so its index stays 1. Sampling at
  // 0.75 is then past the last point and holds its value, 3.
  n.SetCurvePointOffset("Scale", 1, 0.5f);
  EXPECT_EQ(n.GetCurvePosition("Scale", 1), glm::vec2(0.5f, 3.0f));
  EXPECT_EQ(n.Interpolate("Scale", 0.75f), 3.0f);
  n.RemoveCurvePoint("Scale", 0);
  EXPECT_EQ(n.GetCurvePointCount("Scale"), 1);
  n.RemoveCurve("Scale");
  EXPECT_EQ(n.GetCurvePointCount("Scale"), 0);
  // Names outside the table select nothing: the modifier holds nothing for them.
  n.AddCurve("Bogus");
  n.AddCurvePoint("Bogus", "Free", 0, "Free", 0, {0, 1});
  EXPECT_EQ(n.GetCurvePointCount("Bogus"), 0);
  EXPECT_EQ(n.GetCurvePointIndex("Bogus", 0), -1);
}

TEST_F(ParticleEditing, ColourBaseRandomAndGravityOperations) {
  cpu();
  const platform::ParticleModifier& m = *n.particlemodifier;
  n.AddColorGradient();
  n.AddColorPoint(1.0f, {0, 0, 1});
  n.AddColorPoint(0.0f, {1, 0, 0});
  ASSERT_EQ(n.GetColorPointCount(), 2);
  EXPECT_EQ(n.GetColorOffset(1), 1.0f);
  EXPECT_EQ(n.GetColorPoint(0), glm::vec3(1, 0, 0));
  // Halfway between red at 0 and blue at 1; 0.5 is exact in binary, so plain equality works.
  EXPECT_EQ(n.InterpolateColor(0.5f), glm::vec3(0.5f, 0.0f, 0.5f));
  n.RemoveColorPoint(0);
  EXPECT_EQ(n.GetColorPoint(0), glm::vec3(0, 0, 1));
  n.RemoveColorGradient();
  EXPECT_EQ(n.GetColorPointCount(), 0);

  n.SetBaseParam("Alpha", 0.25);
  n.SetRandomParam("Alpha", 0.5);
  n.SetRandomBetween("Alpha", -1.0f, 1.0f);
  EXPECT_EQ(m.GetBaseValue(ParticleParam::Alpha), 0.25f);
  EXPECT_EQ(m.GetRandomValue(ParticleParam::Alpha), 0.5f);
  EXPECT_EQ(m.GetRandomBetween(ParticleParam::Alpha), glm::vec2(-1.0f, 1.0f));
  // An empty optional means no change rather than a reset: Alpha keeps 0.25 and 0.5. The two calls
  // after these must not disturb it either.
  n.SetBaseParam("Alpha", std::nullopt);
  n.SetRandomParam("Alpha", std::nullopt);
  n.SetBaseParam("Free", 3.0);
  n.SetRandomParam("Bogus", 3.0);
  EXPECT_EQ(m.GetBaseValue(ParticleParam::Alpha), 0.25f);
  EXPECT_EQ(m.GetRandomValue(ParticleParam::Alpha), 0.5f);
  n.SetGravity({0, -3, 0});
  EXPECT_EQ(m.GetGravity(), glm::vec3(0, -3, 0));
}

// A GPU emitter has no modifier, so edits are dropped and queries fall back to neutral answers: 0
// for counts and interpolation, -1 for an index, and no tangent mode.
TEST_F(ParticleEditing, ModifierOperationsOnAGpuEmitterDoNothing) {
  n.CreateEmitter("GPU");
  n.SetGravity({0, -3, 0});
  n.AddCurve("Scale");
  n.AddCurvePoint("Scale", "Free", 0, "Free", 0, {0, 1});
  n.AddColorGradient();
  n.AddColorPoint(0.5f, {1, 0, 0});
  n.SetBaseParam("Scale", 2.0);
  n.SetParamMultipiler("Scale", 2.0);
  EXPECT_EQ(n.GetCurvePointCount("Scale"), 0);
  EXPECT_EQ(n.GetColorPointCount(), 0);
  EXPECT_EQ(n.Interpolate("Scale", 0.0f), 0.0f);
  EXPECT_EQ(n.GetCurvePointIndex("Scale", 0.0f), -1);
  EXPECT_FALSE(n.GetCurveLeftTangentMode("Scale", 0).has_value());
  EXPECT_NE(n.AddSphereShapeAffector({}, 1, false), nullptr) << "affectors belong to every emitter";
}

TEST_F(ParticleEditing, BuildingFromCodeEndsInSetUpWhichCreatesAndShowsTheEffect) {
  w.pictures({"docs:fx/spark.png"});
  cpu();
  n.AddSphereShapeAffector({0, 0, 0}, 1, false);
  n.SetBaseParam("LinearVelocity", 2.0);
  n.SetSpwanAndLifeType("Continus", "Live");
  n.SetLocalPosition({0, 5, 0});
  n.SetTexture("docs:fx/spark.png");
  n.SetShaderParts({"VS"}, {"FS"}, std::string("{ ONE }"));
  n.SetParameter(7, platform::ParameterValue(1.0f));
  n.SetUp();
  const auto h = testsupport::handed(*n.render);
  ASSERT_EQ(h.size(), 2u);
  // The extra parentheses keep the macro from splitting its arguments at the commas inside the
  // braces.
  EXPECT_EQ(h[0], (testsupport::Handed{"texture", platform::slots::TEXTURE_DIFFUSE, "docs:fx/spark.png"}));
  EXPECT_EQ(h[1].value, ParticleNode::MaterialText({"VS"}, {"FS"}, std::string("{ ONE }")));
  // The alpha text is inserted verbatim on its own line just before the draw mode. The key is
  // matched letter for letter, so its spelling here must equal what MaterialText writes.
  EXPECT_NE(h[1].value.find("ALPAH_MODE = { ONE }\nDRAW_MODE"), std::string::npos);
  ASSERT_NE(n.render->resource(), nullptr);
  EXPECT_TRUE(n.render->resource()->textures.at(0)->settings().mipmap);
  EXPECT_EQ(*n.render->GetParameter(7), platform::ParameterValue(1.0f));
  EXPECT_TRUE(n.render->HasRenderProperty(platform::RenderProperty::Show));
  EXPECT_EQ(n.GetWorldPosition(), glm::vec3(0, 5, 0));
  // Leaving out the third argument selects the default alpha mode. The change is queued as a new
  // descriptor, so the newest entry is the one to read, and std::get throws if that entry is not
  // material text.
  n.SetShaderParts({}, {});
  EXPECT_NE(std::get<platform::MaterialTextDescriptor>(n.render->queuedDescriptors().back()).text.find(
                std::string("ALPAH_MODE = ") + std::string(ParticleNode::kDefaultAlphaMode) + "\n"),
            std::string::npos);
  n.Update(0.5);
  // No call above passes a spawn rate, so the 5 live particles after a step of 0.5 depend on
  // values set outside this test.
  EXPECT_EQ(static_cast<platform::CpuParticleEmitter&>(*n.emitter).liveCount(), 5u);
}

}  // namespace
