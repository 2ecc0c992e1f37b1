/*
 * Loads the bloom script into a post-processing world and checks its set-up, its answer to a
 * resize and the events of one frame. Values set up front are read from the render objects, while
 * per-pass values come from the recorded draw events. A pass leaves three events in a row, push,
 * clear and draw, and the tests index the flat event list on that basis.
 */
#include "common/ostrelutility/posteffect/bloom.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/post_world.h"

using platform::PostEvent;
using platform::RenderTarget;
using testsupport::parameterOf;

namespace {

class BloomTest : public ::testing::Test {
 protected:
  BloomTest() : b(w.load<bloom>(bloom::kPath)) {}
  // Both blur objects use this one slot, so the object passed in decides which step is read.
  glm::vec2 stepOf(const platform::PostRenderObject& o) { return parameterOf<glm::vec2>(o, w.slot("GAUSSIAN_STEP")); }

  // Must stay above b: members are built in declaration order, and b is loaded through w.
  testsupport::PostWorld w;  // 720 x 1280
  bloom& b;
};

}  // namespace

TEST_F(BloomTest, InitializeMakesQuarterTargetsAndStepsFromTheViewSize) {
  EXPECT_EQ(w.effects.back()->post->queue(), 500);
  ASSERT_TRUE(b.Rt1 && b.Rt2);
  EXPECT_EQ(b.Rt1->swapId(), "A");
  EXPECT_EQ(b.Rt2->swapId(), "B");
  // A quarter of the view on each side: 720 / 4 = 180 and 1280 / 4 = 320.
  EXPECT_EQ(b.Rt1->resolution(), glm::ivec2(180, 320));
  EXPECT_EQ(b.Rt2->resolution(), glm::ivec2(180, 320));
  EXPECT_TRUE(b.Rt1->isCreated());
  // The step is two texels along one axis and 0 along the other, which makes the blur horizontal
  // or vertical.
  EXPECT_EQ(stepOf(*b.RoGuassX), glm::vec2(2.0f / 180.0f, 0.0f));
  EXPECT_EQ(stepOf(*b.RoGuassY), glm::vec2(0.0f, 2.0f / 320.0f));
  EXPECT_EQ(parameterOf<float>(*b.RoLumi, w.slot("LUMINACE_THRESHOLD")), 1.0f);
  EXPECT_EQ(parameterOf<glm::vec2>(*b.RoCombine, w.slot("COMBINE_WEIRHT")), glm::vec2(1.0f, 2.0f));

  EXPECT_EQ(b.RoLumi->material(), bloom::kLuminance);
  EXPECT_EQ(b.RoGuassX->material(), bloom::kGaussianBlur);
  EXPECT_EQ(b.RoGuassY->material(), bloom::kGaussianBlur);
  // One material but two objects, since each has to keep its own step.
  EXPECT_NE(b.RoGuassX, b.RoGuassY);
  EXPECT_EQ(b.RoCombine->material(), bloom::kCombine);
  // The slots the materials look up, spelt as they are; the blur's coordinates are the engine's to fill.
  using K = platform::SlotKind;
  const std::vector<std::pair<K, std::string>> slots{{K::Uniform, "LUMINACE_THRESHOLD"},
                                                     {K::Uniform, "GAUSSIAN_STEP"},
                                                     {K::Uniform, "COMBINE_WEIRHT"},
                                                     {K::Internal, "GAUSSUAN_COORDNATE"}};
  // The vectors are compared element by element, so the order of registration counts too.
  EXPECT_EQ(w.materials().parameterRegistrations(), slots);
}

TEST_F(BloomTest, ResizeRecomputesTheStepsAndKeepsTheFirstTargets) {
  // Keeps the old pointers, so that a target replaced by an equal one would still be noticed.
  const auto rt1 = b.Rt1, rt2 = b.Rt2;
  w.host().Resizeview({1080.0f, 1920.0f});
  // The new view gives 1080 / 4 = 270 and, for the vertical step, 1920 / 4 = 480.
  EXPECT_EQ(stepOf(*b.RoGuassX), glm::vec2(2.0f / 270.0f, 0.0f));
  EXPECT_EQ(stepOf(*b.RoGuassY), glm::vec2(0.0f, 2.0f / 480.0f));
  EXPECT_EQ(b.Rt1, rt1);
  EXPECT_EQ(b.Rt2, rt2);
  EXPECT_EQ(b.Rt1->resolution(), glm::ivec2(180, 320));
  EXPECT_EQ(b.Rt2->resolution(), glm::ivec2(180, 320));
  EXPECT_EQ(w.effects.back()->post->renderTargets().size(), 2u);

  // The next frame blurs with the new steps.
  w.run(bloom::kPath);
  const auto events = w.events(bloom::kPath);
  // Six passes of three events.
  ASSERT_EQ(events.size(), 18u);
  // Event 5 is the draw of the second pass (events 3 to 5), the first horizontal blur.
  EXPECT_EQ(std::get<glm::vec2>(events[5].parameters.at(w.slot("GAUSSIAN_STEP"))), glm::vec2(2.0f / 270.0f, 0.0f));
}

TEST_F(BloomTest, ProcessRunsItsSixPassesInOrder) {
  const platform::PostRun& run = w.run(bloom::kPath);
  // If both were the same target, the source checks below could not tell which one the script
  // read.
  ASSERT_NE(run.Scene, run.Original);
  const std::shared_ptr<RenderTarget> Scene = run.Scene, Output = run.Output;

  struct Pass {
    std::shared_ptr<RenderTarget> target;
    std::shared_ptr<platform::PostRenderObject> object;
    std::shared_ptr<RenderTarget> source;
  };
  // Bright parts; blur horizontal, vertical, horizontal and horizontal again; combine.
  const Pass expected[] = {{b.Rt1, b.RoLumi, Scene},   {b.Rt2, b.RoGuassX, b.Rt1}, {b.Rt1, b.RoGuassY, b.Rt2},
                           {b.Rt2, b.RoGuassX, b.Rt1}, {b.Rt1, b.RoGuassX, b.Rt2}, {Output, b.RoCombine, Scene}};
  const auto events = w.events(bloom::kPath);
  ASSERT_EQ(events.size(), 3 * std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE("pass " + std::to_string(i + 1));
    const Pass& p = expected[i];
    const PostEvent& push = events[3 * i];
    const PostEvent& clear = events[3 * i + 1];
    const PostEvent& draw = events[3 * i + 2];
    EXPECT_EQ(push.kind, PostEvent::Kind::Push);
    EXPECT_EQ(push.target, p.target);
    EXPECT_EQ(clear.kind, PostEvent::Kind::Clear);
    EXPECT_EQ(clear.target, p.target);
    EXPECT_EQ(draw.kind, PostEvent::Kind::Draw);
    EXPECT_EQ(draw.target, p.target);
    EXPECT_EQ(draw.object, p.object);
    // Has to come from the event: RoGuassX draws in passes 4 and 5 with different sources, and the
    // object itself holds one value per slot.
    EXPECT_EQ(std::get<std::shared_ptr<platform::RenderTargetTexture>>(
                  draw.parameters.at(platform::slots::TEXTURE_DIFFUSE)),
              p.source->GetAttachment(platform::RenderTargetAttachment::Color0));
  }
  // The combine takes the blurred bright parts as its glossiness texture.
  EXPECT_EQ(std::get<std::shared_ptr<platform::RenderTargetTexture>>(
                events[17].parameters.at(platform::slots::TEXTURE_GLOSSINESS)),
            b.Rt1->GetAttachment(platform::RenderTargetAttachment::Color0));
}
