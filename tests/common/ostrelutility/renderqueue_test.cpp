/*
 * Tests the render queue, a stack of off-screen cameras drawn ahead of a main camera. Initialize
 * builds one camera, target and texture for the before step and for each of thirty layers; a node
 * joins a layer by taking its camera's sequence number, and the first node queued on a layer
 * switches its camera on. Copy quads carry the picture of one layer into the next, and a last one
 * shows the highest layer in use on the main camera. The tests read the active cameras, the copied
 * textures and the resulting draw passes.
 */
#include "common/ostrelutility/renderqueue.h"

#include <gtest/gtest.h>

#include "platform/engine/display.h"
#include "platform/engine/draw_query.h"
#include "tests/support/resources.h"

namespace {

using platform::RenderTargetAttachment;
using Texture = RenderQueue::Texture;

constexpr const char* kBlit = "comm:documents/material/imageblit.material";

// A main camera at sequence 100 and a display of 720 x 1280, both set before Initialize, which
// takes its numbers, projection and target sizes from them.
class RenderQueues : public ::testing::Test {
 protected:
  RenderQueues() {
    w.writeDefaultMaterials();
    w.engine().get<platform::Display>().setResolution(720, 1280);
    main.CreatePerspectiveProjection(0.01, 10);
    main.LookAt({0, 0, 1}, {0, 0, 0}, {0, 1, 0});
    main.Recalculate();
    main.SetSequence(100);
  }
  // What a copy quad shows.
  static Texture shown(const QuadNode& quad) {
    // Null stands both for an unset parameter and for one that holds something other than a
    // texture.
    const auto* v = quad.render->GetParameter(platform::slots::TEXTURE_DIFFUSE);
    if (!v) return nullptr;
    const auto* t = std::get_if<Texture>(v);
    return t ? *t : nullptr;
  }
  // Content for the tests to queue. Culling is off, so the camera's view cannot drop it from a
  // pass.
  std::unique_ptr<QuadNode> quad() {
    auto q = std::make_unique<QuadNode>();
    EXPECT_TRUE(q->CreateResource(kBlit));
    q->SetCull(false);
    return q;
  }
  // The cameras that would draw, in drawing order, named by their sequences.
  std::vector<int> activeSequences() {
    std::vector<int> out;
    for (auto* c : w.engine().get<platform::Scene>().drawingOrder()) out.push_back(c->GetSequence());
    return out;
  }
  testsupport::ResourceWorld w;
  CameraNode main;
  RenderQueue& q = renderqueue();
};

TEST_F(RenderQueues, InitializeBuildsThirtyOneCamerasBelowTheMainCamera) {
  // Away from the origin, so that a camera left at its default place would be caught.
  main.SetLocalPosition({1, 2, 3});
  q.Initialize(main);
  ASSERT_EQ(q._cameras.size(), 31u);
  ASSERT_EQ(q._rendertargets.size(), 31u);
  ASSERT_EQ(q._textures.size(), 31u);
  // 31 places below the main camera: 100 - 31 = 69. Layer n gets 69 + n, so layer 30 ends at 99,
  // just under it.
  EXPECT_EQ(q.beforesequence, 69);
  EXPECT_EQ(q.beforecamera, q._cameras[0]);
  EXPECT_EQ(q.befortexture, q._textures[0]);
  ASSERT_EQ(q.sequences.size(), 30u);
  for (int layer = 1; layer <= 30; ++layer) {
    const auto i = static_cast<std::size_t>(layer - 1);
    EXPECT_EQ(q.sequences[i], 69 + layer);
    EXPECT_EQ(q.GetSequence(layer), 69 + layer);
    // The underscored lists hold the before entry at 0, so a layer sits one place further there
    // than in the per-layer lists.
    EXPECT_EQ(q.quenecameras[i], q._cameras[i + 1]);
    EXPECT_EQ(q.GetTexture(layer), q._textures[i + 1]);
  }
  // Layer 0 stands for the before step in these two lookups, though nothing can be queued on it.
  EXPECT_EQ(q.GetSequence(0), 69);
  EXPECT_EQ(q.GetTexture(0), q.befortexture);
  EXPECT_EQ(q.aftersequence, 100);
  EXPECT_EQ(q.aftercamera, &main);

  // Every camera looks like the main one from the main node's place, into its own target.
  for (std::size_t i = 0; i < 31; ++i) {
    const CameraNode& c = *q._cameras[i];
    const auto& call = c.camera->lastProjectionCall();
    ASSERT_TRUE(call);
    EXPECT_TRUE(call->realCamera);
    EXPECT_EQ(call->args, (std::vector<float>{0.01f, 10.0f}));
    EXPECT_EQ(c.GetPosition(), glm::vec3(1, 2, 3));
    EXPECT_NEAR(glm::distance(c.GetForward(), main.GetForward()), 0.0f, 1e-6f);
    EXPECT_NEAR(glm::distance(c.GetUp(), main.GetUp()), 0.0f, 1e-6f);
    const auto& t = *q._rendertargets[i];
    EXPECT_EQ(c.camera->renderTarget(), q._rendertargets[i]);
    EXPECT_EQ(t.swapId(), i % 2 == 0 ? "E" : "F");  // before E, odd layers F, even layers E
    EXPECT_EQ(t.clearColor(), glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(t.viewport(), glm::vec4(0, 0, 720, 1280));
    EXPECT_EQ(t.resolution(), glm::ivec2(720, 1280));
    EXPECT_TRUE(t.hasAttachment(RenderTargetAttachment::DepthStencil));
    EXPECT_EQ(t.GetAttachment(RenderTargetAttachment::Color0), q._textures[i]);
    EXPECT_EQ(q._textures[i]->swapId(), t.swapId());
    EXPECT_EQ(q._textures[i]->GetSize(), glm::ivec2(720, 1280));
    EXPECT_TRUE(t.isCreated());
  }

  // Only the before camera and the main camera draw; the main camera shows the before picture.
  EXPECT_EQ(activeSequences(), (std::vector<int>{69, 100}));
  EXPECT_EQ(shown(*q.afterrender), q.befortexture);
  EXPECT_EQ(q.maxqueuelayer, 0);

  // Copy quads: the blit material, flipped, never culled; layer i copies layer i - 1.
  ASSERT_EQ(q.blitrenders.size(), 30u);
  for (std::size_t i = 0; i < 30; ++i) {
    const QuadNode& b = *q.blitrenders[i];
    // A copy quad has the sequence of its layer's camera: index 0 is layer 1, at 70.
    EXPECT_EQ(b.render->GetSequence(), 70 + static_cast<int>(i));
    EXPECT_EQ(shown(b), i == 0 ? q.befortexture : q.textures[i - 1]);
  }
  for (const QuadNode* b : {q.afterrender.get(), q.blitrenders[0].get()}) {
    ASSERT_TRUE(b->render->resource());
    EXPECT_EQ(b->render->resource()->material, kBlit);
    EXPECT_TRUE(b->render->resource()->quad->flip);
    EXPECT_FALSE(b->render->HasRenderProperty(platform::RenderProperty::Cull));
  }
}

TEST_F(RenderQueues, QueuingOnALayerDrawsItAndShowsItWhenHighest) {
  q.Initialize(main);
  auto a = quad();
  // Queue returns the picture of the layer below, here the before one, and not the layer's own
  // texture.
  EXPECT_EQ(q.Queue(1, *a), q.befortexture);
  EXPECT_EQ(a->render->GetSequence(), 70);
  EXPECT_EQ(activeSequences(), (std::vector<int>{69, 70, 100}));
  EXPECT_EQ(shown(*q.afterrender), q.textures[0]);

  // Layer 3, then 2: the main camera keeps showing 3; 3 copies 2, which copies layer 1's picture.
  auto b = quad(), c = quad();
  EXPECT_EQ(q.Queue(3, *b), q.textures[1]);
  EXPECT_EQ(q.Queue(2, *c), q.textures[0]);
  // The highest layer stays 3 although 2 was queued after it.
  EXPECT_EQ(q.maxqueuelayer, 3);
  EXPECT_EQ(shown(*q.afterrender), q.textures[2]);
  EXPECT_EQ(shown(*q.blitrenders[2]), q.textures[1]);
  EXPECT_EQ(activeSequences(), (std::vector<int>{69, 70, 71, 72, 100}));
  // Queuing again on a used layer changes nothing shown.
  EXPECT_EQ(q.Queue(3, *c), q.textures[1]);
  EXPECT_EQ(shown(*q.afterrender), q.textures[2]);
  // Using layers makes nothing new: everything was made by Initialize.
  EXPECT_EQ(q._cameras.size(), 31u);
  // The 31 quads are 30 copy quads and the one on the main camera, which makes 66 nodes in all.
  EXPECT_EQ(w.engine().get<platform::Scene>().nodeCount(), 1u + 31u + 31u + 3u);  // main, cameras, quads, a b c
}

TEST_F(RenderQueues, LayersOutsideOneToThirtyAreOutOfRangeAndChangeNothing) {
  auto n = quad();
  // A number no layer uses, so a refused call that still moved the node would show.
  n->SetSequence(5);
  try {
    q.Queue(1, *n);  // nothing built yet
    FAIL();
  } catch (const OstrelError& e) {
    EXPECT_STREQ(e.what(), "out of range");
  }
  q.Initialize(main);
  for (int layer : {0, 31, -1}) {
    try {
      q.Queue(layer, *n);
      FAIL() << layer;
    } catch (const OstrelError& e) {
      EXPECT_STREQ(e.what(), "out of range");
    }
  }
  EXPECT_EQ(n->render->GetSequence(), 5);
  EXPECT_EQ(q.maxqueuelayer, 0);
  EXPECT_EQ(shown(*q.afterrender), q.befortexture);
  EXPECT_EQ(activeSequences(), (std::vector<int>{69, 100}));
  // The lookups take 0 to 30, one more than Queue, which starts at 1.
  EXPECT_THROW(q.GetSequence(31), OstrelError);
  EXPECT_THROW(q.GetTexture(-1), OstrelError);
}

TEST_F(RenderQueues, ClearEndsEveryLayerAndLayersComeBackWhenQueued) {
  q.Initialize(main);
  auto a = quad(), b = quad();
  q.Queue(4, *a);
  q.Queue(1, *b);
  q.Clear();
  EXPECT_EQ(q.maxqueuelayer, 0);
  EXPECT_EQ(shown(*q.afterrender), q.befortexture);
  EXPECT_EQ(activeSequences(), (std::vector<int>{69, 100}));
  // Layer 4 is 69 + 4 = 73. Its camera is off after Clear, so the node is not drawn until the
  // layer is used again.
  EXPECT_EQ(a->render->GetSequence(), 73);  // nodes keep their sequences
  q.Queue(2, *b);
  EXPECT_EQ(q.maxqueuelayer, 2);
  EXPECT_EQ(shown(*q.afterrender), q.textures[1]);
  // Only layer 2 returns; layers 1 and 4, used before Clear, stay off.
  EXPECT_EQ(activeSequences(), (std::vector<int>{69, 71, 100}));
}

TEST_F(RenderQueues, AFrameDrawsBeforeThenLayersThenAfterEachOverItsCopy) {
  q.Initialize(main);
  auto before = quad(), layered = quad(), after = quad(), idle = quad();
  q.Before(*before);
  q.Queue(2, *layered);
  q.After(*after);
  // Sequence 74 belongs to an inactive camera, so this node must turn up in none of the passes.
  idle->SetSequence(q.GetSequence(5));  // a layer not in use draws nothing
  const auto passes = platform::drawQuery(w.engine().get<platform::Scene>());
  ASSERT_EQ(passes.size(), 3u);
  EXPECT_EQ(passes[0].sequence, 69);
  EXPECT_EQ(passes[1].sequence, 71);
  EXPECT_EQ(passes[2].sequence, 100);
  auto drawn = [](const platform::CameraPass& p) {
    std::vector<platform::RenderComponent*> out;
    for (const auto& o : p.objects) out.push_back(o.render);
    return out;
  };
  EXPECT_EQ(drawn(passes[0]), (std::vector<platform::RenderComponent*>{before->render.get()}));
  // The copy quad has to come first, since drawn later it would cover the layer's own content.
  EXPECT_EQ(drawn(passes[1]), (std::vector<platform::RenderComponent*>{q.blitrenders[1]->render.get(), layered->render.get()}));
  EXPECT_EQ(drawn(passes[2]), (std::vector<platform::RenderComponent*>{q.afterrender->render.get(), after->render.get()}));
  EXPECT_EQ(passes[1].camera->renderTarget()->GetAttachment(RenderTargetAttachment::Color0), q.textures[1]);
  EXPECT_EQ(shown(*q.afterrender), q.textures[1]);
}

TEST_F(RenderQueues, BeforeAndAfterNeedAQueueAndASecondInitializeRetiresTheFirst) {
  auto n = quad();
  EXPECT_THROW(q.Before(*n), OstrelError);
  EXPECT_THROW(q.After(*n), OstrelError);
  // Unlike Before and After, Clear does not throw on a queue that was never built.
  q.Clear();  // nothing to end yet
  q.Initialize(main);
  // Keeps the first camera and copy quad alive, to see what the second Initialize does to them.
  auto oldBefore = q.beforecamera;
  auto oldAfter = q.afterrender;
  // Puts layer 1 in use, so the check of the active cameras also proves that the second Initialize
  // switched it off.
  q.Queue(1, *n);
  q.Initialize(main);
  EXPECT_FALSE(oldBefore->camera->isActive());
  EXPECT_FALSE(oldAfter->render->HasRenderProperty(platform::RenderProperty::Show));
  // The lists are built anew, not added to, which would give 62.
  EXPECT_EQ(q._cameras.size(), 31u);
  EXPECT_EQ(activeSequences(), (std::vector<int>{69, 100}));
  const auto passes = platform::drawQuery(w.engine().get<platform::Scene>());
  ASSERT_EQ(passes.size(), 2u);
  // The old copy quad would be a second object here if it were still shown. The node n keeps
  // sequence 70, whose camera is off.
  EXPECT_EQ(passes[1].objects.size(), 1u);  // only the new copy quad
}

}  // namespace
