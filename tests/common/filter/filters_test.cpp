// The single-pass post effects: each draws Output <- its render object (Scene) with one fixed
// parameter, and the view size changes none of them.
#include <optional>

#include <gtest/gtest.h>

#include "common/filter/mirror.h"
#include "common/filter/thresholding.h"
#include "common/ostrelutility/posteffect/facelift/pfacelifting.h"
#include "common/ostrelutility/posteffect/pdenoise.h"
#include "tests/support/post_world.h"

using platform::PostEvent;

namespace {

struct ScriptCase {
  const char* path;
  const char* material;
  int queue;
  const char* slot;            // a parameter it sets in Initialize
  // Left empty where the slot does not hold a single float; the test then checks just that the
  // slot is set.
  std::optional<float> value;  // its value, for a one-component slot
  // True for the scripts whose parameters may change with the view size; the resize test skips
  // them.
  bool followsResize;
};

const ScriptCase kScripts[] = {
    {mirror::kPath, mirror::kMirror, 200, "UNIFORM_SCALE", 0.5f, false},
    {thresholding::kPath, thresholding::kThresholding, 100, "UNIFORM_THRESHOLD", 0.5f, false},
    {pdenoise::kPath, pdenoise::kDenoise, 100, "PIXEL_OFFSETS", std::nullopt, true},
    {pfacelifting::kPath, pfacelifting::kBiggerEyes, 200, "UNIFORM_RATIOASPECT", 1280.0f / 720.0f, true},
};

}  // namespace

TEST(SinglePassScriptsTest, OnePassFromSceneIntoOutput) {
  for (const ScriptCase& c : kScripts) {
    SCOPED_TRACE(c.path);
    // Each row gets its own world, so effects.back() is the script just loaded and no earlier row
    // leaves events behind.
    testsupport::PostWorld w;
    w.load<platform::PostEffectScript>(c.path);
    const platform::PostEffectEntity& post = *w.effects.back()->post;
    EXPECT_EQ(post.queue(), c.queue);
    ASSERT_EQ(post.renderObjects().size(), 1u);
    const auto object = post.renderObjects()[0];
    EXPECT_EQ(object->material(), c.material);
    // The pass draws straight into Output and needs no target of its own.
    EXPECT_TRUE(post.renderTargets().empty());
    ASSERT_TRUE(object->GetParameter(w.slot(c.slot)));
    if (c.value) {
      EXPECT_FLOAT_EQ(testsupport::parameterOf<float>(*object, w.slot(c.slot)), *c.value);
    }

    const platform::PostRun& run = w.run(c.path);
    // Scene and Original must be different targets here, or the texture check at the end could not
    // tell which one was drawn.
    ASSERT_NE(run.Scene, run.Original);
    const auto events = w.events(c.path);
    // Exactly one push, clear and draw, in this order and all on Output: the target is bound and
    // emptied before the object is drawn.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, PostEvent::Kind::Push);
    EXPECT_EQ(events[1].kind, PostEvent::Kind::Clear);
    EXPECT_EQ(events[2].kind, PostEvent::Kind::Draw);
    for (const auto& e : events) EXPECT_EQ(e.target, run.Output);
    EXPECT_EQ(events[2].object, object);
    EXPECT_EQ(std::get<std::shared_ptr<platform::RenderTargetTexture>>(
                  events[2].parameters.at(platform::slots::TEXTURE_DIFFUSE)),
              run.Scene->GetAttachment(platform::RenderTargetAttachment::Color0));
  }
}

TEST(SinglePassScriptsTest, MirrorAndThresholdingIgnoreAResize) {
  for (const ScriptCase& c : kScripts) {
    if (c.followsResize) continue;
    SCOPED_TRACE(c.path);
    testsupport::PostWorld w;
    w.load<platform::PostEffectScript>(c.path);
    const auto object = w.effects.back()->post->renderObjects()[0];
    const auto before = object->parameters();
    w.host().Resizeview({1080.0f, 1920.0f});
    EXPECT_EQ(object->parameters(), before);
    // The rows that get this far, mirror and thresholding, both carry a value, so dereferencing it
    // is valid.
    EXPECT_FLOAT_EQ(testsupport::parameterOf<float>(*object, w.slot(c.slot)), *c.value);
  }
}
