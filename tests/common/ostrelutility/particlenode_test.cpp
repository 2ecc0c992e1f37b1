/*
 * Loads particle configurations from JSON into a ParticleNode and compares what comes out with
 * exact expectations: the emitter, its affectors, the textures and material texts handed to the
 * renderer, and the warnings logged. A test usually writes a file into a simulated world, calls
 * CreateResource, and then reads the node's public fields and the engine's own records. CPU
 * configurations send pass parameters to a particle modifier, while GPU ones turn them into
 * uniforms that wait in a list until the render resource is made. Further tests drive the node by
 * hand, through updates, hiding and repeated SetUp calls, and check that a node without an emitter
 * takes the same calls without effect.
 */
#include "common/ostrelutility/ostrelnode/particlenode.h"

#include <gtest/gtest.h>

#include "common/ostrelutility/ostrelnode/quadnode.h"
#include "platform/engine/material.h"
#include "platform/engine/script_state.h"
#include "tests/support/log_messages.h"
#include "tests/support/particle_world.h"

namespace {

using platform::ParticleParam;
using platform::RenderProperty;
using testsupport::Handed;

// Pass 1 of the configuration below, as the engine must be handed it.
const std::string kPassOneMaterial = R"(#include "comm:documents/material/shaders/billboardtransform.shader"
#include "comm:documents/material/shaders/emittersoftinout.shader"
#include "comm:documents/material/shaders/emitteroutputs.shader"
#include "comm:documents/material/shaders/emitterspeed.shader"
#include "comm:documents/material/shaders/emitterstretch.shader"
#include "comm:documents/material/shaders/emittersize.shader"
#include "comm:documents/material/shaders/emitterage.shader"
#include "comm:documents/material/shaders/emittercolor.shader"
#include "comm:documents/material/shaders/transform.shader"
#include "comm:documents/material/shaders/emitteruv.shader"
#include "comm:documents/material/shaders/sampling.shader"
#include "comm:documents/material/shaders/outputs.shader"
#include "comm:documents/material/shaders/emitter_stretch.shader"
#include "comm:documents/material/shaders/emittervertex_cpu.shader"
#include "comm:documents/material/shaders/emitterfragmet_cpu.shader"
#include "comm:documents/material/shaders/outputs.shader"
#LIGHTING_AMBIENT_FORWARD_SINGLE SimpleParticle
#LIGHTING_DIRECTION_FORWARD_SINGLE SimpleParticle
#LIGHTING_POINT_FORWARD_SINGLE SimpleParticle
#LIGHTING_SPOT_FORWARD_SINGLE SimpleParticle
#MATERIAL_DEFINE SimpleParticle
RENDER_QUEUE = TRANSPARENT
COLOR_MASK = COLOR_RGBA
ALPAH_MODE = { ALPAH_BLEND, SRC_ALPHA, ONE_MINUS_SRC_ALPHA , SRC_ALPHA, ONE }
DRAW_MODE = { CULL_FACE_OFF, DEPTH_MASK_OFF, DEPTH_TEST_ON, DEPTH_FUNCTION_LESS }
STENCIL_MODE = {STENCIL_OFF}
VERTEX_SHADER = {
"VS_A",
"VS_B",
}
FRAGMENT_SHADER = {
"FS_A",
}
#END_DEFINE)";

// Every affector kind, two textures and two passes; the Scale entry comes before the Color entry, so
// a gravity taken from under "Color" would be the one left.
const char* kCpuConfig = R"({
  "Type": "CPU", "SpwanType": "OneShot", "LifeType": "Loop", "ParticleWidth": 2, "ParticleHeight": 3,
  "Data": {
    "Pass": [
      {"Type": "Normal", "TextureIndex": [1, 0, 3], "InputPass": [],
       "Parameters": [
         {"Name": "Scale", "Data": [
           {"Type": "Gravity", "Value": [0, -9.5, 0]}, {"Type": "Base", "Value": 2}, {"Type": "Random", "Value": 0.5},
           {"Type": "Curve", "Value": [{"Point": [0.25, 1], "Left_tangent": 0.5, "Left_mode": "Free",
                                        "Right_tangent": -1, "Right_mode": "Linear"}]},
           {"Type": "Gradient", "Value": [{"Offset": 0.1, "Value": [0, 1, 0]}]}]},
         {"Name": "Color", "Data": [
           {"Type": "Gradient", "Value": [{"Offset": 0.5, "Value": [1, 0, 0]}]},
           {"Type": "Base", "Value": 9}, {"Type": "Gravity", "Value": [0, 5, 0]}]}],
       "VertexShaderParts": ["VS_A", "VS_B"], "FragmentShaderParts": ["FS_A"]},
      {"Type": "Add", "TextureIndex": [2], "Parameters": [{"Name": "Alpha", "Data": [{"Type": "Base", "Value": 0.5}]}],
       "VertexShaderParts": ["VS_C"], "FragmentShaderParts": ["FS_B", "FS_C"]}],
    "Transform": {"LocalPosition": {"x": 1, "y": 2, "z": 3}, "LocalScale": {"x": 2, "y": 2, "z": 2},
                  "LocalRotation": {"x": 0, "y": 0, "z": 0.6, "w": 0.8}},
    "Textures": [{"Path": "a.png", "Slot": 0}, {"Path": "b.png", "Slot": 8}],
    "Affector": [
      {"Affect": 22, "Center": [1, 2, 3], "Radius": 4, "EmitterFromShell": true},
      {"Affect": 26, "Center": [0, 1, 0], "Radius": 2, "EmitterFromShell": true},
      {"Affect": 23, "Center": [0, 0, 1], "Radius": 0.5, "Length": 2, "Angle": 15, "EmitterFrom": 2},
      {"Affect": 24, "Center": [1, 1, 1], "Width": 1, "Height": 2, "Depth": 3, "EmitterFrom": 1},
      {"Affect": 21, "Tiles": [4, 2], "Cycles": 3, "AnimationMode": 1,
       "Row": {"DataType": 0, "Min": {"n": 1}, "Max": {"n": 2}},
       "IsConstantFrame": false, "ConstantFrame": {"DataType": 0, "Min": {"n": 5}, "Max": {"n": 5}},
       "StartFrame": {"DataType": 0, "Min": {"n": 0}, "Max": {"n": 3}}},
      {"Affect": 30, "DataType": 2, "Min": {"x": 1, "y": 2, "z": 3}, "Max": {"x": 4, "y": 5, "z": 6}},
      {"Affect": 31, "DataType": 1, "Constant": true, "Value": [7, 8, 9]},
      {"Affect": 32, "DataType": 0, "Min": {"n": 1}, "Max": {"n": 2}},
      {"Affect": 33, "DataType": 5, "Min": {"n": 1}, "Max": {"n": 2}}]
  }
})";

// GoogleTest builds a new fixture for each test, so the world, its files, its log and its slot
// registrations start afresh and no test depends on another having run. Within one test they are
// shared: two nodes loaded there register into the same material system, and their warnings pile
// up in the same log.
class Particles : public ::testing::Test {
 protected:
  // The two pictures lie in docs:fx because texture paths are resolved against the folder of the
  // configuration. A file such as docs:fx/fire.json can therefore say just "a.png".
  Particles() { w.pictures({"docs:fx/a.png", "docs:fx/b.png"}); }
  platform::MaterialSystem& materials() { return w.engine().get<platform::MaterialSystem>(); }
  // The lookup result is dereferenced unchecked, so the name must be registered by then: load the
  // module, or the configuration that declares the uniform, before calling this.
  platform::ParameterSlot slot(const char* name) { return *materials().findParameterSlot(name); }
  // The cast is to a reference, so an affector of another kind throws std::bad_cast, and at()
  // throws on an index past the end. Either one fails the test instead of letting it read the
  // wrong object. The node must already have an emitter.
  template <class T>
  const T& affector(const ParticleNode& n, std::size_t i) {
    return dynamic_cast<const T&>(*n.emitter->affectors().at(i));
  }
  // Cuts the stamp of fixed length off each line so that whole messages can be compared. The
  // result covers everything logged since the log was last cleared, so a test that loads several
  // files has to remember the earlier count or clear the log between them.
  std::vector<std::string> warnings() {
    std::vector<std::string> out;
    for (const auto& l : w.log().lines())
      if (l.level == platform::LogLevel::Warning) out.push_back(l.text.substr(testsupport::kStampLength));
    return out;
  }
  testsupport::ParticleWorld w;
};

// Two nodes are made on purpose: if registration belonged to a node and not to the module, the
// list would hold sixteen entries. Comparing whole vectors also fixes the order and the kind of
// each slot, not just its presence.
TEST_F(Particles, LoadingTheModuleRegistersItsEightSlotsOnceInOrder) {
  ParticleNode a, b;
  using K = platform::SlotKind;
  const std::vector<std::pair<K, std::string>> expected{
      {K::Internal, "COLOR_ALPHA"},   {K::Internal, "EMITTER_AGE"},    {K::Internal, "PARTICLE_COLOR"},
      {K::Internal, "PARTICLE_OFFEET"}, {K::Internal, "PARTICLE_SPEED"}, {K::Internal, "PARTICLE_STRETCH"},
      {K::Uniform, "PARTICLE_GLOBAL_OFFSET"}, {K::Uniform, "PARTICLE_GLOBAL_SCALE"}};
  EXPECT_EQ(materials().parameterRegistrations(), expected);
  // The handle kept by the module must be the one the engine finds by name, or values set through
  // the node would land in a different slot.
  EXPECT_EQ(loadParticleNode().PARTICLE_GLOBAL_SCALE, slot("PARTICLE_GLOBAL_SCALE"));
}

// Walks through the node's calls before any emitter exists. Whatever needs the emitter returns
// without effect, and a caller cannot tell from the call itself that nothing happened. Values
// meant for later are the exception: they are stored in the node and applied once a resource is
// made.
TEST_F(Particles, ANewNodeHasNoEmitterAndDoesNothingButKeepItsGlobalValuesAndHeldBackParameters) {
  ParticleNode n;
  QuadNode other;
  EXPECT_EQ(n.node, nullptr);
  EXPECT_EQ(n.render, nullptr);
  EXPECT_TRUE(n.isshow);
  n.SetShow(false);
  // The flag changes only together with a real renderer, so hiding a node too early is forgotten,
  // not remembered for later.
  EXPECT_TRUE(n.isshow);
  n.SetLocalPosition({1, 2, 3});
  EXPECT_EQ(n.GetLocalPosition(), glm::vec3(0.0f));
  // Tried in both directions, since either the parent or the child may be the side without an
  // engine node. The quad has one, and its child list must stay empty.
  n.AttachNode(other);
  other.AttachNode(n);
  EXPECT_TRUE(other.node->children().empty());
  n.DetachNode(other);
  other.DetachNode(n);
  n.Update(1.0);
  n.AsyncUpdate();
  n.Start();
  n.Reset();
  n.SetParamMultipiler("Scale", 2.0);
  n.SetSpwanAndLifeType("OneShot", "Loop");
  n.ParseAffector(nlohmann::json{{"Affect", 22}});
  n.SetTexture("docs:fx/a.png");
  n.SetShaderParts({"VS"}, {"FS"});
  n.SetUp();
  n.SetGlobalOffset({1, 2, 3});
  n.SetParameter(7, platform::ParameterValue(1.0f));
  EXPECT_EQ(n.globaloffset, glm::vec3(1, 2, 3));
  // One entry, not two: the global offset lives in its own field, and only the value given to
  // SetParameter joins the held-back list.
  EXPECT_EQ(n.parameters.size(), 1u);
  EXPECT_EQ(n.emitter, nullptr);
  EXPECT_EQ(n.AddSphereShapeAffector({}, 1, false), nullptr);
}

// Uses the large configuration above with every kind of entry at once. Later checks pick
// affectors, textures and materials by their position, so adding or moving an entry in that text
// means renumbering them here.
TEST_F(Particles, ACpuConfigurationBuildsTheEmitterItsAffectorsTexturesAndOneMaterialAPass) {
  w.writeFile("docs:fx/fire.json", kCpuConfig);
  ParticleNode n;
  ASSERT_TRUE(n.CreateResource("docs:fx/fire.json"));
  ASSERT_NE(n.emitter, nullptr);
  // The emitter type is a plain number: 1 for "CPU" here and 2 for "GPU" in the test further down.
  // It has no value at all when the configuration is refused.
  EXPECT_EQ(n.emittertype, 1);
  EXPECT_EQ(n.node, &n.emitter->node());
  EXPECT_EQ(n.render, n.emitter->render());
  EXPECT_EQ(n.trans, n.emitter->transform());
  const platform::ParticleEmitter& e = *n.emitter;
  EXPECT_EQ(e.spawnType(), platform::SpawnType::OneShot);
  EXPECT_EQ(e.lifeType(), platform::LifeType::Loop);
  EXPECT_EQ(e.particleSize(), glm::vec2(2, 3));
  EXPECT_EQ(n.GetLocalPosition(), glm::vec3(1, 2, 3));
  EXPECT_EQ(n.GetLocalScale(), glm::vec3(2, 2, 2));
  // The glm constructor takes w first, while the configuration names its components. So w = 0.8
  // and z = 0.6 become (0.8, 0, 0, 0.6), which is already of unit length: 0.64 + 0.36 = 1.
  EXPECT_EQ(n.GetLocalRotation(), glm::quat(0.8f, 0.0f, 0.0f, 0.6f));

  std::vector<int> codes;
  for (const auto& a : e.affectors()) codes.push_back(a->code());
  // Affectors keep the order of the file, not the order of their codes: 21 stands fifth, after 24.
  // The index passed to affector() below is the place in this list.
  EXPECT_EQ(codes, (std::vector<int>{22, 26, 23, 24, 21, 30, 31, 32, 33}));
  const auto& sphere = affector<platform::SphereShapeAffector>(n, 0);
  EXPECT_EQ(sphere.center(), glm::vec3(1, 2, 3));
  EXPECT_EQ(sphere.radius(), 4.0f);
  EXPECT_TRUE(sphere.emitFromShell());
  const auto& hemi = affector<platform::HemisphereShapeAffector>(n, 1);
  EXPECT_EQ(hemi.center(), glm::vec3(0, 1, 0));
  EXPECT_EQ(hemi.radius(), 2.0f);
  EXPECT_TRUE(hemi.emitFromShell());
  const auto& cone = affector<platform::ConeShapeAffector>(n, 2);
  EXPECT_EQ(cone.center(), glm::vec3(0, 0, 1));
  EXPECT_EQ(cone.radius(), 0.5f);
  EXPECT_EQ(cone.length(), 2.0f);
  EXPECT_EQ(cone.angle(), 15.0f);
  EXPECT_EQ(cone.emitFrom(), 2);
  EXPECT_FALSE(cone.arcAngle().has_value()) << "a configuration sets no arc angle";
  const auto& box = affector<platform::BoxShapeAffector>(n, 3);
  EXPECT_EQ(box.center(), glm::vec3(1, 1, 1));
  EXPECT_EQ(box.size(), glm::vec3(1, 2, 3));
  EXPECT_EQ(box.emitFrom(), 1);
  const auto& sheet = affector<platform::SheetAnimationAffector>(n, 4);
  EXPECT_EQ(sheet.tiles(), glm::vec2(4, 2));
  EXPECT_EQ(sheet.cycles(), 3.0f);
  EXPECT_EQ(sheet.animationMode(), 1);
  ASSERT_TRUE(sheet.row().has_value());
  EXPECT_EQ(sheet.row()->min->x, 1.0f);
  EXPECT_EQ(sheet.row()->max->x, 2.0f);
  // ConstantFrame is present in the file with the value 5, but IsConstantFrame is false, so it is
  // left out and StartFrame is used.
  EXPECT_FALSE(sheet.constantFrame().has_value());
  ASSERT_TRUE(sheet.startFrame().has_value());
  EXPECT_EQ(sheet.startFrame()->max->x, 3.0f);
  // DataType sets how many components are filled: 0 gives one, 1 gives two and 2 gives three. The
  // bounds are held as a vec4 in every case, with the unused components at zero, so type 2 with 1,
  // 2, 3 reads (1, 2, 3, 0).
  const auto& r3 = *affector<platform::RangedValueAffector>(n, 5).value();
  EXPECT_EQ(r3.dataType, 2);
  EXPECT_EQ(*r3.min, glm::vec4(1, 2, 3, 0));
  EXPECT_EQ(*r3.max, glm::vec4(4, 5, 6, 0));
  const auto& constant = *affector<platform::RangedValueAffector>(n, 6).value();
  // A constant is stored as a range whose two ends are equal. Type 1 takes two numbers, so the 9
  // in [7, 8, 9] is dropped: extra numbers are accepted, while too few would be refused.
  EXPECT_EQ(*constant.min, glm::vec4(7, 8, 0, 0));
  EXPECT_EQ(*constant.max, glm::vec4(7, 8, 0, 0));
  const auto& one = *affector<platform::RangedValueAffector>(n, 7).value();
  EXPECT_EQ(*one.min, glm::vec4(1, 0, 0, 0));
  EXPECT_EQ(*one.max, glm::vec4(2, 0, 0, 0));
  // An unknown DataType still yields an affector and a value that records the 5, but neither bound
  // is filled. Code reading a range has to test min and max themselves, not just the value around
  // them.
  const auto& outside = *affector<platform::RangedValueAffector>(n, 8).value();
  EXPECT_EQ(outside.dataType, 5);
  EXPECT_FALSE(outside.min.has_value());
  EXPECT_FALSE(outside.max.has_value());

  // Positions 0 and 3 name no texture; each pass's textures come before its material.
  const auto h = testsupport::handed(*n.render);
  // Texture, material, texture, material. TextureIndex counts from 1, so [1, 0, 3] with two
  // textures listed gives only a.png, and the second pass's [2] gives b.png. Slot 8 of the file is
  // the glossiness slot.
  ASSERT_EQ(h.size(), 4u);
  EXPECT_EQ(h[0], (Handed{"texture", platform::slots::TEXTURE_DIFFUSE, "docs:fx/a.png"}));
  EXPECT_EQ(h[1].value, kPassOneMaterial);
  EXPECT_EQ(h[2], (Handed{"texture", platform::slots::TEXTURE_GLOSSINESS, "docs:fx/b.png"}));
  EXPECT_NE(h[3].value.find("VERTEX_SHADER = {\n\"VS_C\",\n}\nFRAGMENT_SHADER = {\n\"FS_B\",\n\"FS_C\",\n}\n#END_DEFINE"),
            std::string::npos);
  const platform::RenderResource* res = n.render->resource();
  ASSERT_NE(res, nullptr);
  EXPECT_EQ(res->materialTexts.size(), 2u);
  // The file gives only a path and a slot for a texture, so mipmaps, filters, clamping and usage
  // are what loading applies by itself.
  const platform::TextureSettings& ts = res->textures.at(platform::slots::TEXTURE_GLOSSINESS)->settings();
  EXPECT_TRUE(ts.mipmap);
  EXPECT_EQ(ts.minFilter, platform::TextureFilter::LinearMipmapLinear);
  EXPECT_EQ(ts.magFilter, platform::TextureFilter::Linear);
  EXPECT_EQ(ts.wrapS, platform::TextureWrap::ClampToEdge);
  EXPECT_EQ(ts.wrapT, platform::TextureWrap::ClampToEdge);
  EXPECT_EQ(ts.usage, platform::TextureUsage::Static);

  const platform::ParticleModifier& m = *n.particlemodifier;
  EXPECT_EQ(m.GetColorPointCount(), 1) << "a gradient under Scale is ignored";
  EXPECT_EQ(m.GetColorOffset(0), 0.5f);
  EXPECT_EQ(m.GetColorPoint(0), glm::vec3(1, 0, 0));
  EXPECT_EQ(m.GetBaseValue(ParticleParam::Color), 0.0f) << "under Color only gradients act";
  EXPECT_EQ(m.GetGravity(), glm::vec3(0, -9.5f, 0)) << "gravity from under Scale, not from under Color";
  EXPECT_EQ(m.GetBaseValue(ParticleParam::Scale), 2.0f);
  EXPECT_EQ(m.GetRandomValue(ParticleParam::Scale), 0.5f);
  EXPECT_EQ(m.GetBaseValue(ParticleParam::Alpha), 0.5f) << "the second pass's parameters reach the one modifier";
  ASSERT_EQ(m.GetCurvePointCount(ParticleParam::Scale), 1);
  EXPECT_EQ(m.GetCurvePosition(ParticleParam::Scale, 0), glm::vec2(0.25f, 1.0f));
  EXPECT_EQ(m.GetCurveLeftTangentValue(ParticleParam::Scale, 0), 0.5f);
  EXPECT_EQ(m.GetCurveRightTangentValue(ParticleParam::Scale, 0), -1.0f);
  EXPECT_EQ(m.GetCurveLeftTangentMode(ParticleParam::Scale, 0), platform::TangentMode::Free);
  EXPECT_EQ(m.GetCurveRightTangentMode(ParticleParam::Scale, 0), platform::TangentMode::Linear);

  // Parameters of a CPU emitter go into the modifier, so the held-back list stays empty. The
  // global scale below reaches the renderer all the same, at its starting value of one, although
  // nothing has set it.
  EXPECT_TRUE(n.parameters.empty());
  EXPECT_EQ(*n.render->GetParameter(slot("PARTICLE_GLOBAL_SCALE")), platform::ParameterValue(glm::vec3(1.0f)));
  EXPECT_TRUE(n.render->HasRenderProperty(RenderProperty::Show));
  // One erase together with the property being present now means the effect was hidden during
  // creation and shown at the end, so it is not drawn half built.
  EXPECT_EQ(n.render->propertyErases(RenderProperty::Show), 1) << "hidden while it was made";
  EXPECT_TRUE(warnings().empty());
  ASSERT_EQ(n.passes.size(), 2u);
  EXPECT_EQ(n.passes[1].type, "Add");
  EXPECT_EQ(n.textures.size(), 2u);
}

// The box has no height and no centre, and the base velocity is 0, so the particles start at y = 0
// at rest and gravity alone moves them vertically. Gravity is listed under "Damping" to show that
// it need not stand under "Scale".
TEST_F(Particles, TheEmitterSimulatesAndTheNodeDrivesIt) {
  w.writeFile("docs:fx/rain.json", R"({"Type": "CPU", "SpwanType": "Continus", "LifeType": "Normal", "Data": {
    "Affector": [{"Affect": 24, "Width": 4, "Height": 0, "Depth": 4}],
    "Pass": [{"TextureIndex": [], "Parameters": [{"Name": "LinearVelocity", "Data": [{"Type": "Base", "Value": 0}]},
                                                 {"Name": "Damping", "Data": [{"Type": "Gravity", "Value": [0, -2, 0]}]}],
              "VertexShaderParts": [], "FragmentShaderParts": []}]}})");
  ParticleNode n;
  ASSERT_TRUE(n.CreateResource("docs:fx/rain.json"));
  auto& e = static_cast<platform::CpuParticleEmitter&>(*n.emitter);
  // The cast is unchecked and relies on the file saying "CPU". The rate is set by hand because the
  // configuration gives none, and the counts below depend on it.
  e.SetSpawnRate(100);
  n.AsyncUpdate();
  EXPECT_NEAR(e.age(), 0.0333, 1e-12) << "no time gives 0.0333 s";
  // 100 particles a second for 0.0333 s make 3.33, so 3 are alive. The fraction is carried over:
  // after another 0.1 s the total is 13.33, which gives 13.
  EXPECT_EQ(e.liveCount(), 3u);
  n.Update(0.1);
  EXPECT_EQ(e.liveCount(), 13u);
  // Velocity is updated before position: -2 * 0.1 = -0.2, then -0.2 * 0.1 = -0.02. Moving first
  // and accelerating afterwards would leave this particle at 0 after the step.
  EXPECT_NEAR(e.particles()[0].position.y, -0.2f * 0.1f, 1e-6f);
  n.SetParamMultipiler("Scale", 2.0);
  // "Linear" is a known name, but of a tangent mode and not of a parameter, so it is passed over
  // just like "Bogus". A missing multiplier leaves the old one in place, which is why Alpha still
  // reads 1.
  n.SetParamMultipiler("Linear", 3.0);
  n.SetParamMultipiler("Bogus", 3.0);
  n.SetParamMultipiler("Alpha", std::nullopt);
  EXPECT_EQ(n.particlemodifier->GetMultiplier(ParticleParam::Scale), 2.0f);
  EXPECT_EQ(n.particlemodifier->GetMultiplier(ParticleParam::Alpha), 1.0f);
  n.ResetParamMultipiler();
  EXPECT_EQ(n.particlemodifier->GetMultiplier(ParticleParam::Scale), 1.0f);
  n.Stop();
  n.Update(0.1);
  EXPECT_EQ(e.liveCount(), 13u);
  n.Start();
  n.Disable();
  n.Update(0.1);
  // 0.0333 + 0.1 + 0.1 = 0.2333: the stopped update and the disabled one together add 0.1 s to the
  // age, not 0.2 s.
  EXPECT_NEAR(e.age(), 0.2333, 1e-9);
  n.Enable();
  n.Reset();
  EXPECT_EQ(e.liveCount(), 0u);
  EXPECT_EQ(e.age(), 0.0);
}

// Loading is remembered by picture and slot, while handing over happens at every mention. The two
// counts below separate these, so a change that skips repeated mentions altogether would fail even
// though it reads no picture twice.
TEST_F(Particles, APictureEveryPassNamesOftenIsReadOnceASlot) {
  w.writePng("docs:fx/big.png", 64, 64, {255, 255, 255, 255});
  // The sizes differ so that the picture left in a slot can be recognised by its size alone: 64
  // for the big one, 2 for the small one.
  w.writePng("docs:fx/small.png", 2, 2, {255, 255, 255, 255});
  // 200 mentions of the big picture in diffuse over two passes, with one of the small one between
  // and one of the big one in slot 2.
  std::string many;
  for (int i = 0; i < 100; ++i) many += "1, ";
  w.writeFile("docs:fx/many.json", R"({"Type": "CPU", "Data": {
    "Textures": [{"Path": "big.png", "Slot": 0}, {"Path": "small.png", "Slot": 0}, {"Path": "./big.png", "Slot": 2}],
    "Pass": [{"TextureIndex": [)" + many + R"(2, 1], "Parameters": [], "VertexShaderParts": [], "FragmentShaderParts": []},
             {"TextureIndex": [)" + many + R"(3], "Parameters": [], "VertexShaderParts": [], "FragmentShaderParts": []}]}})");
  ParticleNode n;
  ASSERT_TRUE(n.CreateResource("docs:fx/many.json"));
  std::size_t mentions = 0;
  for (const Handed& h : testsupport::handed(*n.render)) mentions += h.kind == "texture";
  // The first pass names 100 + 2 = 102 textures and the second 100 + 1 = 101, which makes 203.
  EXPECT_EQ(mentions, 203u) << "every mention is still handed over";
  EXPECT_EQ(n.render->textureLoads(), 3) << "big and small in diffuse, big in slot 2";
  const auto& made = n.render->resource()->textures;
  ASSERT_EQ(made.size(), 2u);
  // The small picture comes late in the first pass and the big one again after it. Reusing the
  // loaded picture must still put it back into the slot, or the small one would remain.
  EXPECT_EQ(made.at(platform::slots::TEXTURE_DIFFUSE)->GetSize(), glm::ivec2(64, 64)) << "the last mention wins";
  EXPECT_EQ(made.at(platform::slots::TEXTURE_DIFFUSE + 2)->GetSize(), glm::ivec2(64, 64));
}

// Points are sorted by offset with a stable order, so two points at the same offset keep the order
// of the file. At 0.5 the value 2 is listed before 4 and must come out before it; with an unstable
// sort the curve could jump the other way at that spot.
TEST_F(Particles, CurveAndColourPointsListedInAnyOrderEndInOffsetOrderTiesAsListed) {
  w.writeFile("docs:fx/back.json", R"({"Type": "CPU", "Data": {"Pass": [{"TextureIndex": [], "Parameters": [
    {"Name": "Scale", "Data": [{"Type": "Curve", "Value": [
      {"Point": [0.9, 1]}, {"Point": [0.5, 2]}, {"Point": [0.1, 3]}, {"Point": [0.5, 4]}, {"Point": "bad"}, {"Point": [0.0, 5]}]}]},
    {"Name": "Color", "Data": [{"Type": "Gradient", "Value": [
      {"Offset": 1, "Value": [1, 0, 0]}, {"Offset": 0.25, "Value": [0, 1, 0]}, {"Offset": 0.25, "Value": [0, 0, 1]},
      {"Offset": 0, "Value": [1, 1, 1]}]}]}],
    "VertexShaderParts": [], "FragmentShaderParts": []}]}})");
  ParticleNode n;
  ASSERT_TRUE(n.CreateResource("docs:fx/back.json"));
  const platform::ParticleModifier& m = *n.particlemodifier;
  const ParticleParam scale = ParticleParam::Scale;
  const std::vector<glm::vec2> curve{{0.0f, 5}, {0.1f, 3}, {0.5f, 2}, {0.5f, 4}, {0.9f, 1}};
  // Six entries are listed and five remain: the one whose "Point" is a string is dropped, and its
  // neighbours are kept. The points carry no tangents, which does not count as an error.
  ASSERT_EQ(m.GetCurvePointCount(scale), static_cast<int>(curve.size()));
  for (std::size_t i = 0; i < curve.size(); ++i) EXPECT_EQ(m.GetCurvePosition(scale, static_cast<int>(i)), curve[i]) << i;
  const std::vector<std::pair<float, glm::vec3>> colours{{0.0f, {1, 1, 1}}, {0.25f, {0, 1, 0}}, {0.25f, {0, 0, 1}}, {1.0f, {1, 0, 0}}};
  ASSERT_EQ(m.GetColorPointCount(), static_cast<int>(colours.size()));
  for (std::size_t i = 0; i < colours.size(); ++i) {
    EXPECT_EQ(m.GetColorOffset(static_cast<int>(i)), colours[i].first) << i;
    EXPECT_EQ(m.GetColorPoint(static_cast<int>(i)), colours[i].second) << i;
  }
  EXPECT_EQ(warnings().size(), 1u) << "the bad point is told about once";
}

// Covers the uniform types of a GPU pass along with the entries that yield no value. Uniforms of
// both passes end up in a single list, in file order.
TEST_F(Particles, AGpuConfigurationHoldsItsUniformsBackUntilTheResourceExists) {
  w.writeFile("docs:fx/glow.json", R"({"Type": "GPU", "Data": {"AlphaMode": "{ ADD }", "Pass": [
    {"TextureIndex": [1], "Parameters": [
      {"Name": "u_f", "DataType": "Float", "Value": [0.5, 9]},
      {"Name": "u_v2", "DataType": "Vec2", "Value": [1, 2]},
      {"Name": "u_v3", "DataType": "Vec3", "Value": [1, 2, 3]},
      {"Name": "u_m4", "DataType": "Mat4", "Value": [1, 2, 3, 4]},
      {"DataType": "Float", "Value": [1]},
      {"Name": "u_short", "DataType": "Vec3", "Value": [1, 2]}],
     "VertexShaderParts": ["V"], "FragmentShaderParts": ["F"]},
    {"TextureIndex": [], "Parameters": [{"Name": "u_v4", "DataType": "Vec4", "Value": [1, 2, 3, 4]}],
     "VertexShaderParts": [], "FragmentShaderParts": []}],
    "Textures": [{"Path": "a.png", "Slot": 3}]}})");
  ParticleNode n;
  ASSERT_TRUE(n.CreateResource("docs:fx/glow.json"));
  EXPECT_EQ(n.emittertype, 2);
  EXPECT_EQ(n.particlemodifier, nullptr);
  // Four of the seven entries survive. "u_m4" has a type that gets no value, the entry without a
  // name is passed over, and "u_short" lacks a number. "u_f" takes the first number of [0.5, 9]
  // and ignores the rest.
  ASSERT_EQ(n.parameters.size(), 4u);
  EXPECT_EQ(n.parameters[0], std::make_pair(slot("u_f"), platform::ParameterValue(0.5f)));
  EXPECT_EQ(n.parameters[1], std::make_pair(slot("u_v2"), platform::ParameterValue(glm::vec2(1, 2))));
  EXPECT_EQ(n.parameters[2], std::make_pair(slot("u_v3"), platform::ParameterValue(glm::vec3(1, 2, 3))));
  EXPECT_EQ(n.parameters[3], std::make_pair(slot("u_v4"), platform::ParameterValue(glm::vec4(1, 2, 3, 4))));
  EXPECT_EQ(*n.render->GetParameter(slot("u_v4")), platform::ParameterValue(glm::vec4(1, 2, 3, 4)));
  EXPECT_EQ(n.render->GetParameter(slot("u_m4")), nullptr) << "registered, but no value";
  // The name is registered before its value is read, so a slot exists for "u_short" even though
  // its value is refused.
  EXPECT_EQ(materials().registrations("u_short"), 1);
  // Only the short array is reported. The unsupported type and the missing name are passed over
  // silently.
  EXPECT_EQ(warnings(), (std::vector<std::string>{"particle configuration docs:fx/glow.json: \"Value\" needs 3 numbers; skipped"}));
  const auto h = testsupport::handed(*n.render);
  // One texture and two materials. The slot number of the file is an offset from the diffuse slot,
  // so 3 means diffuse + 3.
  ASSERT_EQ(h.size(), 3u);
  EXPECT_EQ(h[0].slot, platform::slots::TEXTURE_DIFFUSE + 3);
  EXPECT_NE(h[1].value.find("\nALPAH_MODE = { ADD }\n"), std::string::npos) << "the configuration's alpha mode, unchanged";
  EXPECT_NE(h[2].value.find("\nALPAH_MODE = { ADD }\n"), std::string::npos);
  EXPECT_NE(h[1].value.find("emittervertex_cpu.shader"), std::string::npos) << "the same includes for GPU emitters";

  // Every load registers the uniforms again; the modifier operations do nothing here.
  ParticleNode again;
  ASSERT_TRUE(again.CreateResource("docs:fx/glow.json"));
  EXPECT_EQ(materials().registrations("u_f"), 2);
  // A GPU emitter has no modifier, so both calls must cope with a null one.
  again.SetParamMultipiler("Scale", 2.0);
  again.ResetParamMultipiler();
  again.AsyncUpdate();
  again.Update(0.5);
  const auto& gpu = static_cast<const platform::GpuParticleEmitter&>(*again.emitter);
  // AsyncUpdate passes its fixed 0.0333 s and Update its 0.5 s, two calls that add up to an age of
  // 0.5333 s.
  EXPECT_EQ(gpu.updateCalls(), 2);
  EXPECT_EQ(gpu.lastSpan(), 0.5);
  EXPECT_NEAR(gpu.age(), 0.5333, 1e-12);
}

// Two routes are told apart here. Global offset and scale are written to the renderer at once when
// it exists, whereas SetParameter only appends to the list, even after creation, and its values
// show up at the next SetUp.
TEST_F(Particles, HeldBackParametersWaitForTheNextSetUpWhichReplaysThemAllInOrder) {
  w.writeFile("docs:fx/glow.json", R"({"Type": "GPU", "Data": {"Pass": [{"TextureIndex": [], "Parameters": [
      {"Name": "u_f", "DataType": "Float", "Value": [0.5]}], "VertexShaderParts": [], "FragmentShaderParts": []}]}})");
  ParticleNode n;
  n.SetGlobalOffset({1, 2, 3});
  ASSERT_TRUE(n.CreateResource("docs:fx/glow.json"));
  const auto offset = slot("PARTICLE_GLOBAL_OFFSET"), u = slot("u_f");
  EXPECT_EQ(*n.render->GetParameter(offset), platform::ParameterValue(glm::vec3(1, 2, 3))) << "set before, applied at creation";
  n.SetGlobalOffset({4, 5, 6});
  EXPECT_EQ(*n.render->GetParameter(offset), platform::ParameterValue(glm::vec3(4, 5, 6))) << "after creation at once";
  n.SetGlobalScale({2, 2, 2});
  EXPECT_EQ(*n.render->GetParameter(slot("PARTICLE_GLOBAL_SCALE")), platform::ParameterValue(glm::vec3(2, 2, 2)));

  n.SetParameter(u, platform::ParameterValue(1.0f));
  n.SetParameter(u, platform::ParameterValue(2.0f));
  n.SetParameter(u, std::nullopt);
  EXPECT_EQ(*n.render->GetParameter(u), platform::ParameterValue(0.5f));
  // Still only the one write from creation. The two values given since are waiting in the list,
  // and the empty one was not stored at all.
  EXPECT_EQ(n.render->parameterSets(u), 1);
  const int created = n.render->createCalls();
  n.SetUp();
  EXPECT_EQ(n.render->createCalls(), created + 1) << "the resource is made again";
  EXPECT_NE(n.render->resource(), nullptr);
  // 1 write from creation plus 3 replayed, 0.5, 1 and 2, make 4. The last in the list wins, so the
  // slot ends at 2.
  EXPECT_EQ(n.render->parameterSets(u), 4) << "every value ever held back, in order";
  EXPECT_EQ(*n.render->GetParameter(u), platform::ParameterValue(2.0f));
  // The offset is not in the list; SetUp applies it again from the node's own field, so the newer
  // (4, 5, 6) survives the rebuild.
  EXPECT_EQ(*n.render->GetParameter(offset), platform::ParameterValue(glm::vec3(4, 5, 6)));
  // The entries are 0.5, 1 and 2. As they stay, repeated SetParameter calls make the list longer
  // and every later SetUp replays more.
  EXPECT_EQ(n.parameters.size(), 3u) << "the list is not emptied";
}

// The node's flag and the renderer's Show property are two separate states, and SetUp touches only
// the second. This test pins down how they drift apart and which call brings them together again.
TEST_F(Particles, ASetUpAfterHidingShowsTheEffectWhileTheFlagStaysHidden) {
  w.writeFile("docs:fx/glow.json", R"({"Type": "GPU", "Data": {}})");
  ParticleNode n;
  // A false result does not mean an empty node: the emitter and its renderer exist and can be
  // used, unlike after a refused "Type".
  EXPECT_FALSE(n.CreateResource("docs:fx/glow.json")) << "no pass, no material: the resource is not made";
  ASSERT_NE(n.emitter, nullptr);
  n.SetShow(false);
  EXPECT_FALSE(n.render->HasRenderProperty(RenderProperty::Show));
  n.SetUp();
  EXPECT_TRUE(n.render->HasRenderProperty(RenderProperty::Show));
  EXPECT_FALSE(n.isshow);
  const int erases = n.render->propertyErases(RenderProperty::Show);
  const int sets = n.render->propertySets(RenderProperty::Show);
  // SetShow compares with the flag and not with the renderer. The flag is already false, so
  // nothing is erased and the effect stays visible; only a change of the flag, as in the next
  // call, reaches the renderer.
  n.SetShow(false);
  EXPECT_EQ(n.render->propertyErases(RenderProperty::Show), erases);
  n.SetShow(true);
  EXPECT_TRUE(n.isshow);
  EXPECT_EQ(n.render->propertySets(RenderProperty::Show), sets + 1);
}

// A missing name and an unknown name act differently. If either name is missing, neither type is
// set; if a name is unknown or of the other kind, only its own half is skipped. So "Bogus" with
// "Loop" still sets the life type, while "Loop" with "OneShot" sets nothing because both stand in
// the wrong place.
TEST_F(Particles, SpawnAndLifeTypesNeedBothNamesAndTakeOnlyNamesOfTheirKind) {
  struct Case {
    const char* spawn;
    const char* life;
    platform::SpawnType wantSpawn;
    platform::LifeType wantLife;
  };
  using S = platform::SpawnType;
  using L = platform::LifeType;
  const Case cases[] = {
      {"OneShotLoop", "Live", S::OneShotLoop, L::Live},
      {"OneShot", nullptr, S::Continuous, L::Normal},
      {nullptr, "Loop", S::Continuous, L::Normal},
      {"Loop", "OneShot", S::Continuous, L::Normal},
      {"Bogus", "Loop", S::Continuous, L::Loop},
  };
  for (const Case& c : cases) {
    // A new node for each case, so the expected Continuous and Normal are the emitter's starting
    // values and not leftovers from the case before.
    ParticleNode n;
    n.CreateEmitter("CPU");
    // The null pointers are turned into empty optionals here, because building a std::string from
    // a null pointer is undefined.
    n.SetSpwanAndLifeType(c.spawn ? std::optional<std::string>(c.spawn) : std::nullopt,
                          c.life ? std::optional<std::string>(c.life) : std::nullopt);
    EXPECT_EQ(n.emitter->spawnType(), c.wantSpawn) << (c.spawn ? c.spawn : "-");
    EXPECT_EQ(n.emitter->lifeType(), c.wantLife) << (c.life ? c.life : "-");
  }
}

// A single lookup serves parameters, tangent modes, spawn types and life types, so its result says
// which kind was found and callers must check that it is the kind they want.
TEST_F(Particles, ParameterAndModeNamesSelectByTheTable) {
  using P = ParticleParam;
  // The strings are keys used by configuration files and must match letter for letter, including
  // "Distrubance" and "Continus". Respelling one would make existing files lose that setting.
  const std::pair<const char*, ParticleNode::ParamEnum> table[] = {
      {"Alpha", P::Alpha}, {"Angle", P::Angle}, {"AngularVelocity", P::AngularVelocity}, {"Damping", P::Damping},
      {"Hue", P::Hue}, {"Brightness", P::Brightness}, {"Saturation", P::Saturation}, {"Color", P::Color},
      {"LinearVelocity", P::LinearVelocity}, {"LinearAccel", P::LinearAccel}, {"RadialAccel", P::RadialAccel},
      {"Scale", P::Scale}, {"TangentAccel", P::TangentAccel}, {"Stretch", P::Stretch}, {"RotX", P::RotX},
      {"RotY", P::RotY}, {"RotZ", P::RotZ}, {"ForceX", P::ForceX}, {"ForceY", P::ForceY}, {"ForceZ", P::ForceZ},
      {"Distrubance", P::Disturbance}, {"AnimationFrame", P::AnimationFrame},
      {"Linear", platform::TangentMode::Linear}, {"Free", platform::TangentMode::Free},
      {"OneShot", platform::SpawnType::OneShot}, {"OneShotLoop", platform::SpawnType::OneShotLoop},
      {"Continus", platform::SpawnType::Continuous}, {"Normal", platform::LifeType::Normal},
      {"Loop", platform::LifeType::Loop}, {"Live", platform::LifeType::Live}};
  for (const auto& [name, want] : table) EXPECT_EQ(ParticleNode::GetParamEnum(name), want) << name;
  // The usual spellings are not accepted as alternatives, and upper and lower case matter.
  for (const char* none : {"Disturbance", "Continuous", "color", ""}) EXPECT_FALSE(ParticleNode::GetParamEnum(none)) << none;
  EXPECT_FALSE(ParticleNode::GetParamEnum(std::nullopt));
}

// A refused file must leave the node as if freshly made, whether the type is in the wrong case,
// absent, the JSON is not an object, or there is no file. After each one a range of calls is made
// to show that none of them needs an emitter.
TEST_F(Particles, ARefusedConfigurationLeavesANodeThatDoesNothing) {
  struct Case {
    const char* file;
    const char* text;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"docs:fx/lower.json", R"({"Type": "cpu", "Data": {}})",
       {"particle configuration docs:fx/lower.json: \"Type\" is neither \"CPU\" nor \"GPU\"; no emitter made"}},
      {"docs:fx/none.json", R"({"Data": {}})",
       {"particle configuration docs:fx/none.json: \"Type\" is neither \"CPU\" nor \"GPU\"; no emitter made"}},
      {"docs:fx/list.json", R"([1, 2])",
       {"particle configuration docs:fx/list.json: \"Type\" is neither \"CPU\" nor \"GPU\"; no emitter made"}},
      {"docs:fx/missing.json", nullptr, {"json file:docs:fx/missing.json not exist"}},
  };
  for (const Case& c : cases) {
    // All cases share one world, so the log is emptied to compare only the messages of the current
    // file.
    w.log().clear();
    // A null text means the file is not written, which is how the missing file case comes about.
    if (c.text) w.writeFile(c.file, c.text);
    ParticleNode n;
    QuadNode other;
    EXPECT_FALSE(n.CreateResource(c.file)) << c.file;
    EXPECT_EQ(testsupport::messages(w.log()), c.log) << c.file;
    EXPECT_EQ(n.emitter, nullptr);
    EXPECT_EQ(n.node, nullptr);
    EXPECT_FALSE(n.emittertype.has_value());
    n.SetShow(false);
    EXPECT_TRUE(n.isshow);
    n.SetLocalScale({2, 2, 2});
    n.SetCull(true);
    n.SetSequence(3);
    n.AttachNode(other);
    n.Update(0.1);
    n.AsyncUpdate();
    n.Stop();
    n.Disable();
    n.Reset();
    n.SetUp();
    n.SetGlobalScale({3, 3, 3});
    n.AddCurve("Scale");
    n.AddColorPoint(0.5f, {1, 0, 0});
    // Queries answer with plain defaults, no points and a default box, instead of reaching through
    // the missing emitter.
    EXPECT_EQ(n.GetColorPointCount(), 0);
    EXPECT_EQ(n.GetBindBox(), platform::AABB());
  }
}

// Only the faulty field or entry is dropped, and the rest of the configuration is still built, so
// CreateResource succeeds.
TEST_F(Particles, ShortArraysAndSlotsBeyondTheEnginesAreSkippedWithOneWarningNamingTheKey) {
  w.writeFile("docs:fx/bad.json", R"({"Type": "CPU", "Data": {
    "Affector": [{"Affect": 22, "Center": [1, 2], "Radius": 3}, {"Affect": 21, "Tiles": [4]},
                 {"Affect": 40, "DataType": 3, "Constant": true, "Value": [1, 2, 3]}],
    "Textures": [{"Path": "a.png", "Slot": 9}, {"Path": "b.png", "Slot": 0}],
    "Pass": [{"TextureIndex": [1, 2], "Parameters": [{"Name": "Scale", "Data": [{"Type": "Gravity", "Value": [0, 1]},
                {"Type": "Curve", "Value": [{"Point": [0.5]}]}]},
              {"Name": "Color", "Data": [{"Type": "Gradient", "Value": [{"Offset": 0.5, "Value": [1, 0]}]}]}],
             "VertexShaderParts": [], "FragmentShaderParts": []},
             {"TextureIndex": [1], "Parameters": [], "VertexShaderParts": [], "FragmentShaderParts": []}]}})");
  ParticleNode n;
  ASSERT_TRUE(n.CreateResource("docs:fx/bad.json"));
  const std::string at = "particle configuration docs:fx/bad.json: ";
  // The order of the warnings is the order of the work: affectors, then the texture list, then the
  // passes, which refer to that list by position. The "Value" needing 4 numbers belongs to
  // DataType 3, the last two that need 3 to the gravity and the gradient. The texture with slot 9
  // is reported once, although both passes name it.
  EXPECT_EQ(warnings(), (std::vector<std::string>{
                            at + "\"Center\" needs 3 numbers; skipped",
                            at + "\"Tiles\" needs 2 numbers; skipped",
                            at + "\"Value\" needs 4 numbers; skipped",
                            at + "\"Slot\" is not one of the engine's 9 texture slots; skipped",
                            at + "\"Value\" needs 3 numbers; skipped",
                            at + "\"Point\" needs 2 numbers; skipped",
                            at + "\"Value\" needs 3 numbers; skipped",
                        }));
  const auto& sphere = affector<platform::SphereShapeAffector>(n, 0);
  // The short centre is left at zero while the radius of the same affector is taken over.
  EXPECT_EQ(sphere.center(), glm::vec3(0.0f));
  EXPECT_EQ(sphere.radius(), 3.0f);
  EXPECT_FALSE(affector<platform::SheetAnimationAffector>(n, 1).tiles().has_value());
  // A constant that cannot be read leaves no value at all, unlike an unknown DataType, which
  // leaves a value without bounds.
  EXPECT_FALSE(affector<platform::RangedValueAffector>(n, 2).value().has_value());
  // The refused texture keeps its place: position 2 is still b.png.
  const auto h = testsupport::handed(*n.render);
  // One texture and two materials: the second pass names only the refused texture and therefore
  // gets none.
  ASSERT_EQ(h.size(), 3u);
  EXPECT_EQ(h[0], (Handed{"texture", 0, "docs:fx/b.png"}));
  EXPECT_EQ(n.particlemodifier->GetGravity(), glm::vec3(0.0f));
  EXPECT_EQ(n.particlemodifier->GetCurvePointCount(ParticleParam::Scale), 0);
  EXPECT_EQ(n.particlemodifier->GetColorPointCount(), 0);
}

// Alpha mode and shader parts are copied word for word into a line-based material text, where
// parts stand between double quotes. A line break or quote inside them could end the definition
// early, so they are checked first. A bad alpha mode falls back to the default, whereas a bad part
// costs its whole pass.
TEST_F(Particles, TextsThatWouldBreakOutOfTheMaterialTextAreRefusedWithOneWarningNamingTheKey) {
  using nlohmann::json;
  // Builds a pass with nothing but its shader parts varying. json::array() is needed for the empty
  // lists, since a json built from empty braces would be null and not an array.
  auto pass = [](json vs, json fs) {
    return json{{"TextureIndex", json::array()}, {"Parameters", json::array()}, {"VertexShaderParts", vs},
                {"FragmentShaderParts", fs}};
  };
  // Begins as an ordinary alpha mode, then closes the definition and opens a second one. Were it
  // copied in, the text would hold two end marks and the word OPAQUE, which is what the loop below
  // looks for.
  const std::string ending = "{ ADD }\n#END_DEFINE\n#MATERIAL_DEFINE Other\nRENDER_QUEUE = OPAQUE";
  struct Case {
    json alpha;  // null: none
    json pass;
    std::vector<std::string> warnings;  // behind "particle configuration PATH: "
    // Materials expected from the pass under test, 0 or 1. The loop adds one for the plain second
    // pass, which must be built in every case.
    std::size_t materials;
  };
  const std::string refusedAlpha = "\"AlphaMode\" holds a line break or a double quote; skipped";
  const std::string refusedPass = "has a part with a line break or a double quote, its pass; skipped";
  int files = 0;
  // The case with a zero byte passes its length of 3 explicitly, because a string made from the
  // literal alone would stop after the F. The last case holds a tab, a space and a hyphen, which
  // must get through unchanged.
  for (const Case& c : {
           Case{ending, pass({"V"}, {"F"}), {refusedAlpha}, 1},
           Case{"{ ADD }\r", pass({"V"}, {"F"}), {refusedAlpha}, 1},
           Case{"{ \"ADD\" }", pass({"V"}, {"F"}), {refusedAlpha}, 1},
           Case{nullptr, pass({"V\",\n}\n#END_DEFINE"}, {"F"}), {"\"VertexShaderParts\" " + refusedPass}, 0},
           Case{nullptr, pass({"V"}, {"F", "G\"H"}), {"\"FragmentShaderParts\" " + refusedPass}, 0},
           Case{nullptr, pass({"V"}, {std::string("F\0G", 3)}), {"\"FragmentShaderParts\" " + refusedPass}, 0},
           Case{"{ ADD,\tONE }", pass({"V A"}, {"F-1"}), {}, 1},
       }) {
    SCOPED_TRACE(c.pass.dump() + " " + c.alpha.dump());
    // A file of its own: the JSON cache would give a rewrite of the same second back unread.
    const std::string path = "docs:fx/odd" + std::to_string(++files) + ".json";
    json data{{"Pass", json::array({c.pass, pass({"V2"}, {"F2"})})}};
    if (!c.alpha.is_null()) data["AlphaMode"] = c.alpha;
    w.writeFile(path, json{{"Type", "CPU"}, {"Data", data}}.dump());
    // The log is not cleared between cases, so the lines after this count are the ones that belong
    // to the current file.
    const std::size_t before = warnings().size();
    ParticleNode n;
    ASSERT_TRUE(n.CreateResource(path));
    std::vector<std::string> expected;
    for (const std::string& line : c.warnings) expected.push_back("particle configuration " + path + ": " + line);
    const std::vector<std::string> all = warnings();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), expected);
    const auto h = testsupport::handed(*n.render);
    ASSERT_EQ(h.size(), c.materials + 1) << "the other pass is built";
    for (const auto& m : h) {
      EXPECT_EQ(platform::materialTextName(m.value), "SimpleParticle");
      // find gives the first match. If that one already sits at the very end of the text, there
      // can be no other before it and nothing after it.
      EXPECT_EQ(m.value.find("#END_DEFINE"), m.value.size() - std::string_view("#END_DEFINE").size()) << "one end, last";
      EXPECT_EQ(m.value.find("OPAQUE"), std::string::npos);
    }
    if (c.alpha == ending) {
      // With its own alpha mode refused, the pass is still built and carries the default mode.
      EXPECT_NE(h[0].value.find("\nALPAH_MODE = " + std::string(ParticleNode::kDefaultAlphaMode) + "\n"), std::string::npos);
    }
    if (c.warnings.empty()) {
      EXPECT_NE(h[0].value.find("\nALPAH_MODE = { ADD,\tONE }\n"), std::string::npos) << "a tab is no line break";
      EXPECT_NE(h[0].value.find("\n\"V A\",\n"), std::string::npos);
    }
  }

  // Parts given by code are held to the same rule.
  ParticleNode n;
  w.writeFile("docs:fx/plain.json", R"({"Type": "CPU", "Data": {"Pass": [
    {"TextureIndex": [], "Parameters": [], "VertexShaderParts": ["P"], "FragmentShaderParts": ["P"]}]}})");
  ASSERT_TRUE(n.CreateResource("docs:fx/plain.json"));
  const std::size_t before = warnings().size();
  // Each of these two calls logs one warning and adds no material. Here a bad alpha mode refuses
  // the whole call, where the one in a file is merely replaced by the default.
  n.SetShaderParts({"V\"\n#END_DEFINE"}, {"F"});
  n.SetShaderParts({"V"}, {"F"}, std::string("{ ADD }\n#END_DEFINE"));
  EXPECT_EQ(warnings().size(), before + 2);
  n.SetShaderParts({"V"}, {"F"});
  n.SetUp();
  const auto h = testsupport::handed(*n.render);
  // Had the call with the bad alpha mode been kept with the default mode, a second material would
  // appear here. The material of the file itself belongs to the earlier creation and is not handed
  // over again.
  ASSERT_EQ(h.size(), 1u) << "only the material that fits";
  EXPECT_NE(h[0].value.find("\n\"V\",\n"), std::string::npos);
}

// Texture paths need the folder of the configuration, and "docs:flat.json" has none after its
// prefix. That costs the textures but not the materials.
TEST_F(Particles, AConfigurationWithoutAFolderBuildsWithoutItsTextures) {
  w.writeFile("docs:flat.json", R"({"Type": "CPU", "Data": {"Textures": [{"Path": "a.png", "Slot": 0}],
    "Pass": [{"TextureIndex": [1], "Parameters": [], "VertexShaderParts": [], "FragmentShaderParts": []},
             {"TextureIndex": [1], "Parameters": [], "VertexShaderParts": [], "FragmentShaderParts": []}]}})");
  ParticleNode n;
  EXPECT_TRUE(n.CreateResource("docs:flat.json"));
  // One warning for the file, although two passes name the texture.
  EXPECT_EQ(warnings(),
            (std::vector<std::string>{"particle configuration docs:flat.json: no folder to find its textures in; they are skipped"}));
  const auto h = testsupport::handed(*n.render);
  // Two materials and no texture, one for each pass.
  ASSERT_EQ(h.size(), 2u);
  EXPECT_EQ(h[0].kind, "material");
}

}  // namespace
