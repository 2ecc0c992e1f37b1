/*
 * Checks how post effect scripts are loaded, chained on a camera, resized, and kept going when one
 * of them fails. Module factories are registered by path and hand out OnePass scripts; an entity
 * loads a script by path, a camera takes entities, and ProcessCamera, ProcessFrame or a run loop
 * step makes the host run them. The assertions then read the host's record: runs() for the order,
 * input and output of the passes, events() for the push, clear and draw commands. The fixture's
 * world owns the engine, so host, display and scene are shared within a test. A module has to be
 * registered before an entity naming it loads, and the resolution set first because Initialize
 * receives it.
 */
#include "platform/engine/post_effect.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/engine/display.h"
#include "platform/engine/runloop.h"
#include "tests/support/resources.h"

namespace {

using platform::PostEffectEntity;
using platform::PostEffectHost;
using platform::PostEvent;
using platform::RenderTarget;
using platform::RenderTargetAttachment;

constexpr const char* kMaterial = "comm:documents/material/denoise.material";

// A script of one pass, Output <- object(Scene), that counts what the host asks of it.
struct OnePass : platform::PostEffectScript {
  // failInit makes Initialize throw and failProcess makes Process throw, so one script type covers
  // both the good and the failing modules.
  explicit OnePass(int queue, std::string material = kMaterial, bool failInit = false, bool failProcess = false)
      : material(std::move(material)), failInit(failInit), failProcess(failProcess) {
    Queue = queue;
  }
  // The object and the target are created before the possible throw, so a failed load has
  // something to discard. The target is a quarter of the view on both axes: 720 x 1280 gives 180 x
  // 320.
  int Initialize(platform::PostEffectScriptHost& host, glm::vec2 size) override {
    object = host.CreateRenderObject(material);
    own = host.CreateRenderTarget("A", glm::ivec2(size / 4.0f));
    if (failInit) throw std::runtime_error("no luck");
    object->SetParameter(200, size);
    return Queue;
  }
  // Keeps the sizes in call order, so a test can count the notices as well as read them.
  // Initialize adds nothing here, which leaves the list empty until the first resize.
  void Resizeview(glm::vec2 size) override {
    sizes.push_back(size);
    object->SetParameter(200, size);
  }
  // The throw comes before the first pipeline call, so a broken pass leaves no event of its own.
  // The input texture is set before Draw because the draw event records the parameters as they are
  // at that moment.
  void Process(platform::PostPipeline& pipeline, const std::shared_ptr<RenderTarget>& original,
               const std::shared_ptr<RenderTarget>& scene, const std::shared_ptr<RenderTarget>& output) override {
    if (failProcess) throw std::runtime_error("broken pass");
    EXPECT_TRUE(original);
    pipeline.PushRenderTarget(output);
    pipeline.ClearColor();
    object->SetParameter(platform::slots::TEXTURE_DIFFUSE, scene->GetAttachment(RenderTargetAttachment::Color0));
    object->Draw(pipeline);
  }
  std::string material;
  bool failInit, failProcess;
  std::shared_ptr<platform::PostRenderObject> object;
  std::shared_ptr<RenderTarget> own;
  std::vector<glm::vec2> sizes;
};

class PostEffects : public ::testing::Test {
 protected:
  PostEffects() {
    w.writeFile(kMaterial);
    w.engine().get<platform::Display>().setResolution(720, 1280);
    host().RegisterModule("comm:script/p100", [] { return std::make_unique<OnePass>(100); });
    host().RegisterModule("comm:script/p200", [] { return std::make_unique<OnePass>(200); });
    host().RegisterModule("comm:script/p500", [] { return std::make_unique<OnePass>(500); });
  }
  PostEffectHost& host() { return w.engine().get<PostEffectHost>(); }
  // A function that returns a value cannot use ASSERT_TRUE, so a failed load is reported and the
  // entity is still returned.
  std::shared_ptr<PostEffectEntity> load(const std::string& path) {
    auto e = PostEffectEntity::create();
    e->PushMetadata({path});
    EXPECT_TRUE(e->CreateResource()) << path;
    return e;
  }
  // Needs a loaded entity, since the script pointer is dereferenced. The cast throws std::bad_cast
  // if the script is not a OnePass.
  OnePass& script(const std::shared_ptr<PostEffectEntity>& e) { return dynamic_cast<OnePass&>(*e->script()); }
  // The fixture's vector shares ownership of the component, so the returned reference stays valid
  // to the end of the test, also when the vector grows.
  platform::CameraComponent& camera() {
    auto c = platform::CameraComponent::create();
    w.engine().get<platform::Scene>().createNode().AttachComponent(c);
    cameras.push_back(c);
    return *c;
  }
  testsupport::ResourceWorld w;
  std::vector<std::shared_ptr<platform::CameraComponent>> cameras;
};

TEST_F(PostEffects, LoadingMakesAFreshModuleAndInitializesItWithTheViewSize) {
  auto a = load("comm:script/p200");
  auto b = load("comm:script/p200");
  EXPECT_NE(a->script(), b->script());
  EXPECT_EQ(a->queue(), 200);
  EXPECT_EQ(a->path(), "comm:script/p200");
  ASSERT_EQ(a->renderObjects().size(), 1u);
  EXPECT_EQ(a->GetRenderObject(kMaterial), script(a).object);
  EXPECT_EQ(a->GetRenderObject("comm:other.material"), nullptr);
  EXPECT_EQ(*std::get_if<glm::vec2>(script(a).object->GetParameter(200)), glm::vec2(720, 1280));
  ASSERT_EQ(a->renderTargets().size(), 1u);
  EXPECT_EQ(a->renderTargets()[0]->resolution(), glm::ivec2(180, 320));
  EXPECT_EQ(a->renderTargets()[0]->swapId(), "A");
  EXPECT_EQ(a->renderTargets()[0]->clearColor(), glm::vec4(0, 0, 0, 1));  // clears to opaque black
  EXPECT_EQ(a->renderTargets()[0]->GetAttachment(RenderTargetAttachment::Color0)->GetSize(), glm::ivec2(180, 320));
  EXPECT_TRUE(a->renderTargets()[0]->isCreated());
  EXPECT_TRUE(a->isEnabled());
}

TEST_F(PostEffects, FailedLoadsLeaveTheEntityAsItWas) {
  auto e = PostEffectEntity::create();
  EXPECT_FALSE(e->CreateResource());  // nothing queued
  e->PushMetadata({"comm:script/none"});
  EXPECT_FALSE(e->CreateResource());
  EXPECT_TRUE(w.log().contains("no script module at comm:script/none"));
  EXPECT_FALSE(e->isCreated());

  host().RegisterModule("comm:script/bad", [] { return std::make_unique<OnePass>(1, kMaterial, true); });
  // The failed reload is tried on an entity that already holds p100, so there is state to lose:
  // path, queue, object and target must all survive it.
  auto loaded = load("comm:script/p100");
  loaded->PushMetadata({"comm:script/bad"});
  EXPECT_FALSE(loaded->CreateResource());
  EXPECT_TRUE(w.log().contains("post effect comm:script/bad: Initialize failed: no luck"));
  EXPECT_EQ(loaded->path(), "comm:script/p100");
  EXPECT_EQ(loaded->queue(), 100);
  EXPECT_EQ(loaded->renderObjects().size(), 1u);  // what the failed script made is dropped
  EXPECT_EQ(loaded->renderTargets().size(), 1u);
}

TEST_F(PostEffects, ACameraRunsItsEffectsInQueueOrderChainedThroughTheHostsPictures) {
  platform::CameraComponent& cam = camera();
  auto target = platform::makeColorTarget("cam", {720, 1280}, glm::vec4(0, 0, 0, 1));
  cam.AttachRenderTarget(target);
  // Loaded and attached as 500, 100, 200, so the expected order 100, 200, 500 can come from the
  // queue alone and not from the order of attachment.
  auto p500 = load("comm:script/p500");
  auto p100 = load("comm:script/p100");
  auto p200 = load("comm:script/p200");
  auto off = load("comm:script/p100");
  off->Disable();
  auto never = PostEffectEntity::create();  // not loaded
  for (auto& e : {p500, p100, p200, off, never}) cam.AttachPostEffect(e);

  host().ProcessCamera(cam);
  const auto& runs = host().runs();
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].queue, 100);
  EXPECT_EQ(runs[1].queue, 200);
  EXPECT_EQ(runs[2].queue, 500);
  // A pass reads what the one before it wrote: picture to ping, ping to pong, pong to the target.
  // Original stays the first picture throughout.
  const auto& pictures = host().pictures(cam);
  EXPECT_EQ(runs[0].Scene, pictures.picture);
  EXPECT_EQ(runs[0].Output, pictures.ping);
  EXPECT_EQ(runs[1].Scene, pictures.ping);
  EXPECT_EQ(runs[1].Output, pictures.pong);
  EXPECT_EQ(runs[2].Scene, pictures.pong);
  EXPECT_EQ(runs[2].Output, target);  // the last writes into the camera's own target
  for (const auto& r : runs) EXPECT_EQ(r.Original, pictures.picture);

  // Push, clear, draw per pass; the draw carries its input texture and the target it drew into.
  const auto& events = host().events();
  ASSERT_EQ(events.size(), 9u);
  // Three events per pass put pass i at 3i to 3i + 2; the last pass, i = 2, takes events 6 to 8.
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(events[3 * i].kind, PostEvent::Kind::Push);
    EXPECT_EQ(events[3 * i + 1].kind, PostEvent::Kind::Clear);
    const PostEvent& draw = events[3 * i + 2];
    ASSERT_EQ(draw.kind, PostEvent::Kind::Draw);
    EXPECT_EQ(draw.target, runs[i].Output);
    EXPECT_EQ(draw.material, kMaterial);
    EXPECT_EQ(draw.camera, &cam);
    EXPECT_EQ(draw.script, runs[i].script);
    // The parameter is a variant, so get_if gives null when the slot holds another type, and the
    // assertion stops before the dereference.
    const auto* input = std::get_if<std::shared_ptr<platform::RenderTargetTexture>>(&draw.parameters.at(platform::slots::TEXTURE_DIFFUSE));
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(*input, runs[i].Scene->GetAttachment(RenderTargetAttachment::Color0));
  }
  // The record keeps the values of the draw, not later ones.
  script(p100).object->SetParameter(200, glm::vec2(1, 1));
  // Event 2 is the draw of the first run, queue 100, the same script whose parameter was just
  // changed.
  EXPECT_EQ(*std::get_if<glm::vec2>(&events[2].parameters.at(200)), glm::vec2(720, 1280));
}

TEST_F(PostEffects, WithoutATargetTheLastPassDrawsToTheScreen) {
  platform::CameraComponent& cam = camera();
  cam.Activate();
  cam.AttachPostEffect(load("comm:script/p100"));
  camera().Activate();  // a camera without post effects runs nothing
  host().ProcessFrame(w.engine().get<platform::Scene>());
  ASSERT_EQ(host().runs().size(), 1u);
  EXPECT_EQ(host().runs()[0].Output, host().pictures(cam).screen);
  EXPECT_EQ(host().runs()[0].Output->resolution(), glm::ivec2(720, 1280));
  host().clearRecord();
  EXPECT_TRUE(host().events().empty());
}

TEST_F(PostEffects, ScriptErrorsAndMissingMaterialsDrawNothingAndTheChainGoesOn) {
  host().RegisterModule("comm:script/broken", [] { return std::make_unique<OnePass>(50, kMaterial, false, true); });
  host().RegisterModule("comm:script/nomat", [] { return std::make_unique<OnePass>(60, "comm:none.material"); });
  platform::CameraComponent& cam = camera();
  // load expects success for all three, so a missing material is logged but does not fail the
  // load.
  for (const char* p : {"comm:script/broken", "comm:script/nomat", "comm:script/p100"}) cam.AttachPostEffect(load(p));
  EXPECT_TRUE(w.log().contains("material file missing: comm:none.material"));
  host().ProcessCamera(cam);
  EXPECT_TRUE(w.log().contains("post effect comm:script/broken: Process failed: broken pass"));
  // The broken pass counts as a run although it drew nothing.
  ASSERT_EQ(host().runs().size(), 3u);
  std::size_t draws = 0;
  // Draws alone are counted, because the script without a material still pushes and clears its
  // target.
  for (const auto& e : host().events())
    if (e.kind == PostEvent::Kind::Draw) {
      ++draws;
      EXPECT_EQ(e.script, "comm:script/p100");
    }
  EXPECT_EQ(draws, 1u);
}

TEST_F(PostEffects, ResizeReachesEveryLiveLoadedScript) {
  auto a = load("comm:script/p100");
  a->PushMetadata({"comm:script/p200"});  // reloaded: still resized once
  ASSERT_TRUE(a->CreateResource());
  {
    // This entity is destroyed at the closing brace, before the resize, while the host lives on.
    auto gone = load("comm:script/p500");
  }
  host().Resizeview({1080, 1920});
  // The script is the one from the reload, and a single entry shows that loading twice did not
  // register the entity twice.
  ASSERT_EQ(script(a).sizes.size(), 1u);
  EXPECT_EQ(script(a).sizes[0], glm::vec2(1080, 1920));
  EXPECT_EQ(*std::get_if<glm::vec2>(script(a).object->GetParameter(200)), glm::vec2(1080, 1920));
}

// An entry that does nothing, so whatever the run loop leaves in the host's record comes from the
// effects.
struct QuietEntry : platform::EntryProtocol {
  bool hasOperation(std::string_view) const override { return false; }
  bool Initialize() override { return true; }
  void OnResizeView(int, int, int, int) override {}
  void Abort() override {}
  void callOperation(std::string_view) override {}
  void callTouchOperation(std::string_view, const platform::TouchEvent&) override {}
};

TEST_F(PostEffects, TheRunLoopRunsEffectsEveryFrameAndTellsThemOfNewViewSizes) {
  platform::CameraComponent& cam = camera();
  cam.Activate();
  auto e = load("comm:script/p100");
  cam.AttachPostEffect(e);
  QuietEntry entry;
  platform::RunLoop loop(w.state(), entry);
  loop.step(0.1);
  loop.step(0.1);
  EXPECT_EQ(host().runs().size(), 1u);  // the record holds the last frame
  // The fixture already set 720 x 1280, so this call brings no notice to the script.
  loop.resize(720, 1280);               // no change of size
  EXPECT_TRUE(script(e).sizes.empty());
  loop.resize(1080, 1920);
  loop.resize(0, 0);                    // not a view
  // One entry for three resize calls: neither the unchanged size nor the empty one reached the
  // script.
  EXPECT_EQ(script(e).sizes, (std::vector<glm::vec2>{{1080, 1920}}));
  loop.step(0.1);
  EXPECT_EQ(host().runs()[0].Output->resolution(), glm::ivec2(1080, 1920));  // the screen follows
}

}  // namespace
