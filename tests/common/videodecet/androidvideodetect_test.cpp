#include "common/videodecet/androidvideodetect.h"

#include <gtest/gtest.h>

#include <limits>

#include "common/ostrelutility/renderqueue.h"
#include "common/videodecet/cnnsegg.h"
#include "platform/engine/segmentation_shell.h"
#include "platform/host/scripted_detection.h"
#include "tests/support/detector_world.h"

namespace {

using platform::host::appendHostFace;
using platform::host::appendHostPerson;
using platform::host::HostAction;
using platform::LogLevel;
using videodecet::androidvideodetect;

std::vector<glm::vec2> points(float offset) {
  std::vector<glm::vec2> out;
  for (int k = 0; k < 106; ++k) out.emplace_back(offset + k, 2.0f * k);
  return out;
}

class HostDetector : public ::testing::Test {
 protected:
  HostDetector() {
    w.engine().get<platform::host::NativeBridge>().detection = host;
    detector->Initialize("", "", "");
    detector->AddNewframeCallback(counter.func);
  }
  testsupport::DetectorWorld w;
  std::shared_ptr<platform::host::ScriptedHostDetection> host = std::make_shared<platform::host::ScriptedHostDetection>();
  std::shared_ptr<androidvideodetect> detector = videodecet::loadAndroidvideodetect();
  testsupport::FrameCounter counter;
};

TEST_F(HostDetector, EveryUpdateIsANewFrameAndNothingIsBuiltBeforeASize) {
  EXPECT_EQ(detector->quad->render->GetSequence(), renderqueue().beforesequence);
  std::vector<double> faces;
  appendHostFace(faces, points(0), {1, 2, 3});
  host->setFaceArray(faces);
  EXPECT_TRUE(detector->Update(0.03));
  EXPECT_TRUE(detector->Update(0.03));
  EXPECT_EQ(counter.runs, 2);
  EXPECT_EQ(detector->GetFaces(), nullptr);
  EXPECT_EQ(detector->GetActions(), nullptr);
  EXPECT_EQ(detector->GetVideoTexture(), nullptr);
  // The list holds its functions weakly.
  counter.func.reset();
  EXPECT_TRUE(detector->Update(0.03));
  EXPECT_EQ(counter.runs, 2);
}

TEST_F(HostDetector, SetTextureLogsTheSizeAndWrapsTheHostTexture) {
  detector->SetTexture(glm::vec2(720, 1280), 42);
  EXPECT_TRUE(w.log().contains("video size w: 720 h: 1280"));
  ASSERT_TRUE(detector->GetVideoTexture());
  EXPECT_EQ(detector->GetVideoTexture()->hostTexture(), 42);
  EXPECT_EQ(detector->GetVideoTexture()->GetSize(), glm::ivec2(720, 1280));
  EXPECT_EQ(w.count(LogLevel::Error), 0);
  // A size without an id is stored, with an error; no size changes nothing.
  detector->SetTexture(glm::vec2(360, 640), std::nullopt);
  EXPECT_EQ(detector->size, glm::vec2(360, 640));
  EXPECT_EQ(detector->GetVideoTexture()->hostTexture(), 42);
  detector->SetTexture(std::nullopt, 7);
  EXPECT_EQ(w.count(LogLevel::Error), 2);
  EXPECT_TRUE(w.log().contains("empty size or texid"));
  EXPECT_EQ(detector->GetVideoTexture()->hostTexture(), 42);
}

TEST_F(HostDetector, FacesAreWholeBlocksOfTheFaceArrayMappedWithTheSize) {
  detector->SetTexture(glm::vec2(720, 1280), 1);
  std::vector<double> faces;
  appendHostFace(faces, points(0), {1, 2, 3});
  appendHostFace(faces, points(360), {4, 5, 6});
  ASSERT_EQ(faces.size(), 430u);
  host->setFaceArray(faces);
  detector->Update(0);
  ASSERT_EQ(detector->GetFaces()->size(), 2u);
  const videodecet::faceinfo& second = detector->GetFaces()->at(1);
  EXPECT_EQ(*second.GetKeypoint(0), glm::vec2(0, 1));
  EXPECT_EQ(*second.GetKeypoint(105), videodecet::toVideoCoordinates(465, 210, {720, 1280}));
  EXPECT_EQ(*second.GetRotation(), glm::vec3(4, 5, 6));
  EXPECT_FALSE(second.GetRect());
  // 300 numbers: one face, the 85 behind are not read.
  faces.resize(300);
  host->setFaceArray(faces);
  detector->Update(0);
  EXPECT_EQ(detector->GetFaces()->size(), 1u);
  EXPECT_EQ(w.count(LogLevel::Warning), 0);
}

TEST_F(HostDetector, ActionBlocksFillThePersonListsInTurn) {
  detector->SetTexture(glm::vec2(720, 1280), 1);
  std::vector<double> actions;
  appendHostPerson(actions, {{4, {360, 640}, {0, 0, 720, 1280}}, {4096, {0, 0}, {10, 20, 30, 40}}});
  appendHostPerson(actions, {});
  appendHostPerson(actions, {{2, {720, 1280}, {1, 2, 3, 4}}});
  host->setActionArray(actions);
  detector->Update(0);
  const auto& persons = *detector->GetActions();
  ASSERT_EQ(persons.size(), 3u);  // the face-effect module's head targets
  ASSERT_EQ(persons[0].size(), 2u);
  EXPECT_EQ(persons[0][0].GetActionID(), 4);
  EXPECT_EQ(*persons[0][0].GetCenter(), glm::vec2(0, 0));
  EXPECT_EQ(*persons[0][0].GetRect(), glm::vec4(-1, 1, 1, -1));
  EXPECT_EQ(persons[0][1].GetActionID(), 4096);
  EXPECT_TRUE(persons[1].empty());
  ASSERT_EQ(persons[2].size(), 1u);
  EXPECT_EQ(*persons[2][0].GetCenter(), glm::vec2(1, -1));
  EXPECT_EQ(detector->isAction(4096).first, true);
  // Without an action array, the person lists stay empty.
  host->setActionArray(std::nullopt);
  detector->Update(0);
  EXPECT_EQ(detector->GetActions()->size(), 3u);
  EXPECT_TRUE(detector->GetActions()->at(0).empty());
  EXPECT_EQ(w.count(LogLevel::Warning), 0);
}

TEST_F(HostDetector, ActionArraysThatRunPastTheirEndOrThePersonsStopWithOneWarningAFrame) {
  detector->SetTexture(glm::vec2(720, 1280), 1);
  struct Case {
    std::vector<double> array;
    std::vector<std::size_t> sizes;
  };
  std::vector<double> four;
  for (int p = 0; p < 5; ++p) appendHostPerson(four, {{2, {0, 0}, {0, 0, 1, 1}}});
  std::vector<double> cut;
  appendHostPerson(cut, {{2, {0, 0}, {0, 0, 1, 1}}});
  appendHostPerson(cut, {{4, {0, 0}, {0, 0, 1, 1}}, {8, {0, 0}, {0, 0, 1, 1}}});
  cut.resize(cut.size() - 1);  // the second block's last group is cut short
  const Case cases[] = {
      {four, {1, 1, 1}},
      {cut, {1, 0, 0}},
      {{1e300}, {0, 0, 0}},
      {{-1, 2, 0, 0, 0, 0, 0, 0}, {0, 0, 0}},
      {{0.5, 2, 0, 0, 0, 0, 0, 0}, {0, 0, 0}},
  };
  int expected = 0;
  for (const Case& c : cases) {
    host->setActionArray(c.array);
    detector->Update(0);
    std::vector<std::size_t> sizes;
    for (const auto& person : *detector->GetActions()) sizes.push_back(person.size());
    EXPECT_EQ(sizes, c.sizes);
    EXPECT_EQ(w.count(LogLevel::Warning), ++expected);
  }
}

TEST_F(HostDetector, ActivationGoesToTheHostOrWarnsAndSegmentationFollowsTheMark) {
  detector->ActiveActions({4});
  detector->ActiveActions({4096});
  EXPECT_EQ(host->activeActions(), (std::set<int>{4, 4096}));
  host->setOffersActivation(false);
  detector->ActiveActions({2});
  EXPECT_TRUE(w.log().contains("function pellapp.AI.ActiveActions not found"));
  EXPECT_EQ(host->activationCalls().size(), 2u);

  auto fake = std::make_shared<platform::FakeSegmentationPlatform>();
  w.engine().get<platform::SegmentationBinding>().platform = fake;
  detector->SetTexture(glm::vec2(720, 1280), 1);
  detector->Update(0.1);
  EXPECT_FALSE(videodecet::loadCnnsegg().IsInitialize());
  EXPECT_TRUE(detector->SetCnnSegMark(true));
  detector->Update(0.2);
  EXPECT_TRUE(videodecet::loadCnnsegg().IsInitialize());
  EXPECT_EQ(videodecet::loadCnnsegg().segmenter().w, 720);
  EXPECT_EQ(videodecet::loadCnnsegg().def, 0.2);
  EXPECT_EQ(videodecet::loadCnnsegg().ts, nullptr);
}

TEST(HostPixelSize, SidesNoIntHoldsGiveZeroAndTheOthersTheirWholePixels) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    glm::vec2 size;
    glm::ivec2 pixels;
  } cases[] = {
      {{720, 1280}, {720, 1280}},
      {{720.9f, 0.5f}, {720, 0}},
      {{-5.5f, 0}, {-5, 0}},
      {{nan, 720}, {0, 720}},
      {{720, -nan}, {720, 0}},
      {{inf, -inf}, {0, 0}},
      // The largest float below 2^31 is whole and stays; 2^31 and beyond no int holds.
      {{2147483520.0f, 2147483648.0f}, {2147483520, 0}},
      {{-2147483648.0f, -2147483904.0f}, {-2147483647 - 1, 0}},
      {{1e30f, -1e30f}, {0, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(videodecet::hostPixelSize(c.size), c.pixels) << c.size.x << " x " << c.size.y;
}

TEST_F(HostDetector, AHostSizeNoIntHoldsMakesNoTextureAndNoSegmentation) {
  auto fake = std::make_shared<platform::FakeSegmentationPlatform>();
  w.engine().get<platform::SegmentationBinding>().platform = fake;
  EXPECT_TRUE(detector->SetCnnSegMark(true));
  detector->SetTexture(glm::vec2(std::numeric_limits<float>::quiet_NaN(), 720), 3);
  ASSERT_TRUE(detector->GetVideoTexture());
  EXPECT_FALSE(detector->GetVideoTexture()->isCreated());
  detector->Update(0.1);
  EXPECT_FALSE(videodecet::loadCnnsegg().IsInitialize());
  EXPECT_TRUE(w.log().contains("no mask for a segmentation size of 0 x 720"));
  detector->SetTexture(glm::vec2(1280, 3e9f), 4);
  EXPECT_FALSE(detector->GetVideoTexture()->isCreated());
  detector->Update(0.2);
  EXPECT_TRUE(w.log().contains("no mask for a segmentation size of 1280 x 0"));
  // A size that fits is taken as before.
  detector->SetTexture(glm::vec2(720, 1280), 5);
  EXPECT_EQ(detector->GetVideoTexture()->GetSize(), glm::ivec2(720, 1280));
  detector->Update(0.3);
  EXPECT_TRUE(videodecet::loadCnnsegg().IsInitialize());
  EXPECT_EQ(videodecet::loadCnnsegg().segmenter().w, 720);
}

}  // namespace
