/*
 * Loads model folders from a temporary resource world and checks what ModelNode and MeshNode make
 * of them. CreateResource on a model reads config.json, makes a child MeshNode for each entry that
 * fits, picks a material for it and hands mesh, material and textures to its render component as
 * descriptors; the skeleton follows only if rendering could be set up. The helpers below read
 * those descriptors back. Animation, visibility and parameter calls then go from the model to its
 * children, while bind box and rigid body belong to the model itself. The last tests feed it
 * faulty configurations and missing files.
 */
#include "common/ostrelutility/ostrelnode/modelnode.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/core/norvajson.h"
#include "common/ostrelutility/ostrelnode/errors.h"
#include "common/ostrelutility/ostrelnode/meshnode.h"
#include "common/ostrelutility/ostrelnode/ostrelnode.h"
#include "common/ostrelutility/pbrlighting.h"
#include "platform/engine/texture.h"
#include "tests/support/resources.h"
#include "tests/support/source_tree.h"

namespace {

using platform::SkeletonState;
namespace slots = platform::slots;

// The time one animation frame takes, so UpdateAnimation(n * kFrame) moves on by n frames.
constexpr double kFrame = 1.0 / platform::SkeletonComponent::kFramesPerSecond;
// Passed as the caller's default material. It appears on a mesh only where neither skinning nor
// PBR decides.
constexpr const char* kCustom = "comm:documents/material/custom.material";

// The material a child was created with, and its texture descriptors in queue order.
std::string materialOf(const MeshNode& m) {
  // The first material descriptor wins, and a mesh without one gives an empty text, which no
  // expected path equals.
  for (const auto& d : m.render->lastDescriptors())
    if (auto* md = std::get_if<platform::MaterialDescriptor>(&d)) return md->path;
  return {};
}
// Keeps the order of the queue, so a comparison with a list checks the order of the textures as
// well as their slots.
std::vector<std::pair<platform::ParameterSlot, std::string>> texturesOf(const MeshNode& m) {
  std::vector<std::pair<platform::ParameterSlot, std::string>> out;
  for (const auto& d : m.render->lastDescriptors())
    if (auto* t = std::get_if<platform::RenderTextureDescriptor>(&d)) out.emplace_back(t->slot, t->path);
  return out;
}
// The result points into the descriptors of the render component, so it must not be kept past the
// next creation on that mesh.
const platform::MeshFileDescriptor* meshFileOf(const MeshNode& m) {
  for (const auto& d : m.render->lastDescriptors())
    if (auto* f = std::get_if<platform::MeshFileDescriptor>(&d)) return f;
  return nullptr;
}

class Models : public ::testing::Test {
 protected:
  Models() {
    for (const char* folder : {"fox", "statue"})
      std::filesystem::copy(testsupport::sourcePath("tests/fixtures/models") / folder, w.base() / "docs" / folder);
    // The materials a choice may arrive at must exist as files, or the render resource would fail
    // and hide which one was picked.
    for (const char* m : {"nl_simple", "pbr", "custom", "nl_skeleton60bdual_t", "nl_skeleton60bdual", "nl_skeleton60bmatrix_t",
                          "nl_skeleton24bmatrix", "pbr_skeleton60bdual_t", "pbr_skeleton60bmatrix"})
      w.writeFile(std::string("comm:documents/material/") + m + ".material");
  }
  // A model folder of one group holding the given entries (a JSON list text).
  void writeModel(const std::string& folder, const std::string& entries) {
    // The file is a list of groups, and each group a list of entries, hence the double brackets
    // around the text.
    w.writeFile("docs:" + folder + "/config.json", "[[" + entries + "]]");
    // Placeholder content will do for mesh, skeleton and animation files. The picture below is a
    // real PNG because pictures are decoded.
    for (const char* f : {"m.mesh", "n.mesh", "s.skel", "a.anim"}) w.writeFile("docs:" + folder + "/" + f, "data");
    w.writePng("docs:" + folder + "/mr.png", 1, 1, {0, 0, 0, 255});
  }
  // PBR slots are found by name in the table of pbrlighting, unlike the fixed ones in slots.
  platform::ParameterSlot pbr(const char* name) { return pbrlighting().slot(name); }
  testsupport::ResourceWorld w;
};

TEST_F(Models, TheTableMakesMeshesWithTheSkeletonAfterTheRenderAndModelsWithABindBox) {
  auto mesh = ostrelnode().MeshNode();
  ASSERT_EQ(mesh->node->components().size(), 3u);
  EXPECT_EQ(mesh->node->components()[0], mesh->trans);
  EXPECT_EQ(mesh->node->components()[1], mesh->render);
  EXPECT_EQ(mesh->node->components()[2], mesh->skeleton);
  EXPECT_EQ(mesh->frameCount, 0);
  auto model = ostrelnode().ModelNode();
  ASSERT_EQ(model->node->components().size(), 2u);
  EXPECT_EQ(model->node->components()[1], model->bindbox);
  EXPECT_FALSE(model->isSkined);
  EXPECT_TRUE(model->isShow);
  EXPECT_FALSE(model->keepsource);
  EXPECT_TRUE(model->nodes.empty());
  // Ties the constant to the files: an "alphamode" of 1 in config.json is what selects a
  // transparent material.
  EXPECT_EQ(MaterialType::MT_TRANSPARENT, 1);
}

// The fox has one mesh for each way of choosing a material, two of them skinned, with boxes and
// frame counts that differ. Values of the whole model can thus be told from those of a child.
TEST_F(Models, AFolderGivesOneChildPerMeshWithItsMaterialTexturesAndBox) {
  ModelNode model;
  model.CreateResource("docs:fox", std::string(kCustom));
  ASSERT_EQ(model.nodes.size(), 4u);
  EXPECT_TRUE(model.isSkined);
  // The model reports its longest child: the body has 30 frames and the tail 45.
  EXPECT_EQ(model.GetFrameCount(), 45);

  MeshNode* body = model.GetMeshNode("body.mesh");
  MeshNode* tail = model.GetMeshNode("tail.mesh");
  MeshNode* collar = model.GetMeshNode("collar.mesh");
  MeshNode* eyes = model.GetMeshNode("eyes.mesh");
  ASSERT_TRUE(body && tail && collar && eyes);
  EXPECT_EQ(model.GetMeshNode("nose.mesh"), nullptr);

  // Skinned transparent without scale; skinned opaque with scale; PBR over the default; default.
  EXPECT_EQ(materialOf(*body), "comm:documents/material/nl_skeleton60bdual_t.material");
  // The name is put together from the entry: 24 is the bone count, "matrix" stands for a mesh with
  // scale and "dual" for one without, and a trailing _t marks transparency, as on the body.
  EXPECT_EQ(materialOf(*tail), "comm:documents/material/nl_skeleton24bmatrix.material");
  EXPECT_EQ(materialOf(*collar), "comm:documents/material/pbr.material");
  EXPECT_EQ(materialOf(*eyes), kCustom);
  for (MeshNode* m : {body, tail, collar, eyes}) EXPECT_TRUE(m->render->resource()) << m->render->lastError();

  using Tex = std::vector<std::pair<platform::ParameterSlot, std::string>>;
  EXPECT_EQ(texturesOf(*body), (Tex{{slots::TEXTURE_DIFFUSE, "docs:fox/body.png"}}));
  EXPECT_EQ(texturesOf(*tail), (Tex{{slots::TEXTURE_BUMP, "docs:fox/tail_n.png"}}));
  // A PBR mesh gets its base colour and normal pictures twice, once in the ordinary slots and once
  // in the PBR slots, from the same files.
  EXPECT_EQ(texturesOf(*collar), (Tex{{slots::TEXTURE_DIFFUSE, "docs:fox/collar.png"},
                                      {slots::TEXTURE_BUMP, "docs:fox/collar_n.png"},
                                      {pbr("TEXTURE_AMR"), "docs:fox/collar_mr.png"},
                                      {pbr("TEXTURE_NORMAL"), "docs:fox/collar_n.png"},
                                      {pbr("TEXTURE_ALDEBO"), "docs:fox/collar.png"}}));
  EXPECT_TRUE(texturesOf(*eyes).empty());

  ASSERT_TRUE(meshFileOf(*collar));
  EXPECT_EQ(meshFileOf(*collar)->path, "docs:fox/collar.mesh");
  EXPECT_EQ(meshFileOf(*collar)->memory, platform::MemoryUsage::Static);

  // The skinned meshes play their own files over all their frames; static ones have no skeleton.
  ASSERT_TRUE(body->skeleton->resource());
  // The type goes with the material: 1 with the dual shaders and 0, as on the tail, with the
  // matrix ones. Changing one without the other would pair a mesh with the wrong shader.
  EXPECT_EQ(body->skeleton->resource()->animationType, 1);
  EXPECT_EQ(body->skeleton->resource()->skeleton, "docs:fox/fox.skel");
  EXPECT_EQ(body->skeleton->resource()->animation, "docs:fox/run.anim");
  EXPECT_EQ(body->skeleton->intervalFrom(), 0);
  // The interval includes both ends, so 30 frames run from 0 to 29.
  EXPECT_EQ(body->skeleton->intervalTo(), 29);
  ASSERT_TRUE(tail->skeleton->resource());
  EXPECT_EQ(tail->skeleton->resource()->animationType, 0);
  EXPECT_EQ(tail->GetFrameCount(), 45);
  EXPECT_FALSE(collar->skeleton->isCreated());
  EXPECT_EQ(collar->GetFrameCount(), 0);

  // Children hang below the model with their own boxes and no transform of their own.
  for (MeshNode* m : {body, tail, collar, eyes}) {
    EXPECT_EQ(m->node->parent(), model.node);
    EXPECT_EQ(m->GetLocalPosition(), glm::vec3(0));
    EXPECT_EQ(m->GetLocalScale(), glm::vec3(1));
  }
  EXPECT_EQ(body->GetBindBox(), platform::AABB({-1, 0, -1}, {1, 2, 1}));
  // The model's box encloses those of all its children. The body alone reaches from -1 to 1 in z,
  // while the model reaches from -3 to 1.2.
  EXPECT_EQ(model.GetBindBox(), platform::AABB({-1, 0, -3}, {1, 2.1f, 1.2f}));
  // Moving the model moves the children with it: the eyes stay at local zero and their world
  // position becomes the model's.
  model.SetLocalPosition({0, 10, 0});
  EXPECT_EQ(eyes->GetWorldPosition(), glm::vec3(0, 10, 0));
}

// A table of small configurations, each in a folder with one entry. The marks {MR} and STATIC are
// not JSON and are replaced before the file is written.
TEST_F(Models, MaterialsFollowSkinningTransparencyScaleAndPbr) {
  // withDefault also runs with skinned and PBR entries, to show that the caller's material does
  // not displace theirs.
  struct Case {
    const char* entry;  // the entry's keys beside name and box
    bool withDefault;
    const char* material;
    int animationType;  // -1: static
  };
  const std::string skin = R"("skeleton": "s.skel", "animation": "a.anim", "maxbonecnt": 60, "framecount": 30)";
  const std::string mr = R"("metallicroughnesstexture": {"path": "mr.png"})";
  const Case cases[] = {
      {R"("material": {"alphamode": 1, "pbrmetallicroughness": {}}, )", false,
       "comm:documents/material/nl_skeleton60bdual_t.material", 1},
      {R"("material": {"alphamode": 1, "pbrmetallicroughness": {}}, "hasscale": true, )", false,
       "comm:documents/material/nl_skeleton60bmatrix_t.material", 0},
      {R"("material": {"pbrmetallicroughness": {}}, "hasscale": false, )", true,
       "comm:documents/material/nl_skeleton60bdual.material", 1},
      {R"("material": {"alphamode": 1, "pbrmetallicroughness": {MR}}, )", true,
       "comm:documents/material/pbr_skeleton60bdual_t.material", 1},
      {R"("material": {"pbrmetallicroughness": {MR}}, "hasscale": true, )", false,
       "comm:documents/material/pbr_skeleton60bmatrix.material", 0},
      {R"("material": {"pbrmetallicroughness": {MR}}, STATIC)", true, "comm:documents/material/pbr.material", -1},
      {R"("material": {"pbrmetallicroughness": {}}, STATIC)", true, kCustom, -1},
      {R"("material": {"alphamode": 1, "pbrmetallicroughness": {}}, STATIC)", false,
       "comm:documents/material/nl_simple.material", -1},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string entry = c.entry;
    // Replaces the four characters of the mark, braces included, with an object holding the
    // metallic and roughness picture, which is what makes an entry PBR.
    if (auto p = entry.find("{MR}"); p != std::string::npos) entry.replace(p, 4, "{" + mr + "}");
    const bool isStatic = entry.find("STATIC") != std::string::npos;
    // Static entries just lose the mark; the others gain the skeleton and animation keys. Either
    // way the text ends with a comma, so the bounding box can follow directly.
    if (isStatic) entry.replace(entry.find("STATIC"), 6, "");
    else entry += skin + ", ";
    // A folder for each case, because read configurations are cached by path and a shared one
    // could give an earlier case's content.
    const std::string folder = "case" + std::to_string(n++);
    writeModel(folder, R"({"name": "m.mesh", )" + entry + R"("boundingbox": {"min": [0, 0, 0], "max": [1, 1, 1]}})");
    ModelNode model;
    // Without a default a plain static mesh falls back to nl_simple, even when transparent, as the
    // last case shows.
    model.CreateResource("docs:" + folder, c.withDefault ? std::optional<std::string>(kCustom) : std::nullopt);
    MeshNode* m = model.GetMeshNode("m.mesh");
    ASSERT_TRUE(m) << entry;
    EXPECT_EQ(materialOf(*m), c.material) << entry;
    EXPECT_TRUE(m->render->resource()) << entry << m->render->lastError();
    EXPECT_EQ(model.isSkined, c.animationType >= 0) << entry;
    if (c.animationType >= 0) {
      ASSERT_TRUE(m->skeleton->resource()) << entry;
      EXPECT_EQ(m->skeleton->resource()->animationType, c.animationType) << entry;
    }
  }
}

TEST_F(Models, TheIntervalIsClampedToTheMeshsFrames) {
  MeshNode animated;
  // The last two arguments are the frame count and the animation type. They are given by hand
  // here, with no config.json involved.
  ASSERT_TRUE(animated.CreateResource("docs:fox/body.mesh", "comm:documents/material/nl_simple.material",
                                      std::string("docs:fox/fox.skel"), std::string("docs:fox/run.anim"), 30, 1));
  EXPECT_EQ(animated.GetFrameCount(), 30);
  // Both ends are out of range: -5 is raised to 0, and 1000 is lowered to the last frame, 29.
  animated.SetAnimationInterval(-5, 1000);
  EXPECT_EQ(animated.skeleton->intervalFrom(), 0);
  EXPECT_EQ(animated.skeleton->intervalTo(), 29);
  animated.SetAnimationInterval(20, 10);  // no further test: the pair passes as it is
  EXPECT_EQ(animated.skeleton->intervalFrom(), 20);
  EXPECT_EQ(animated.skeleton->intervalTo(), 10);

  MeshNode still;
  ASSERT_TRUE(still.CreateResource("docs:fox/eyes.mesh", "comm:documents/material/nl_simple.material"));
  EXPECT_EQ(still.GetFrameCount(), 0);
  EXPECT_FALSE(still.skeleton->hasPendingDescriptor());
  still.SetAnimationInterval(-5, 1000);
  EXPECT_EQ(still.skeleton->intervalFrom(), 0);
  // With no frames the upper limit is 0 - 1 = -1, so the interval holds nothing at all.
  EXPECT_EQ(still.skeleton->intervalTo(), -1);
  // No skeleton was created for this mesh, so there is nothing to advance, and the call reports
  // this instead of a playing state.
  EXPECT_EQ(still.UpdateAnimation(0.1), SkeletonState::Error);
}

TEST_F(Models, AMeshWhoseRenderResourceFailsMakesNoSkeleton) {
  MeshNode m;
  // The mesh file does not exist, so the call fails before it reaches the skeleton. The frame
  // count is stored all the same.
  EXPECT_FALSE(m.CreateResource("docs:fox/none.mesh", "comm:documents/material/nl_simple.material",
                                std::string("docs:fox/fox.skel"), std::string("docs:fox/run.anim"), 30, 1));
  EXPECT_FALSE(m.skeleton->isCreated());
  EXPECT_EQ(m.GetFrameCount(), 30);
  MeshNode n;
  // Here rendering succeeds and the animation file is missing. The result is false because both
  // parts have to load, although the render resource stays.
  EXPECT_FALSE(n.CreateResource("docs:fox/body.mesh", "comm:documents/material/nl_simple.material",
                                std::string("docs:fox/fox.skel"), std::string("docs:fox/none.anim"), 30, 1));
  EXPECT_TRUE(n.render->resource());
  // A node hangs on a joint of a loaded skeleton only.
  MeshNode ok;
  ASSERT_TRUE(ok.CreateResource("docs:fox/body.mesh", "comm:documents/material/nl_simple.material",
                                std::string("docs:fox/fox.skel"), std::string("docs:fox/run.anim"), 30, 1));
  TransNode hat;
  ok.AttachNodeToJoint("head", hat);
  EXPECT_EQ(hat.node->parent(), ok.node);
  // The skeleton of n never loaded, so the call does nothing and the hat stays on the mesh it
  // hangs on already.
  n.AttachNodeToJoint("head", hat);
  EXPECT_EQ(hat.node->parent(), ok.node);
}

// The body has 30 frames and the tail 45, so the model goes on reporting Playing after the body
// has finished.
TEST_F(Models, ASkinnedModelPlaysItsChildrenUntilTheLongestIsDone) {
  ModelNode model;
  model.CreateResource("docs:fox");
  MeshNode* body = model.GetMeshNode("body.mesh");
  MeshNode* tail = model.GetMeshNode("tail.mesh");
  EXPECT_EQ(model.UpdateAnimation(kFrame), ModelAnimationResult(SkeletonState::Stopped));
  // Looping is turned off so that Done can be reached. With it on, the model plays on without end,
  // as the second half shows.
  model.SetLoop(false);
  model.SetAnimationInterval(0, 1000);  // each child clamps to its own frames
  EXPECT_EQ(body->skeleton->intervalTo(), 29);
  EXPECT_EQ(tail->skeleton->intervalTo(), 44);
  model.Reset();
  model.Play();
  // After 30 frames the body is past its last frame, 29, while the tail still has frames up to 44
  // to go.
  EXPECT_EQ(model.UpdateAnimation(30 * kFrame), ModelAnimationResult(SkeletonState::Playing));
  EXPECT_TRUE(body->skeleton->isDone());  // the static children do not decide
  EXPECT_EQ(model.UpdateAnimation(10 * kFrame), ModelAnimationResult(SkeletonState::Playing));
  // 30 + 10 + 10 = 50 frames, which is past the tail's last frame. The step before stood at 40 and
  // was still Playing.
  EXPECT_EQ(model.UpdateAnimation(10 * kFrame), ModelAnimationResult(SkeletonState::Done));
  EXPECT_EQ(model.UpdateAnimation(kFrame), ModelAnimationResult(SkeletonState::Done));

  // Each skinned child is set to the given frame, including the body, which had already finished.
  model.Reset(12);
  EXPECT_DOUBLE_EQ(body->skeleton->currentFrame(), 12.0);
  EXPECT_DOUBLE_EQ(tail->skeleton->currentFrame(), 12.0);
  model.SetLoop(true);
  model.Play();
  // Ten seconds in all, far longer than either animation, without Done being reported once.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(model.UpdateAnimation(0.5), ModelAnimationResult(SkeletonState::Playing));
  model.Stop();
  EXPECT_EQ(model.UpdateAnimation(kFrame), ModelAnimationResult(SkeletonState::Stopped));
}

// Each call stops at the model, and the checks on the child's skeleton show that none of them got
// through.
TEST_F(Models, AModelWithoutAnimationsIgnoresAnimationCalls) {
  ModelNode model;
  model.CreateResource("docs:statue");
  ASSERT_EQ(model.nodes.size(), 1u);
  MeshNode& statue = *model.GetMeshNode("statue.mesh");
  EXPECT_FALSE(model.isSkined);
  EXPECT_EQ(model.GetFrameCount(), 0);
  model.SetLoop(true);
  model.SetAnimationInterval(3, 9);
  model.Reset(4);
  model.Play();
  // The result holds either a skeleton state or a bool. A model without animations returns plain
  // true, so callers must not expect a state in every case.
  EXPECT_EQ(model.UpdateAnimation(0.5), ModelAnimationResult(true));
  EXPECT_FALSE(statue.skeleton->GetLoop());
  EXPECT_FALSE(statue.skeleton->isPlaying());
  EXPECT_EQ(statue.skeleton->intervalFrom(), 0);
  EXPECT_EQ(statue.skeleton->lastState(), SkeletonState::Stopped);  // never updated
  model.Stop();
  EXPECT_EQ(statue.skeleton->lastState(), SkeletonState::Stopped);
}

TEST_F(Models, ShowSequenceAndParametersReachEveryChild) {
  ModelNode model;
  model.CreateResource("docs:fox");
  model.SetShow(true);  // a new model is shown already
  for (auto& [name, m] : model.nodes) EXPECT_EQ(m->render->propertySets(platform::RenderProperty::Show), 0) << name;
  model.SetShow(false);
  // Repeated on purpose: hiding a hidden model must not reach the children again, so the erase
  // count stays at 1.
  model.SetShow(false);
  for (auto& [name, m] : model.nodes) EXPECT_EQ(m->render->propertyErases(platform::RenderProperty::Show), 1) << name;
  model.SetShow(true);
  for (auto& [name, m] : model.nodes) EXPECT_TRUE(m->render->HasRenderProperty(platform::RenderProperty::Show)) << name;

  model.SetSequence(42);
  model.SetParameter(slots::MATERIAL_ALPHA, 0.5f);
  model.SetParameter(slots::MATERIAL_ALPHA, std::nullopt);  // skipped: the value stays
  for (auto& [name, m] : model.nodes) {
    EXPECT_EQ(m->render->GetSequence(), 42) << name;
    EXPECT_EQ(*std::get_if<float>(m->render->GetParameter(slots::MATERIAL_ALPHA)), 0.5f) << name;
    // One set only: the nullopt was not passed on, where setting the old value again would have
    // counted twice.
    EXPECT_EQ(m->render->parameterSets(slots::MATERIAL_ALPHA), 1) << name;
  }
  model.SetBindBox(platform::AABB({0, 0, 0}, {1, 1, 1}));
  EXPECT_EQ(model.bindbox->GetBindBox(), platform::AABB({0, 0, 0}, {1, 1, 1}));
}

// The flag is read while children are being made. Set after CreateResource, it leaves the existing
// child as it was, so it has to be set before loading.
TEST_F(Models, KeepSourceActsOnChildrenMadeLater) {
  ModelNode early;
  early.CreateResource("docs:statue");
  early.KeepSource(true);
  EXPECT_FALSE(early.GetMeshNode("statue.mesh")->render->GetKeepSource());
  ModelNode kept;
  kept.KeepSource(true);
  kept.CreateResource("docs:statue");
  EXPECT_TRUE(kept.GetMeshNode("statue.mesh")->render->GetKeepSource());
  EXPECT_TRUE(kept.GetMeshNode("statue.mesh")->render->resource()->keepSource);
}

// A mesh shape is built from one child's mesh, so a model with several children refuses it by
// throwing. Box and sphere are taken from the model's bind box and work with any number of
// children from one upwards.
TEST_F(Models, RigidBodiesBelongToTheModelAndMeshShapesNeedOneMesh) {
  ModelNode fox;
  fox.CreateResource("docs:fox");
  try {
    fox.RigidBodyComponent(ShapeKind::Mesh, 1.0f);
    FAIL();
  } catch (const OstrelError& e) {
    EXPECT_STREQ(e.what(), "Physic component only support one mesh node model!");
  }
  // The refusal leaves no half-made body behind, so the box call that follows starts afresh.
  EXPECT_FALSE(fox.rigid);
  fox.RigidBodyComponent(ShapeKind::Box, 2.0f);
  ASSERT_TRUE(fox.rigid);
  // The body sits on the model's own node, so the children move with it as one piece.
  EXPECT_EQ(fox.node->findComponents<platform::RigidBodyComponent>().size(), 1u);
  const auto* box = std::get_if<platform::BoxShape>(&*fox.rigid->shape());
  ASSERT_TRUE(box);
  EXPECT_EQ(box->halfExtents, fox.GetBindBox().halfExtents());
  EXPECT_EQ(fox.rigid->mass(), 2.0f);
  fox.RigidBodyComponent(ShapeKind::Sphere, 5.0f);  // only the first call makes it
  // The sphere request changed nothing: the body was initialised once and keeps its box shape.
  EXPECT_EQ(fox.rigid->initializeCalls(), 1);

  ModelNode statue;  // half extents (1, 3, 2)
  statue.CreateResource("docs:statue");
  statue.RigidBodyComponent(ShapeKind::Sphere, 1.0f);
  ASSERT_TRUE(statue.rigid);
  // The sphere takes the largest half extent, so it reaches the faces on the longest axis: (1, 3,
  // 2) gives 3.
  EXPECT_FLOAT_EQ(std::get<platform::SphereShape>(*statue.rigid->shape()).radius, 3.0f);
  ModelNode one;
  one.CreateResource("docs:statue");
  one.RigidBodyComponent(ShapeKind::Mesh, 0.0f);
  ASSERT_TRUE(one.rigid);
  EXPECT_TRUE(std::holds_alternative<platform::MeshShape>(*one.rigid->shape()));
  ModelNode empty;
  empty.RigidBodyComponent(ShapeKind::Box, 1.0f);  // no child: no body
  EXPECT_FALSE(empty.rigid);
}

// Four ways for a file to fail: missing, not decodable, nested too deeply, and valid JSON of the
// wrong kind. In each the model ends up without children, and the log names the cause.
TEST_F(Models, AConfigurationThatCannotBeReadGivesNoChildren) {
  ModelNode missing;
  missing.CreateResource("docs:nothing");
  EXPECT_TRUE(missing.nodes.empty());
  EXPECT_TRUE(w.log().contains("json file:docs:nothing/config.json not exist"));
  w.writeFile("docs:broken/config.json", "{\"body\": [");
  ModelNode broken;
  broken.CreateResource("docs:broken");
  EXPECT_TRUE(broken.nodes.empty());
  EXPECT_TRUE(w.log().contains("json file:docs:broken/config.json is not valid json"));
  // Nested deeper than any model needs: refused like a file that does not decode, before the cache
  // copies it.
  w.writeFile("docs:deep/config.json", "{\"body\":" + std::string(5000, '[') + std::string(5000, ']') + "}");
  ModelNode deep;
  deep.CreateResource("docs:deep");
  EXPECT_TRUE(deep.nodes.empty());
  // The opening {"body": takes 8 columns and its object is level 1, so 255 brackets still fit. The
  // 256th, at column 8 + 256 = 264, would be level 257.
  EXPECT_TRUE(w.log().contains(
      "json file:docs:deep/config.json is not valid json: nested deeper than 256 levels (line 1, column 264)"));
  // The refused content must not be in the cache, where entries are kept by path.
  EXPECT_EQ(norvajson::cache().entries.count("docs:deep/config.json"), 0u);
  // A lone number decodes without error, so it is turned away later, when the groups are looked
  // for.
  w.writeFile("docs:scalar/config.json", "42");
  ModelNode scalar;
  scalar.CreateResource("docs:scalar");
  EXPECT_TRUE(scalar.nodes.empty());
  EXPECT_TRUE(w.log().contains("model docs:scalar: config.json holds no groups of meshes"));
}

// Each case puts one faulty entry in front of a good one. The faulty entry must go with its reason
// in the log, and the good one must load as if it were alone.
TEST_F(Models, EntriesThatDoNotFitAreDroppedWithAWarningAndTheRestLoad) {
  // The smallest parts that are accepted. The cases put them together with one thing wrong at a
  // time, so the logged reason can only be that one.
  const std::string box = R"("boundingbox": {"min": [0, 0, 0], "max": [1, 1, 1]})";
  const std::string mat = R"("material": {"pbrmetallicroughness": {}})";
  struct Case {
    std::string entry;
    const char* why;
  };
  // The pair with 1e39 is valid JSON but beyond the largest float, about 3.4e38, so it counts as
  // not being numbers. A maxbonecnt of 0 is refused just like a missing one.
  const Case cases[] = {
      {"7", "not an object"},
      {"{" + mat + ", " + box + "}", "no \"name\""},
      {R"({"name": 5, )" + mat + ", " + box + "}", "\"name\" is not a text"},
      {R"({"name": "x.mesh", )" + box + "}", "no \"material\" object"},
      {R"({"name": "x.mesh", "material": {"alphamode": 1}, )" + box + "}", "no \"pbrmetallicroughness\" object"},
      {R"({"name": "x.mesh", "material": {"alphamode": "one", "pbrmetallicroughness": {}}, )" + box + "}",
       "\"alphamode\" is not a whole number"},
      {R"({"name": "x.mesh", "material": {"normaltexture": "n.png", "pbrmetallicroughness": {}}, )" + box + "}",
       "\"normaltexture\" is not an object"},
      {R"({"name": "x.mesh", "material": {"pbrmetallicroughness": {"basecolortexture": {}}}, )" + box + "}",
       "\"basecolortexture\" has no \"path\""},
      {R"({"name": "x.mesh", )" + mat + "}", "no \"boundingbox\" object"},
      {R"({"name": "x.mesh", )" + mat + R"(, "boundingbox": {"min": [0, 0], "max": [1, 1, 1]}})",
       "\"boundingbox\" \"min\" is not three numbers"},
      {R"({"name": "x.mesh", )" + mat + R"(, "boundingbox": {"min": [0, 0, 0], "max": [1, "a", 1]}})",
       "\"boundingbox\" \"max\" is not three numbers"},
      {R"({"name": "x.mesh", )" + mat + R"(, "boundingbox": {"min": [-1e39, 0, 0], "max": [1e39, 1, 1]}})",
       "\"boundingbox\" \"min\" is not three numbers"},
      {R"({"name": "x.mesh", "hasscale": 1, )" + mat + ", " + box + "}", "\"hasscale\" is not true or false"},
      {R"({"name": "x.mesh", "animation": "a.anim", "maxbonecnt": 60, "framecount": 30, )" + mat + ", " + box + "}",
       "an \"animation\" without \"skeleton\""},
      {R"({"name": "x.mesh", "animation": "a.anim", "skeleton": "s.skel", "framecount": 30, )" + mat + ", " + box + "}",
       "an \"animation\" without a positive \"maxbonecnt\""},
      {R"({"name": "x.mesh", "animation": "a.anim", "skeleton": "s.skel", "maxbonecnt": 0, "framecount": 30, )" + mat +
           ", " + box + "}",
       "an \"animation\" without a positive \"maxbonecnt\""},
      {R"({"name": "x.mesh", "animation": "a.anim", "skeleton": "s.skel", "maxbonecnt": 60, )" + mat + ", " + box + "}",
       "an \"animation\" without \"framecount\""},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string folder = "bad" + std::to_string(n++);
    writeModel(folder, c.entry + R"(, {"name": "n.mesh", )" + mat + ", " + box + "}");
    // Removes the messages of earlier cases, some of which share the same reason text.
    w.log().clear();
    ModelNode model;
    model.CreateResource("docs:" + folder);
    EXPECT_TRUE(w.log().contains("model docs:" + folder + ": mesh entry dropped: " + c.why)) << c.entry;
    ASSERT_EQ(model.nodes.size(), 1u) << c.entry;
    EXPECT_TRUE(model.GetMeshNode("n.mesh")) << c.entry;
    // Several of the dropped entries name an animation. The model must not be marked as skinned on
    // their account.
    EXPECT_FALSE(model.isSkined) << c.entry;
    // Only the box of n.mesh counts, and a dropped entry adds nothing to it.
    EXPECT_EQ(model.GetBindBox(), platform::AABB({0, 0, 0}, {1, 1, 1})) << c.entry;
  }
  // A group that is no group is skipped; whole numbers written as 60.0 are whole numbers.
  w.writeFile("docs:odd/config.json", R"({"a": 3, "b": [{"name": "m.mesh", "material": {"alphamode": 1.0,
      "pbrmetallicroughness": {}}, "skeleton": "s.skel", "animation": "a.anim", "maxbonecnt": 60.0,
      "framecount": 30, )" + box + "}]}");
  ModelNode odd;
  odd.CreateResource("docs:odd");
  EXPECT_TRUE(w.log().contains("model docs:odd: a group that is neither an object nor a list is skipped"));
  ASSERT_TRUE(odd.GetMeshNode("m.mesh"));
  // 60.0 ends up as 60 in the name and 1.0 selects the transparent variant, so both were read as
  // whole numbers.
  EXPECT_EQ(materialOf(*odd.GetMeshNode("m.mesh")), "comm:documents/material/nl_skeleton60bdual_t.material");
}

TEST_F(Models, AMeshNamedTwiceKeepsOnlyTheFirst) {
  // The second entry has another material and a larger box, so the checks can tell which of the
  // two was kept.
  writeModel("twice", R"({"name": "m.mesh", "material": {"pbrmetallicroughness": {}},
                          "boundingbox": {"min": [0, 0, 0], "max": [1, 1, 1]}},
                         {"name": "m.mesh", "material": {"pbrmetallicroughness": {"metallicroughnesstexture": {"path": "mr.png"}}},
                          "boundingbox": {"min": [0, 0, 0], "max": [9, 9, 9]}})");
  ModelNode model;
  model.CreateResource("docs:twice");
  EXPECT_TRUE(w.log().contains("model docs:twice: mesh m.mesh is named twice; only the first is kept"));
  ASSERT_EQ(model.nodes.size(), 1u);
  EXPECT_EQ(model.node->children().size(), 1u);  // no orphan child drawn beside it
  EXPECT_EQ(materialOf(*model.GetMeshNode("m.mesh")), "comm:documents/material/nl_simple.material");
  // A box that took in the dropped entry would reach to 9.
  EXPECT_EQ(model.GetBindBox(), platform::AABB({0, 0, 0}, {1, 1, 1}));
}

TEST_F(Models, MeshesNamingOnePictureHoldItOnce) {
  // Fifty names of one mesh file, each with the same picture in three slots.
  std::string entries;
  // Names such as 7/../m.mesh differ as text, so none is dropped as a duplicate, yet they all lead
  // to the same mesh file.
  for (int i = 0; i < 50; ++i)
    entries += std::string(i ? "," : "") + R"({"name": ")" + std::to_string(i) + R"(/../m.mesh", "material": {
        "pbrmetallicroughness": {"basecolortexture": {"path": "big.png"}, "metallicroughnesstexture": {"path": "mr.png"}}},
        "boundingbox": {"min": [0, 0, 0], "max": [1, 1, 1]}})";
  writeModel("crowd", entries);
  w.writePng("docs:crowd/big.png", 64, 64, {9, 8, 7, 255});
  ModelNode model;
  model.CreateResource("docs:crowd");
  ASSERT_EQ(model.nodes.size(), 50u);
  // Counts pictures and not uses: fifty meshes name two files between them, so two are decoded.
  EXPECT_EQ(w.engine().get<platform::TexturePictures>().decodes(), 2) << "big.png and mr.png";
  const std::vector<std::uint8_t>* shared = nullptr;
  for (const auto& [name, mesh] : model.nodes) {
    ASSERT_TRUE(mesh->render->resource()) << name;
    const auto& textures = mesh->render->resource()->textures;
    ASSERT_TRUE(textures.count(slots::TEXTURE_DIFFUSE)) << name;
    const platform::Texture& diffuse = *textures.at(slots::TEXTURE_DIFFUSE);
    EXPECT_EQ(diffuse.pixel({63, 63}), glm::u8vec4(9, 8, 7, 255)) << name;
    if (!shared) shared = &diffuse.pixels();
    // Compares the addresses of the pixel vectors and not their contents. Equal copies would look
    // the same and still take up memory fifty times over.
    EXPECT_EQ(&diffuse.pixels(), shared) << name << " holds a picture of its own";
    EXPECT_EQ(&textures.at(pbr("TEXTURE_ALDEBO"))->pixels(), shared) << name;
  }
}

// Missing files do not drop an entry: the child is made and stays in the model, only without a
// render resource. Code that goes through nodes has to allow for that.
TEST_F(Models, AChildWhoseFilesAreMissingStaysWithoutAResource) {
  writeModel("holes", R"({"name": "gone.mesh", "material": {"pbrmetallicroughness": {}},
                          "boundingbox": {"min": [0, 0, 0], "max": [1, 1, 1]}},
                         {"name": "m.mesh", "material": {"pbrmetallicroughness": {"basecolortexture": {"path": "none.png"}}},
                          "boundingbox": {"min": [0, 0, 0], "max": [1, 1, 1]}},
                         {"name": "n.mesh", "material": {"pbrmetallicroughness": {}},
                          "boundingbox": {"min": [2, 2, 2], "max": [3, 3, 3]}})");
  ModelNode model;
  model.CreateResource("docs:holes");
  ASSERT_EQ(model.nodes.size(), 3u);
  EXPECT_FALSE(model.GetMeshNode("gone.mesh")->render->resource());
  // The mesh file is there and only the picture is missing, which is enough to leave the whole
  // render resource unset.
  EXPECT_FALSE(model.GetMeshNode("m.mesh")->render->resource());
  EXPECT_TRUE(model.GetMeshNode("n.mesh")->render->resource());
  // Boxes come from the configuration and not from the mesh files, so the two children without a
  // resource still count: 0 to 1 joined with 2 to 3 gives 0 to 3.
  EXPECT_EQ(model.GetBindBox(), platform::AABB({0, 0, 0}, {3, 3, 3}));
}

}  // namespace
