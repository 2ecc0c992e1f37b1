#include "common/videodecet/cnnseg.h"

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "tests/support/world.h"

namespace {

using platform::FakeSegmentationPlatform;
using platform::TextureStream;
using videodecet::cnnsegg;

std::shared_ptr<TextureStream> stream(glm::ivec2 size, std::uint8_t value) {
  auto s = std::make_shared<TextureStream>(size);
  for (int y = 0; y < size.y; ++y)
    for (int x = 0; x < size.x; ++x) s->SetStreamData({x, y}, {value, value, value, 255});
  return s;
}

std::size_t warnings(const platform::LogSink& log) {
  std::size_t n = 0;
  for (const auto& l : log.find("cnnseg:"))
    if (l.level == platform::LogLevel::Warning) ++n;
  return n;
}

// A world whose platform binds the fake shell before the segmenter is made.
class Segmentation : public ::testing::Test {
 protected:
  Segmentation() {
    fake->mask = stream({128, 226}, 200);
    world.engine().get<platform::SegmentationBinding>().platform = fake;
  }

  // Mark on, initialised with 720 x 1280.
  cnnsegg& ready() {
    cnnsegg& seg = videodecet::loadCnnsegg();
    seg.SetCnnSegMark(true);
    seg.Initialize(720, 1280);
    EXPECT_TRUE(seg.IsInitialize());
    return seg;
  }

  testsupport::World world;
  std::shared_ptr<FakeSegmentationPlatform> fake = std::make_shared<FakeSegmentationPlatform>();
};

TEST(SegmentationUnbound, EveryOperationReturnsAtOnce) {
  testsupport::World world;
  cnnsegg& seg = videodecet::loadCnnsegg();
  seg.SetCnnSegMark(true);
  seg.Initialize(720, 1280);
  seg.Update(nullptr, 0.5);
  seg.OnResizeView(1280, 720);
  EXPECT_FALSE(seg.IsInitialize());
  EXPECT_EQ(seg.GetSegTexture(), nullptr);
  EXPECT_EQ(seg.segmenter().cnnsegtexture, nullptr);
  EXPECT_TRUE(world.log().lines().empty());
}

TEST(SegmentationSwitch, GivesTheOneWrapperOnEveryPlatformAndNoneElsewhere) {
  for (auto sw : {platform::PlatformSwitches::desktop(), platform::PlatformSwitches::android(),
                  platform::PlatformSwitches::ios()}) {
    testsupport::World world(sw);
    ASSERT_NE(videodecet::loadCnnseg(), nullptr);
    EXPECT_EQ(videodecet::loadCnnseg(), &videodecet::loadCnnsegg());
  }
  testsupport::World world(platform::PlatformSwitches::none());
  EXPECT_EQ(videodecet::loadCnnseg(), nullptr);
}

TEST_F(Segmentation, InitialisationSetsTheShellUpAndSizesTheMaskByTheInputsAspect) {
  struct Case {
    int w, h, maskH;
  };
  for (const Case c : {Case{720, 1280, 226}, Case{1280, 720, 72}, Case{640, 480, 96}}) {
    SCOPED_TRACE(c.w);
    videodecet::cnnseg seg;
    seg.InitCnnSeg(c.w, c.h);
    ASSERT_TRUE(seg.cnnsegInit);
    EXPECT_EQ(seg.w, c.w);
    EXPECT_EQ(seg.h, c.h);
    ASSERT_NE(seg.cnnsegtexture, nullptr);
    EXPECT_EQ(seg.cnnsegtexture->GetSize(), glm::ivec2(128, c.maskH));
    EXPECT_EQ(seg.cnnsegts, seg.cnnConstStream);
    EXPECT_EQ(seg.cnnsegtexture->settings().usage, platform::TextureUsage::Writable);
    EXPECT_EQ(seg.cnnsegtexture->settings().wrapS, platform::TextureWrap::ClampToEdge);
    EXPECT_EQ(seg.cnnsegtexture->settings().magFilter, platform::TextureFilter::Linear);
    ASSERT_NE(seg.tsPara, nullptr);
    EXPECT_EQ(seg.tsPara->size(), glm::ivec2(4, 4));
    const auto& shell = *fake->shells.back();
    ASSERT_EQ(shell.inits.size(), 1u);
    EXPECT_EQ(shell.inits[0].width, c.w);
    EXPECT_EQ(shell.inits[0].height, c.h);
    EXPECT_NE(shell.inits[0].modelPath.find("documents/cnnseg/model/model_float"), std::string::npos);
    EXPECT_EQ(shell.speed, 1);
    EXPECT_EQ(shell.threshold, -1);
  }
  for (const auto& call : fake->constStreams) EXPECT_EQ(call.kind, 0);
}

TEST_F(Segmentation, FailedInitialisationKeepsAnEmptyMaskAndIsTriedAgain) {
  fake->initCode = 4;  // model parameters not loaded
  cnnsegg& seg = videodecet::loadCnnsegg();
  seg.SetCnnSegMark(true);
  seg.Initialize(720, 1280);
  EXPECT_FALSE(seg.IsInitialize());
  EXPECT_EQ(seg.segmenter().w, 0);
  ASSERT_NE(seg.segmenter().cnnsegtexture, nullptr);
  EXPECT_EQ(seg.segmenter().cnnsegtexture->GetSize(), glm::ivec2(128, 226));
  seg.Update(nullptr, 0.1);
  EXPECT_EQ(seg.GetSegTexture(), nullptr);
  EXPECT_EQ(fake->runs(), 0);

  fake->initCode = 0;
  seg.Initialize(720, 1280);
  EXPECT_TRUE(seg.IsInitialize());
  EXPECT_EQ(fake->shells.size(), 2u);
  // Initialised: a further Initialize does not make another shell.
  seg.Initialize(720, 1280);
  EXPECT_EQ(fake->shells.size(), 2u);
}

TEST_F(Segmentation, WithTheMarkOffNothingHappens) {
  cnnsegg& seg = videodecet::loadCnnsegg();
  seg.Initialize(720, 1280);
  EXPECT_FALSE(seg.IsInitialize());
  EXPECT_TRUE(fake->shells.empty());

  cnnsegg& on = ready();
  on.SetCnnSegMark(false);
  EXPECT_FALSE(on.segmenter().cnnSegMark);
  on.Update(stream({720, 1280}, 1), 0.1);
  on.OnResizeView(1280, 720);
  EXPECT_EQ(on.GetSegTexture(), nullptr);
  EXPECT_EQ(on.ts, nullptr);
  EXPECT_FALSE(on.segmenter().newupd);
  EXPECT_EQ(on.segmenter().w, 720);
  EXPECT_EQ(fake->shells.size(), 1u);
  EXPECT_EQ(fake->runs(), 0);
}

TEST_F(Segmentation, EachWaitingFrameRunsOnceAndItsAnswerBecomesTheMask) {
  cnnsegg& seg = ready();
  const auto mask = seg.GetSegTexture();  // nothing waits yet
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(fake->runs(), 0);
  EXPECT_EQ(mask->pixel({0, 0}).r, 0);

  auto frame = stream({720, 1280}, 7);
  seg.Update(frame, 1.0 / 30);
  EXPECT_EQ(seg.GetSegTexture(), mask);
  EXPECT_EQ(seg.GetSegTexture(), mask);
  const auto& shell = *fake->shells.back();
  EXPECT_EQ(shell.runs, 1);
  EXPECT_EQ(shell.inputSizes.back(), glm::ivec2(720, 1280));
  EXPECT_EQ(mask->pixel({5, 100}).r, 200);
  EXPECT_EQ(seg.segmenter().cnnsegts, fake->mask);

  // A frame without a stream runs on the 4 x 4 parameter stream.
  shell.mask->SetStreamData({5, 100}, {90, 90, 90, 255});
  seg.Update(nullptr, 2.0 / 30);
  seg.GetSegTexture();
  EXPECT_EQ(shell.runs, 2);
  EXPECT_EQ(shell.inputSizes.back(), glm::ivec2(4, 4));
  EXPECT_EQ(mask->pixel({5, 100}).r, 90);
}

TEST_F(Segmentation, AtASteadyFrameRateEveryFrameIsRunOnce) {
  // A fixed frame step gives every frame the same time; each is still a frame of its own.
  cnnsegg& seg = ready();
  const auto& shell = *fake->shells.back();
  for (int n = 1; n <= 3; ++n) {
    seg.Update(nullptr, 1.0 / 30);
    seg.GetSegTexture();
    seg.GetSegTexture();
    EXPECT_EQ(shell.runs, n);
    EXPECT_FALSE(seg.segmenter().newupd);
  }
  EXPECT_EQ(seg.segmenter().lastframe, 3);
  EXPECT_DOUBLE_EQ(seg.segmenter().lastdef, 1.0 / 30);
}

TEST_F(Segmentation, ARunWithoutAnswerKeepsTheMaskAndTheFrameWaiting) {
  fake->mask = nullptr;
  cnnsegg& seg = ready();
  const auto mask = seg.GetSegTexture();
  seg.Update(nullptr, 0.1);
  EXPECT_EQ(seg.GetSegTexture(), mask);
  auto& shell = *fake->shells.back();
  EXPECT_EQ(shell.runs, 1);
  EXPECT_TRUE(seg.segmenter().newupd);
  // The same frame asked for again is not run again.
  seg.GetSegTexture();
  EXPECT_EQ(shell.runs, 1);
  EXPECT_EQ(seg.segmenter().cnnsegts, seg.segmenter().cnnConstStream);
  // The next frame's answer replaces the mask's pixels.
  shell.mask = stream({128, 226}, 33);
  seg.Update(nullptr, 0.2);
  seg.GetSegTexture();
  EXPECT_EQ(shell.runs, 2);
  EXPECT_EQ(mask->pixel({127, 225}).r, 33);
}

TEST_F(Segmentation, ResizeInitialisesAgainOnlyForAnotherSize) {
  cnnsegg& seg = ready();
  seg.OnResizeView(720, 1280);
  EXPECT_EQ(fake->shells.size(), 1u);
  seg.OnResizeView(1280, 720);
  ASSERT_EQ(fake->shells.size(), 2u);
  EXPECT_EQ(seg.segmenter().w, 1280);
  EXPECT_EQ(seg.segmenter().cnnsegtexture->GetSize(), glm::ivec2(128, 72));
  // The mark stays on through the new initialisation, so frames still run.
  seg.Update(nullptr, 0.1);
  fake->shells.back()->mask = stream({128, 72}, 5);
  seg.GetSegTexture();
  EXPECT_EQ(fake->shells.back()->runs, 1);

  // After a failed initialisation the size is 0 x 0, so every resize initialises again.
  fake->initCode = 1;
  seg.OnResizeView(640, 480);
  seg.OnResizeView(640, 480);
  EXPECT_EQ(fake->shells.size(), 4u);
  EXPECT_FALSE(seg.IsInitialize());
}

TEST_F(Segmentation, ASizeWithoutMaskRowsSkipsTheInitialisationWithOneWarning) {
  cnnsegg& seg = videodecet::loadCnnsegg();
  seg.SetCnnSegMark(true);
  // The last one is so wide that the mask would have no row.
  for (const glm::ivec2 size : {glm::ivec2(0, 1280), glm::ivec2(720, 0), glm::ivec2(-720, 1280), glm::ivec2(720, 5)}) {
    SCOPED_TRACE(size.x * 10000 + size.y);
    world.log().clear();
    seg.Initialize(size.x, size.y);
    seg.Initialize(size.x, size.y);  // the detectors retry every frame
    EXPECT_FALSE(seg.IsInitialize());
    EXPECT_TRUE(fake->shells.empty());
    EXPECT_EQ(warnings(world.log()), 1u);
  }
  world.log().clear();
  seg.Initialize(720, 1280);
  EXPECT_TRUE(seg.IsInitialize());
  EXPECT_EQ(warnings(world.log()), 0u);
  // A refused size leaves the initialised segmenter as it was.
  seg.OnResizeView(0, 0);
  EXPECT_TRUE(seg.IsInitialize());
  EXPECT_EQ(seg.segmenter().w, 720);
  EXPECT_EQ(warnings(world.log()), 1u);
}

}  // namespace
