// The sequence quad: empty image before and after frames, the colour and opacity slots, rotation,
// the playing flag that follows the sequence, and Play replacing the sequence.
#include "common/ostrelutility/sequenceanimation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "common/ostrelutility/emptyimage.h"
#include "tests/support/sequence_world.h"

namespace {

using testsupport::SequenceWorld;
constexpr const char* kMaterial = "comm:documents/material/imageblit.material";

std::shared_ptr<platform::Texture> slot(const SequenceAnimation& q, platform::ParameterSlot s) {
  const auto* v = q.render->GetParameter(s);
  if (!v) return nullptr;
  const auto* t = std::get_if<std::shared_ptr<platform::Texture>>(v);
  return t ? *t : nullptr;
}

TEST(SequenceAnimation, ANewQuadShowsTheEmptyImage) {
  SequenceWorld w;
  SequenceAnimation q(kMaterial);
  auto empty = emptyimage().GetImage();
  EXPECT_EQ(slot(q, platform::slots::TEXTURE_DIFFUSE), empty);
  EXPECT_EQ(slot(q, platform::slots::TEXTURE_OPACITY), empty);
  EXPECT_FALSE(q.GetCurrentTexture().first);
  EXPECT_FALSE(q.GetCurrentTexture().second);
  EXPECT_FALSE(q.render->HasRenderProperty(platform::RenderProperty::Cull));
  ASSERT_EQ(q.node->components().size(), 2u);
  EXPECT_EQ(q.node->components()[0], q.trans);
  q.SetShow(false);
  EXPECT_FALSE(q.render->HasRenderProperty(platform::RenderProperty::Show));
  q.SetShow(true);
  EXPECT_TRUE(q.render->HasRenderProperty(platform::RenderProperty::Show));
}

TEST(SequenceAnimation, ColourFillsTheDiffuseSlotAndTheOpacitySlotKeepsItsImage) {
  SequenceWorld w;
  w.frames("seq", 5);
  SequenceAnimation q(kMaterial);
  EXPECT_TRUE(q.Play("docs:seq", "output%04d.png", std::nullopt, 30, true, 1));
  // Before the first frame arrives: the empty image, and the flag follows the sequence (playing).
  auto [playing, frame] = q.Update(0);
  EXPECT_TRUE(playing);
  EXPECT_EQ(frame, 1);
  auto empty = emptyimage().GetImage();
  EXPECT_EQ(slot(q, platform::slots::TEXTURE_DIFFUSE), empty);
  EXPECT_EQ(q.GetCurrentTexture().first, empty);
  w.serve();
  std::tie(playing, frame) = q.Update(1.0 / 30);
  w.serve();
  std::tie(playing, frame) = q.Update(0);
  EXPECT_TRUE(playing);
  EXPECT_EQ(frame, 2);
  EXPECT_EQ(SequenceWorld::frameOf(slot(q, platform::slots::TEXTURE_DIFFUSE)), 2);
  EXPECT_EQ(q.GetCurrentTexture().first, slot(q, platform::slots::TEXTURE_DIFFUSE));
  EXPECT_EQ(slot(q, platform::slots::TEXTURE_OPACITY), empty);
}

TEST(SequenceAnimation, OpacityFramesFillTheOpacitySlot) {
  SequenceWorld w;
  w.frames("seq", 3);
  w.frames("seq", 3, 1, "mask");
  SequenceAnimation q(kMaterial);
  q.Play("docs:seq", "output%04d.png", "mask%04d.png", 30, true, 1, true);
  EXPECT_TRUE(q.imagereader->keepsource);
  w.serve();
  q.Update(0);
  auto opacity = slot(q, platform::slots::TEXTURE_OPACITY);
  ASSERT_TRUE(opacity && opacity->sourceFile());
  EXPECT_EQ(*opacity->sourceFile(), "docs:seq/mask0001.png");
  EXPECT_EQ(q.GetCurrentTexture().second, opacity);
}

TEST(SequenceAnimation, AnEndedOrEmptySequenceShowsTheEmptyImage) {
  SequenceWorld w;
  w.frames("seq", 2);
  SequenceAnimation q(kMaterial);
  q.Play("docs:seq", "output%04d.png", std::nullopt, 2, false, 1);
  w.serve();
  EXPECT_TRUE(q.Update(0.5).first);
  w.serve();
  EXPECT_TRUE(q.Update(0).first);
  EXPECT_EQ(SequenceWorld::frameOf(slot(q, platform::slots::TEXTURE_DIFFUSE)), 2);
  EXPECT_FALSE(q.Update(0.5).first);
  auto empty = emptyimage().GetImage();
  EXPECT_EQ(slot(q, platform::slots::TEXTURE_DIFFUSE), empty);
  EXPECT_EQ(q.Update(0.5), std::make_pair(false, -1));

  // A folder without frames: Play answers true, every Update shows the empty image and false,
  // looping or not.
  EXPECT_TRUE(q.Play("docs:none", "output%04d.png", std::nullopt, 30, true, 1));
  for (int i = 0; i < 3; ++i) {
    w.serve();
    EXPECT_FALSE(q.Update(1.0 / 30).first);
    EXPECT_EQ(slot(q, platform::slots::TEXTURE_DIFFUSE), empty);
  }
  EXPECT_EQ(w.world.log().find("no texture in folder: docs:none/").size(), 1u);
}

TEST(SequenceAnimation, PlayDropsThePreviousSequence) {
  SequenceWorld w;
  w.frames("seq", 4);
  SequenceAnimation q(kMaterial);
  q.Play("docs:seq", "output%04d.png", std::nullopt, 30, true, 1);
  std::weak_ptr<AsyncTexture> first = q.imagereader;
  q.Play("docs:seq", "output%04d.png", std::nullopt, 30, true, 3);
  EXPECT_TRUE(first.expired());
  w.serve();  // the first one's answers go nowhere
  auto [playing, frame] = q.Update(0);
  EXPECT_TRUE(playing);
  EXPECT_EQ(frame, 3);
  EXPECT_EQ(SequenceWorld::frameOf(q.GetCurrentTexture().first), 3);
}

TEST(SequenceAnimation, RotationAccumulatesAboutZ) {
  SequenceWorld w;
  SequenceAnimation q(kMaterial);
  // A new quad is not turned at all.
  const glm::vec3 unturned = q.trans->GetLocalRotation() * glm::vec3(1, 2, 3);
  EXPECT_NEAR(glm::distance(unturned, glm::vec3(1, 2, 3)), 0.0f, 1e-6f);
  q.RotateAnimation(0.5f);
  q.RotateAnimation(0.5f);
  const glm::quat expected = glm::angleAxis(1.0f, glm::vec3(0, 0, 1));
  const glm::quat got = q.trans->GetLocalRotation();
  EXPECT_NEAR(std::abs(glm::dot(got, expected)), 1.0f, 1e-6f);
  EXPECT_NEAR(glm::angle(got), 1.0f, 1e-5f);
  EXPECT_NEAR(glm::axis(got).z, 1.0f, 1e-5f);
  // The corner (1, 0, 0) of the quad ends 1 radian round in its own plane.
  const glm::vec3 corner = got * glm::vec3(1, 0, 0);
  EXPECT_NEAR(glm::distance(corner, glm::vec3(std::cos(1.0f), std::sin(1.0f), 0)), 0.0f, 1e-5f);
}

// The fades only compute realfps and realalpha, linearly towards their target, ending on it; the
// sequence keeps its rate and the quad its look. Play ends a fade.
TEST(SequenceAnimation, FadesRampRealFpsAndRealAlphaAndNothingElse) {
  SequenceWorld w;
  w.frames("seq", 5);
  SequenceAnimation q(kMaterial);
  q.Play("docs:seq", "output%04d.png", std::nullopt, 20, true, 1);
  q.FadeFps(10, 2);
  EXPECT_DOUBLE_EQ(q.realfps, 20);
  q.UpdateFps(0.5);
  EXPECT_DOUBLE_EQ(q.realfps, 17.5);
  q.UpdateFps(-1);
  q.UpdateFps(std::nan(""));
  q.UpdateFps(std::numeric_limits<double>::infinity());
  EXPECT_DOUBLE_EQ(q.realfps, 17.5);  // steps below 0, NaN or infinite count as none
  q.UpdateFps(1);
  EXPECT_DOUBLE_EQ(q.realfps, 12.5);
  q.UpdateFps(1);
  EXPECT_DOUBLE_EQ(q.realfps, 10);  // ends on the target, not past it
  q.UpdateFps(1);
  EXPECT_DOUBLE_EQ(q.realfps, 10);
  EXPECT_DOUBLE_EQ(q.originalfps, 20);
  EXPECT_DOUBLE_EQ(q.imagereader->fps, 20);
  q.FadeFps(30, 0);  // no time: at once
  EXPECT_DOUBLE_EQ(q.realfps, 30);

  w.serve();
  q.Update(0);
  const auto shown = slot(q, platform::slots::TEXTURE_DIFFUSE);
  q.FadeAlpha(0, 4);
  q.UpdateAlpha(1);
  EXPECT_DOUBLE_EQ(q.realalpha, 0.75);
  q.UpdateAlpha(3);
  EXPECT_DOUBLE_EQ(q.realalpha, 0);
  q.FadeAlpha(2, 1);  // opacities are clamped to 0 .. 1
  q.UpdateAlpha(0.5);
  EXPECT_DOUBLE_EQ(q.realalpha, 0.5);
  q.UpdateAlpha(0.5);
  EXPECT_DOUBLE_EQ(q.realalpha, 1);
  q.FadeAlpha(-1, 0);
  EXPECT_DOUBLE_EQ(q.realalpha, 0);
  EXPECT_DOUBLE_EQ(q.originalalpha, 1);
  EXPECT_EQ(slot(q, platform::slots::TEXTURE_DIFFUSE), shown);

  // Refused with one ERROR each, leaving the values and the fade running as they were.
  const double inf = std::numeric_limits<double>::infinity();
  q.FadeFps(10, 2);
  q.FadeAlpha(1, 2);
  for (auto [fps, time] : {std::pair{0.0, 1.0}, {-5.0, 1.0}, {std::nan(""), 1.0}, {inf, 1.0}, {10.0, -1.0},
                           {10.0, std::nan("")}, {10.0, inf}})
    q.FadeFps(fps, time);
  for (auto [alpha, time] : {std::pair{std::nan(""), 1.0}, {0.5, -1.0}, {0.5, inf}}) q.FadeAlpha(alpha, time);
  EXPECT_EQ(w.world.log().find("FadeFps").size(), 7u);
  EXPECT_EQ(w.world.log().find("FadeAlpha").size(), 3u);
  q.UpdateFps(1);
  q.UpdateAlpha(1);
  EXPECT_DOUBLE_EQ(q.realfps, 20);
  EXPECT_DOUBLE_EQ(q.realalpha, 0.5);

  // Play ends both fades.
  q.Play("docs:seq", "output%04d.png", std::nullopt, 25, true, 1);
  q.UpdateFps(1);
  q.UpdateAlpha(1);
  EXPECT_DOUBLE_EQ(q.realfps, 25);
  EXPECT_DOUBLE_EQ(q.realalpha, 1);

  // SetLoop stores the flag; the sequence playing keeps the one Play gave it.
  q.SetLoop(false);
  EXPECT_FALSE(q.isloop);
  EXPECT_TRUE(q.imagereader->isLoop);
}

}  // namespace
