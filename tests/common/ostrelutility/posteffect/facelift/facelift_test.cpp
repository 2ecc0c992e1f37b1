/*
 * Sends made-up faces through a scripted detector and checks the values that reach the warp
 * material. A new frame calls the face lift's callback, which turns keypoints and the warp level
 * into slot values on the script's render object, where the tests read them back. The constructor
 * initialises the face lift and registers its callback, so a test only sets a level and sends a
 * frame; a level alone changes no slot until that frame. The last test covers the plane functions,
 * which need no engine.
 */
#include "common/ostrelutility/posteffect/facelift/facelift.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/face_points.h"
#include "tests/support/post_world.h"
#include "tests/support/scripted_detector.h"

namespace {

using testsupport::facePoint;
using testsupport::makeFaces;
using Points = std::vector<glm::vec2>;

// The order matters: it is the one in which a frame has to set the slots, as the ordering test
// checks.
constexpr const char* kFaceSlots[] = {"UNIFORM_FACESNUM", "UNIFORM_LEFT_EYE",  "UNIFORM_RIGHT_EYE",
                                      "UNIFORM_RADIUS",   "UNIFORM_COEF",      "UNIFORM_LEFT_PTS",
                                      "UNIFORM_RIGHT_PTS", "UNIFORM_NOSE"};

class FaceLiftPost : public ::testing::Test {
 protected:
  FaceLiftPost() {
    lift.Initialize(w.camera);
    detector->AddNewframeCallback(lift.NewframeCallback());
  }
  // Looks the object up on every call and dereferences it unchecked, so it can be used only once
  // Initialize has loaded the script.
  platform::PostRenderObject& bigEve() { return *lift.post->post->GetRenderObject(FaceLift::kBiggerEyes); }
  // T has to be the type the face lift sets: float for the number of faces and the coefficient, a
  // list of points for the others.
  template <class T>
  T value(const char* slot) {
    return testsupport::parameterOf<T>(bigEve(), w.slot(slot));
  }
  // Counts over the whole log, so the number grows within a test and does not start again at each
  // frame.
  int warnings() {
    int n = 0;
    for (const auto& l : w.log().lines())
      if (l.level == platform::LogLevel::Warning) ++n;
    return n;
  }
  // Point n of face k as the material takes it on this route.
  static glm::vec2 negated(std::size_t face, std::size_t n) { return {facePoint(face, n).x, -facePoint(face, n).y}; }

  // The world comes first because members are built in declaration order; the detector and the
  // face lift follow, ready for the constructor body.
  testsupport::PostWorld w;
  std::shared_ptr<testsupport::ScriptedDetector> detector = testsupport::ScriptedDetector::install();
  FaceLift& lift = facelift();
};

TEST_F(FaceLiftPost, InitializeAttachesTheFaceWarpScriptAtLevelZero) {
  ASSERT_TRUE(lift.post);
  EXPECT_EQ(lift.post->post->path(), "comm:script/ostrelutility/posteffect/facelift/pfacelifting");
  EXPECT_EQ(lift.post->post->queue(), 200);
  EXPECT_EQ(lift.level, 0.0);
  const auto& attached = w.camera.camera->postEffects();
  EXPECT_NE(std::find(attached.begin(), attached.end(), lift.post->post), attached.end());
  // The detector holds the function weakly: the module keeps it alive.
  ASSERT_EQ(detector->callbacks.size(), 1u);
  EXPECT_EQ(detector->callbacks[0].lock(), lift.newframecallback);
}

TEST_F(FaceLiftPost, LevelZeroWithTwoFacesHandsNoFace) {
  auto faces = makeFaces(2);
  // A copy of the records, not of the pointer: a callback that negated y in place would make the
  // comparison at the end fail.
  const auto before = *faces;
  detector->newFrame(faces);
  EXPECT_EQ(value<float>("UNIFORM_FACESNUM"), 0.0f);
  EXPECT_EQ(value<float>("UNIFORM_COEF"), 0.0f);
  // The lists are set empty, not left alone, so no points from an earlier frame can remain.
  for (const char* slot : {"UNIFORM_LEFT_EYE", "UNIFORM_RIGHT_EYE", "UNIFORM_RADIUS", "UNIFORM_LEFT_PTS",
                           "UNIFORM_RIGHT_PTS", "UNIFORM_NOSE"}) {
    SCOPED_TRACE(slot);
    EXPECT_TRUE(value<Points>(slot).empty());
  }
  for (std::size_t k = 0; k < 2; ++k) EXPECT_EQ((*faces)[k].Keypoint, before[k].Keypoint);
}

TEST_F(FaceLiftPost, HandsEachFacesPointsWithYNegatedAndLeavesTheRecords) {
  lift.setWarpLevel(1);
  auto faces = makeFaces(2);
  const auto before = *faces;
  detector->newFrame(faces);

  // The eye factor at level 1. The expected factors here and in the strength test fit 1 + 0.22 *
  // level, and the coefficients fit the root of level / 5.
  const float cof = 1.22f;
  EXPECT_EQ(value<float>("UNIFORM_FACESNUM"), 2.0f);
  EXPECT_NEAR(value<float>("UNIFORM_COEF"), 0.4472136f, 1e-6f);
  Points leftEye, rightEye, radius, left, right, nose;
  for (std::size_t k = 0; k < 2; ++k) {
    leftEye.push_back(negated(k, 74));
    rightEye.push_back(negated(k, 77));
    // x is the left eye's radius and y the right eye's. The points go in without negation, since a
    // distance is the same when both y values change sign.
    radius.emplace_back(glm::length(facePoint(k, 73) - facePoint(k, 74)) * cof * 3.0f,
                        glm::length(facePoint(k, 76) - facePoint(k, 77)) * cof * 3.0f);
    // Thirteen points a side, in matching order: the left list climbs from 3 to 15 while the right
    // one falls from 29 to 17, so the numbers at one position add up to 32 (3 and 29, 4 and 28).
    for (std::size_t n : {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}) left.push_back(negated(k, n));
    for (std::size_t n : {29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17}) right.push_back(negated(k, n));
    for (std::size_t n : {46, 80, 81, 82, 83}) nose.push_back(negated(k, n));
  }
  EXPECT_EQ(value<Points>("UNIFORM_LEFT_EYE"), leftEye);
  EXPECT_EQ(value<Points>("UNIFORM_RIGHT_EYE"), rightEye);
  const Points radii = value<Points>("UNIFORM_RADIUS");
  ASSERT_EQ(radii.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) {
    // The radii are computed, so they get a tolerance; the points only change sign and are
    // compared exactly.
    EXPECT_NEAR(radii[k].x, radius[k].x, 1e-6f);
    EXPECT_NEAR(radii[k].y, radius[k].y, 1e-6f);
  }
  EXPECT_EQ(value<Points>("UNIFORM_LEFT_PTS"), left);
  EXPECT_EQ(value<Points>("UNIFORM_RIGHT_PTS"), right);
  EXPECT_EQ(value<Points>("UNIFORM_NOSE"), nose);
  for (std::size_t k = 0; k < 2; ++k) EXPECT_EQ((*faces)[k].Keypoint, before[k].Keypoint);
}

TEST_F(FaceLiftPost, StrengthFollowsTheLevelFromTheNextFrame) {
  // The factor cof is compared only where a face is handed over, so its value in the row for level
  // -2 is not tested.
  struct Case {
    double level;
    float faces, coef, cof;
  };
  // A level below 0 counts as 0: no faces, coefficient 0 (not the root of a negative number).
  const Case cases[] = {{1, 1, std::sqrt(0.2f), 1.22f}, {5, 1, 1.0f, 2.1f}, {-2, 0, 0.0f, 1.0f}};
  const float eye = glm::length(facePoint(0, 73) - facePoint(0, 74));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    lift.setWarpLevel(c.level);
    detector->newFrame(makeFaces(1));
    EXPECT_EQ(value<float>("UNIFORM_FACESNUM"), c.faces);
    EXPECT_NEAR(value<float>("UNIFORM_COEF"), c.coef, 1e-6f);
    const Points radii = value<Points>("UNIFORM_RADIUS");
    // One radius entry per face handed over: none for level -2, although the frame held a face.
    ASSERT_EQ(radii.size(), static_cast<std::size_t>(c.faces));
    if (c.faces > 0) {
      EXPECT_NEAR(radii[0].x, eye * c.cof * 3.0f, 1e-5f);
    }
  }
  // The last case set -2, so the level is already raised to 0 when it is stored.
  EXPECT_EQ(lift.level, 0.0);
  lift.setWarpLevel(5);
  EXPECT_EQ(value<float>("UNIFORM_COEF"), 0.0f);  // until the next new frame
  detector->newFrame(makeFaces(1));
  EXPECT_EQ(value<float>("UNIFORM_COEF"), 1.0f);
}

TEST_F(FaceLiftPost, UsesTheFirstThreeFacesAndSkipsShortOnesWithOneWarning) {
  lift.setWarpLevel(2);
  detector->newFrame(makeFaces(4));
  EXPECT_EQ(value<float>("UNIFORM_FACESNUM"), 3.0f);
  EXPECT_EQ(value<Points>("UNIFORM_LEFT_EYE"), (Points{negated(0, 74), negated(1, 74), negated(2, 74)}));
  // Three faces with five nose points each; the fourth face adds nothing.
  EXPECT_EQ(value<Points>("UNIFORM_NOSE").size(), 15u);
  EXPECT_EQ(warnings(), 0);

  // Face 2 stops short of the nose points 80 to 83.
  auto faces = makeFaces(3);
  (*faces)[1].Keypoint.resize(83);
  // 83 keypoints end at index 82, so point 83 is missing. The whole face is left out, its eyes and
  // sides included.
  detector->newFrame(faces);
  EXPECT_EQ(value<float>("UNIFORM_FACESNUM"), 2.0f);
  EXPECT_EQ(value<Points>("UNIFORM_LEFT_EYE"), (Points{negated(0, 74), negated(2, 74)}));
  EXPECT_EQ(value<Points>("UNIFORM_RIGHT_PTS").size(), 26u);
  // Each face takes 13 places, so entry 13 starts the second face used. That is face index 2: the
  // lists close up over the skipped one.
  EXPECT_EQ(value<Points>("UNIFORM_RIGHT_PTS")[13], negated(2, 29));
  EXPECT_EQ(warnings(), 1);
  // The first 22 characters of the line are left out of the comparison. The message counts faces
  // from 1, so index 1 is face 2.
  EXPECT_EQ(w.log().lines().back().text.substr(22),
            "facelift: face 2 has 83 keypoints, fewer than the 84 the warp reads; skipped");
}

TEST_F(FaceLiftPost, SetsTheSlotsInOrderEveryFrameEvenWithoutAFaceList) {
  lift.setWarpLevel(3);
  // The null list comes first and still has to set all eight slots, with 0 faces.
  for (auto faces : {std::shared_ptr<videodecet::FaceList>(), makeFaces(1)}) {
    detector->newFrame(faces);
    std::uint64_t previous = 0;
    for (const char* slot : kFaceSlots) {
      SCOPED_TRACE(slot);
      const std::uint64_t at = bigEve().parameterSetOrder(w.slot(slot));
      // Strictly greater, so each slot is set after the one before it in the table.
      EXPECT_GT(at, previous);
      previous = at;
    }
    EXPECT_EQ(value<float>("UNIFORM_FACESNUM"), faces ? 1.0f : 0.0f);
  }
  // Level 3 gives the root of 3 / 5.
  EXPECT_NEAR(value<float>("UNIFORM_COEF"), std::sqrt(0.6f), 1e-6f);
  // Every setter is registered again each frame: one per slot.
  EXPECT_EQ(lift.post->setters.size(), 8u);
}

TEST_F(FaceLiftPost, TheMaterialDrawsWithTheFrameValues) {
  lift.setWarpLevel(1);
  detector->newFrame(makeFaces(1));
  w.run(pfacelifting::kPath);
  const auto events = w.events(pfacelifting::kPath);
  ASSERT_FALSE(events.empty());
  // The frame's last event has to be the draw; its parameters show what the material really drew
  // with.
  const auto& draw = events.back();
  ASSERT_EQ(draw.kind, platform::PostEvent::Kind::Draw);
  EXPECT_EQ(std::get<float>(draw.parameters.at(w.slot("UNIFORM_FACESNUM"))), 1.0f);
  EXPECT_EQ(std::get<Points>(draw.parameters.at(w.slot("UNIFORM_LEFT_EYE"))), (Points{negated(0, 74)}));
}

TEST(FaceLiftGeometry, PlaneFunctions) {
  EXPECT_FLOAT_EQ(FaceLift::GetVector2dLength({3, -4}), 5.0f);
  // The differences are 3 and 4, hence the length 5.
  EXPECT_FLOAT_EQ(FaceLift::GetDistance({1, 1}, {4, 5}), 5.0f);
  EXPECT_EQ(FaceLift::arrayToVec2({0.25f, 0.5f}), glm::vec2(0.25f, -0.5f));
}

}  // namespace
