/*
 * Checks how face and action records turn picture pixels into video coordinates and hand them
 * back. Pixels count from the top left corner with y downwards; the mapped values run from -1 to 1
 * with y upwards. Pushed points and rectangles are mapped on entry, while rotation and occlusion
 * values are kept as given. Face records share one picture size per script state, set by the
 * latest construction, whereas an action record carries its own. A World therefore comes before
 * the records in these tests, since it supplies the script state.
 */
#include "common/videodecet/faceinfo.h"

#include <gtest/gtest.h>

#include "common/videodecet/actioninfo.h"
#include "tests/support/world.h"

using videodecet::actioninfo;
using videodecet::faceinfo;

namespace {

// One mapping example: px and py are pixels, x and y the video coordinates expected from them.
struct MapCase {
  const char* name;
  double px, py;
  float x, y;
};

// A 720 x 1280 picture: the centre, the four corners and the "not found" value of recorded files.
const MapCase kPortrait[] = {
    {"centre", 360, 640, 0.0f, 0.0f},
    {"top left", 0, 0, -1.0f, 1.0f},
    {"top right", 720, 0, 1.0f, 1.0f},
    {"bottom left", 0, 1280, -1.0f, -1.0f},
    {"bottom right", 720, 1280, 1.0f, -1.0f},
    {"not found (-1, -1)", -1, -1, -1.0f - 2.0f / 720.0f, 1.0f + 2.0f / 1280.0f},
    {"quarter", 180, 960, -0.5f, -0.5f},
};

// One pixel of a 1280 high picture is 2 / 1280, about 0.0016, so this slack covers float rounding
// but not an error of a pixel.
constexpr float kEps = 1e-5f;

}  // namespace

TEST(FaceinfoTest, EveryPushMapsToVideoCoordinates) {
  testsupport::World world;
  for (const MapCase& c : kPortrait) {
    SCOPED_TRACE(c.name);
    // New records for each case keep the lists at one entry, so index 0 is the point just pushed.
    faceinfo face({720, 1280});
    face.PushKeypoint(c.px, c.py);
    face.PushExtended(c.px, c.py);
    // For "quarter" the second corner is (540, 320), which maps to (0.5, 0.5), the negated first
    // corner (-0.5, -0.5).
    face.PushRect(c.px, c.py, 720 - c.px, 1280 - c.py);
    ASSERT_EQ(face.Keypoint.size(), 1u);
    EXPECT_NEAR(face.Keypoint[0].x, c.x, kEps);
    EXPECT_NEAR(face.Keypoint[0].y, c.y, kEps);
    ASSERT_EQ(face.Extended.size(), 1u);
    EXPECT_NEAR(face.Extended[0].x, c.x, kEps);
    EXPECT_NEAR(face.Extended[0].y, c.y, kEps);
    // The second corner of the rectangle is the point mirrored through the centre.
    ASSERT_TRUE(face.GetRect());
    EXPECT_NEAR(face.GetRect()->x, c.x, kEps);
    EXPECT_NEAR(face.GetRect()->y, c.y, kEps);
    EXPECT_NEAR(face.GetRect()->z, -c.x, kEps);
    EXPECT_NEAR(face.GetRect()->w, -c.y, kEps);

    actioninfo action({720, 1280});
    action.PushCenter(c.px, c.py);
    action.PushRect(c.px, c.py, 720 - c.px, 1280 - c.py);
    ASSERT_TRUE(action.GetCenter());
    EXPECT_NEAR(action.GetCenter()->x, c.x, kEps);
    EXPECT_NEAR(action.GetCenter()->y, c.y, kEps);
    ASSERT_TRUE(action.GetRect());
    EXPECT_NEAR(action.GetRect()->x, c.x, kEps);
    EXPECT_NEAR(action.GetRect()->y, c.y, kEps);
    EXPECT_NEAR(action.GetRect()->z, -c.x, kEps);
    EXPECT_NEAR(action.GetRect()->w, -c.y, kEps);
  }
}

TEST(FaceinfoTest, ALaterConstructionSetsTheSizeForEveryFaceRecord) {
  testsupport::World world;
  faceinfo first({720, 1280});
  actioninfo action({720, 1280});
  // Built only for its effect on the shared size; nothing is pushed into it.
  faceinfo second({1280, 720});
  // The first record now maps with 1280 x 720: (640, 360) is the centre.
  first.PushKeypoint(640, 360);
  EXPECT_NEAR(first.Keypoint[0].x, 0.0f, kEps);
  EXPECT_NEAR(first.Keypoint[0].y, 0.0f, kEps);
  // An action record keeps its own size.
  action.PushCenter(640, 360);
  // 640 of 720 gives about 0.778 and 360 of 1280 gives 0.4375; with the other size both would be
  // 0.
  EXPECT_NEAR(action.GetCenter()->x, 640.0f / 720.0f * 2.0f - 1.0f, kEps);
  EXPECT_NEAR(action.GetCenter()->y, 1.0f - 360.0f / 1280.0f * 2.0f, kEps);
  EXPECT_EQ(action.size, glm::vec2(720, 1280));
  EXPECT_EQ(videodecet::faceinfoVideoSize(), glm::vec2(1280, 720));
}

TEST(FaceinfoTest, TheSizeIsOnePerScriptState) {
  testsupport::World world;
  faceinfo face({720, 1280});
  {
    // A worker's parser makes its records in a state of its own.
    platform::ScriptState worker(world.engine());
    // The worker's state is current until this block ends. The scope is declared after the state,
    // so it is undone before the state goes away.
    platform::StateScope scope(worker);
    faceinfo parsed({100, 100});
    parsed.PushKeypoint(50, 50);
    EXPECT_NEAR(parsed.Keypoint[0].x, 0.0f, kEps);
  }
  // (360, 640) is the centre only for 720 x 1280. Had the worker's 100 x 100 leaked into this
  // state, x would come out as 6.2.
  face.PushKeypoint(360, 640);
  EXPECT_NEAR(face.Keypoint[0].x, 0.0f, kEps);
  EXPECT_NEAR(face.Keypoint[0].y, 0.0f, kEps);
}

class FaceinfoPointsTest : public ::testing::Test {
 protected:
  // 106 points whose x is the tracker's number, so a point tells its place.
  void SetUp() override {
    // Pixel x is 50 * k + 50 on a picture 100 wide, which maps to exactly k: point 3 is at pixel
    // 200 and 200 / 100 * 2 - 1 = 3.
    for (int k = 0; k < 106; ++k) face.PushKeypoint(k * 100.0 / 2.0 + 50.0, 0);
  }
  // Repeats the mapping by hand instead of calling the module, so the expected value does not
  // depend on the code under test.
  static float xOf(int k) { return static_cast<float>((k * 50.0 + 50.0) / 100.0 * 2.0 - 1.0); }

  // Must stay above face: members are built in order, and building a face record stores its size
  // in the current script state.
  testsupport::World world;
  faceinfo face{{100, 100}};
};

TEST_F(FaceinfoPointsTest, GettersTakeTheTrackersNumbersAndGiveNothingPastTheList) {
  ASSERT_EQ(face.GetKeypointArray().size(), 106u);
  ASSERT_TRUE(face.GetKeypoint(0));
  EXPECT_FLOAT_EQ(face.GetKeypoint(0)->x, xOf(0));
  ASSERT_TRUE(face.GetKeypoint(105));
  EXPECT_FLOAT_EQ(face.GetKeypoint(105)->x, xOf(105));
  // List position 75 (counted from 1) is the tracker's point 74.
  EXPECT_FLOAT_EQ(face.GetKeypointArray()[74].x, xOf(74));
  // The valid ids are 0 to 105, so 106 is the first one past the end.
  EXPECT_FALSE(face.GetKeypoint(106));
  EXPECT_FALSE(face.GetKeypoint(-1));

  // Without extended points or occlusion values, every id gives nothing.
  EXPECT_FALSE(face.GetExtended(0));
  EXPECT_FALSE(face.GetBlocking(0));
  face.PushExtended(0, 0);
  face.PushBlocking(0.0);
  face.PushBlocking(1.0);
  ASSERT_TRUE(face.GetExtended(0));
  EXPECT_FALSE(face.GetExtended(1));
  // An empty result does not equal 0.0f, so this also tells a stored zero from a missing value.
  EXPECT_EQ(face.GetBlocking(0), 0.0f);
  EXPECT_EQ(face.GetBlocking(1), 1.0f);
  EXPECT_FALSE(face.GetBlocking(2));
  EXPECT_FALSE(face.GetBlocking(-1));
}

TEST_F(FaceinfoPointsTest, ArraysAreTheRecordsOwnLists) {
  // The write goes through the returned list into the record; a getter that returned a copy would
  // fail the next check.
  face.GetKeypointArray()[3] = {0.25f, 0.5f};
  EXPECT_EQ(face.GetKeypoint(3), glm::vec2(0.25f, 0.5f));
  face.GetBlockingArray().push_back(0.5f);
  EXPECT_EQ(face.GetBlocking(0), 0.5f);
  face.GetExtendedArray().push_back({0.1f, 0.2f});
  EXPECT_EQ(face.GetExtended(0), glm::vec2(0.1f, 0.2f));
}

TEST_F(FaceinfoPointsTest, UpdateKeypointsReplacesOnlyTheGivenPositions) {
  // A copy, because the update changes the list in place.
  const std::vector<glm::vec2> before = face.Keypoint;
  face.UpdateKeypoints({{0.1f, 0.1f}, {0.2f, 0.2f}, {0.3f, 0.3f}});
  ASSERT_EQ(face.Keypoint.size(), 106u);
  EXPECT_EQ(face.Keypoint[0], glm::vec2(0.1f, 0.1f));
  EXPECT_EQ(face.Keypoint[1], glm::vec2(0.2f, 0.2f));
  EXPECT_EQ(face.Keypoint[2], glm::vec2(0.3f, 0.3f));
  for (std::size_t i = 3; i < 106; ++i) EXPECT_EQ(face.Keypoint[i], before[i]) << i;
}

TEST(FaceinfoTest, RotationAndBlockingAreStoredUnmappedAndAbsentUntilSet) {
  testsupport::World world;
  faceinfo face({720, 1280});
  EXPECT_FALSE(face.GetRotation());
  EXPECT_FALSE(face.GetRect());
  // 370 has to come back as 370: angles are neither wrapped to a full turn nor scaled by the
  // picture size.
  face.PushRotation(10.5, -20, 370);
  EXPECT_EQ(face.GetRotation(), glm::vec3(10.5f, -20.0f, 370.0f));

  actioninfo action({720, 1280});
  // The action id has no absent state; it starts as 0, unlike the centre and the rectangle.
  EXPECT_EQ(action.GetActionID(), 0);
  EXPECT_FALSE(action.GetCenter());
  EXPECT_FALSE(action.GetRect());
  action.PushActionID(4096);
  EXPECT_EQ(action.GetActionID(), 4096);
}
