/*
 * Tests the post effect wrapper with a small script of its own in place of the real face warp.
 * CreateResource loads the script by its path, and the script then registers a slot and makes a
 * render object; RegisterParameter looks both up and stores a setter under the slot's name. That
 * order matters, and the tests also go against it to see what a setter does when a lookup failed.
 * Running a camera through the host shows whether an attached effect takes part in a frame.
 */
#include "common/ostrelutility/ostrelnode/posteffect.h"

#include <gtest/gtest.h>

#include "common/ostrelutility/ostrelnode/cameranode.h"
#include "common/ostrelutility/ostrelnode/ostrelnode.h"
#include "tests/support/resources.h"

namespace {

constexpr const char* kScript = "comm:script/ostrelutility/posteffect/facelift/pfacelifting";
constexpr const char* kEyes = "comm:documents/material/biggereyes.material";

// Registers its slot and makes one render object over the bigger-eyes material, like the face warp.
struct EyesScript : platform::PostEffectScript {
  EyesScript() { Queue = 200; }
  int Initialize(platform::PostEffectScriptHost& host, glm::vec2) override {
    // The slot exists only once the script has been initialised, which the last test relies on
    // when it registers a parameter before loading.
    platform::currentEngine().get<platform::MaterialSystem>().RegisterParameterSlot("UNIFORM_COEF");
    eyes = host.CreateRenderObject(kEyes);
    return Queue;
  }
  void Resizeview(glm::vec2) override {}
  void Process(platform::PostPipeline& pipeline, const std::shared_ptr<platform::RenderTarget>&,
               const std::shared_ptr<platform::RenderTarget>&, const std::shared_ptr<platform::RenderTarget>& output) override {
    pipeline.PushRenderTarget(output);
    pipeline.ClearColor();
    eyes->Draw(pipeline);
  }
  std::shared_ptr<platform::PostRenderObject> eyes;
};

// Writes the material and registers the script's module before a test loads it. The factory
// returns a new script each time, so loading again gives a new render object.
class PostEffectWrapper : public ::testing::Test {
 protected:
  PostEffectWrapper() {
    w.writeFile(kEyes);
    w.engine().get<platform::PostEffectHost>().RegisterModule(kScript, [] { return std::make_unique<EyesScript>(); });
  }
  platform::ParameterSlot coef() {
    // Dereferences the lookup unchecked: call it only after a script has been loaded.
    return *w.engine().get<platform::MaterialSystem>().findParameterSlot("UNIFORM_COEF");
  }
  testsupport::ResourceWorld w;
};

TEST_F(PostEffectWrapper, LoadsItsScriptAndRunsOnTheCameraItIsAttachedTo) {
  auto post = ostrelnode().PostEffect();
  ASSERT_TRUE(post->GetPostEffect());
  EXPECT_EQ(post->GetPostEffect(), post->post);
  post->CreateResource(kScript);
  ASSERT_TRUE(post->post->isCreated());
  EXPECT_EQ(post->post->queue(), 200);

  CameraNode camera;
  camera.AttachPostEffect(*post);
  ASSERT_EQ(camera.camera->postEffects().size(), 1u);
  EXPECT_EQ(camera.camera->postEffects()[0], post->post);

  auto& host = w.engine().get<platform::PostEffectHost>();
  host.ProcessCamera(*camera.camera);
  // The list of runs keeps growing, so a skipped frame shows as an unchanged size: 1, still 1,
  // then 2.
  EXPECT_EQ(host.runs().size(), 1u);
  post->Disable();
  host.ProcessCamera(*camera.camera);
  EXPECT_EQ(host.runs().size(), 1u);  // a disabled effect does not run
  post->Enable();
  host.ProcessCamera(*camera.camera);
  EXPECT_EQ(host.runs().size(), 2u);

  PostEffect missing;
  // An unknown path does not throw; it leaves the effect uncreated and writes a log line.
  missing.CreateResource("comm:script/none");
  EXPECT_FALSE(missing.post->isCreated());
  EXPECT_TRUE(w.log().contains("no script module at comm:script/none"));
}

TEST_F(PostEffectWrapper, SettersSetTheSlotOnTheScriptsRenderObject) {
  PostEffect post;
  post.CreateResource(kScript);
  post.RegisterParameter("UNIFORM_COEF", kEyes);
  ASSERT_EQ(post.setters.count("UNIFORM_COEF"), 1u);
  post.setters.at("UNIFORM_COEF")(glm::vec2(0.5f, 0.25f));
  auto eyes = post.post->GetRenderObject(kEyes);
  EXPECT_EQ(*std::get_if<glm::vec2>(eyes->GetParameter(coef())), glm::vec2(0.5f, 0.25f));
}

TEST_F(PostEffectWrapper, RegisteringANameAgainLeavesOneSetterBoundToTheLatestLookup) {
  PostEffect post;
  post.CreateResource(kScript);
  post.RegisterParameter("UNIFORM_COEF", kEyes);
  // Holding the pointer keeps the old object alive, so it can be checked after the reload.
  auto first = post.post->GetRenderObject(kEyes);
  // The script loaded again makes a new render object; the new registration follows it.
  post.CreateResource(kScript);
  auto second = post.post->GetRenderObject(kEyes);
  ASSERT_NE(first, second);
  post.RegisterParameter("UNIFORM_COEF", kEyes);
  EXPECT_EQ(post.setters.size(), 1u);
  post.setters.at("UNIFORM_COEF")(glm::vec2(2.0f));
  // Null means that no value ever reached the old object through this slot.
  EXPECT_EQ(first->GetParameter(coef()), nullptr);
  EXPECT_EQ(*std::get_if<glm::vec2>(second->GetParameter(coef())), glm::vec2(2.0f));
}

TEST_F(PostEffectWrapper, ASetterWithoutSlotOrRenderObjectSetsNothingAndIsReported) {
  PostEffect post;
  post.RegisterParameter("UNIFORM_COEF", kEyes);  // not loaded: neither the slot nor the object
  EXPECT_TRUE(w.log().contains("post effect parameter UNIFORM_COEF: no slot of that name is registered"));
  // A setter is stored even though the lookup failed, otherwise at() would throw here. Calling it
  // does nothing.
  post.setters.at("UNIFORM_COEF")(1.0f);
  post.CreateResource(kScript);
  post.RegisterParameter("UNIFORM_UNKNOWN", kEyes);
  // The slot is found this time but the render object is not. The new setter takes the place of
  // the earlier one of this name.
  post.RegisterParameter("UNIFORM_COEF", "comm:documents/material/other.material");
  EXPECT_TRUE(w.log().contains("the script made no render object for comm:documents/material/other.material"));
  post.setters.at("UNIFORM_UNKNOWN")(1.0f);
  post.setters.at("UNIFORM_COEF")(1.0f);
  // Three setter calls were made, and the script's one render object still has no parameter.
  EXPECT_TRUE(post.post->GetRenderObject(kEyes)->parameters().empty());
}

}  // namespace
