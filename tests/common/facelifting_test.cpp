/*
 * Drives the face warp through scripted frames and checks both what it hands to the quad's
 * material and how it moves the face records. The fixture sets up the display, the camera, the
 * render queue and the quad, then hooks the quad's callback to a scripted detector. The frame
 * tests set the warp level, call newFrame() and read back the quad's parameters and the records.
 * The two point warps and the plane functions are also called directly, with small inputs worked
 * out by hand.
 */
#include "common/facelifting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "common/ostrelutility/renderqueue.h"
#include "platform/engine/display.h"
#include "tests/support/face_points.h"
#include "tests/support/log_messages.h"
#include "tests/support/resources.h"
#include "tests/support/scripted_detector.h"

namespace {

using testsupport::facePoint;
using testsupport::makeFace;
using testsupport::makeFaces;
using Points = std::vector<glm::vec2>;
using videodecet::FaceList;

// Height over width of the 720 by 1280 view, about 1.778. The eye and face warps multiply vertical
// distances by it.
constexpr float kAspect = 1280.0f / 720.0f;

class FaceLiftingQuad : public ::testing::Test {
 protected:
  // Initialize() comes after everything it draws on: the material file for the quad, the
  // resolution for the aspect ratio, and the render queue, set up with the main camera, for the
  // quad's sequence.
  FaceLiftingQuad() {
    w.writeDefaultMaterials();
    w.writeFile(FaceLifting::kBiggerEyes);
    w.engine().get<platform::Display>().setResolution(720, 1280);
    main.CreatePerspectiveProjection(0.01, 10);
    main.LookAt({0, 0, 1}, {0, 0, 0}, {0, 1, 0});
    main.Recalculate();
    main.SetSequence(100);
    renderqueue().Initialize(main);
    quad.Initialize();
    detector->video = platform::Texture::create();
    detector->AddNewframeCallback(quad.NewframeCallback());
  }
  // The name must be registered already, since the lookup's result is dereferenced directly;
  // Initialize() registers the UNIFORM names used here.
  platform::ParameterSlot slot(const char* name) {
    return *w.engine().get<platform::MaterialSystem>().findParameterSlot(name);
  }
  // Reads back a parameter of the quad. A slot that was not set throws logic_error, and one
  // holding another type makes std::get throw, so both end the test as a failure.
  template <class T>
  T value(platform::ParameterSlot s) {
    const platform::ParameterValue* v = quad.render->GetParameter(s);
    if (!v) throw std::logic_error("slot not set");
    return std::get<T>(*v);
  }
  template <class T>
  T value(const char* name) {
    return value<T>(slot(name));
  }
  int warnings() {
    int n = 0;
    for (const auto& l : w.log().lines())
      if (l.level == platform::LogLevel::Warning) ++n;
    return n;
  }

  // Members are initialised in this order, so the world stands before install() and facelifting()
  // run, which are given no world to use.
  testsupport::ResourceWorld w;
  CameraNode main;
  std::shared_ptr<testsupport::ScriptedDetector> detector = testsupport::ScriptedDetector::install();
  FaceLifting& quad = facelifting();
};

// The points a frame's warp moves: the eye points, then the contour.
std::set<std::size_t> warpedPoints() {
  // The set has 38 indices: these 4, then 12, then 22. The eye centres 74 and 77, the nose 46 and
  // point 16 are left out.
  std::set<std::size_t> out{72, 73, 75, 76};
  for (std::size_t n = 52; n <= 63; ++n) out.insert(n);
  for (std::size_t n = 5; n <= 27; ++n)
    if (n != 16) out.insert(n);
  return out;
}

TEST_F(FaceLiftingQuad, InitializeMakesTheQuadBeforeTheLayers) {
  const platform::RenderResource* resource = quad.render->resource();
  ASSERT_NE(resource, nullptr);
  EXPECT_EQ(resource->material, FaceLifting::kBiggerEyes);
  ASSERT_TRUE(resource->quad.has_value());
  EXPECT_FALSE(resource->quad->flip);
  EXPECT_FALSE(resource->quad->flat);
  EXPECT_TRUE(quad.render->HasRenderProperty(platform::RenderProperty::Show));
  EXPECT_FALSE(quad.render->HasRenderProperty(platform::RenderProperty::Cull));
  EXPECT_EQ(quad.render->GetSequence(), renderqueue().beforesequence);

  EXPECT_EQ(quad.resolution, glm::vec2(720, 1280));
  EXPECT_FLOAT_EQ(quad.aspect_ratio, kAspect);
  EXPECT_FLOAT_EQ(value<float>("UNIFORM_RATIOASPECT"), kAspect);
  // The first eleven, 5 to 15, become the left points and the other eleven, 27 down to 17, the
  // right points; 16 belongs to neither.
  EXPECT_EQ(quad.contourIdx, (std::vector<std::size_t>{5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 27, 26, 25, 24, 23, 22,
                                                        21, 20, 19, 18, 17}));
  EXPECT_EQ(quad.level, 0.0);
  for (const char* name : {"UNIFORM_RATIOASPECT", "UNIFORM_LEFT_EYE", "UNIFORM_RIGHT_EYE", "UNIFORM_RADIUS",
                           "UNIFORM_LEFT_PTS", "UNIFORM_RIGHT_PTS", "UNIFORM_COEF", "UNIFORM_NOSE", "UNIFORM_FACESNUM"})
    EXPECT_TRUE(w.engine().get<platform::MaterialSystem>().isRegisteredParameter(name)) << name;
  ASSERT_EQ(detector->callbacks.size(), 1u);
  // The detector keeps weak references, so the quad's own newframecallback is what keeps the
  // callback alive.
  EXPECT_EQ(detector->callbacks[0].lock(), quad.newframecallback);
}

// Inside the radius the offset from the centre grows by 1 + 0.5 * (1 - d / r)^2, with d measured
// after y is scaled by the aspect. At half the radius that is 1 + 0.5 * 0.25 = 1.125. The offset
// (0, 0.15) is plainly shorter than 0.2 but counts as 0.15 * 1.778 = 0.267, so that point stays.
TEST_F(FaceLiftingQuad, EyeWarpPushesOutwardsWithinTheAspectRadius) {
  const glm::vec2 center{0.1f, 0.2f};
  const float radius = 0.2f;
  struct Case {
    const char* name;
    glm::vec2 offset;  // from the centre
    float scale;       // of the offset after the warp
    int moved;
  };
  const Case cases[] = {
      // 0.06 across and 0.08 / aspect up: 0.1 from the centre with y scaled.
      {"half the radius", {0.06f, 0.08f / kAspect}, 1.125f, 1},
      {"a quarter of the radius", {0.05f, 0.0f}, 1.0f + 0.5f * 0.75f * 0.75f, 1},
      {"plainly inside, outside with y scaled", {0.0f, 0.15f}, 1.0f, 0},
      {"outside", {0.25f, 0.0f}, 1.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    glm::vec2 pt = center + c.offset;
    const auto [result, moved] = quad.UpdateEyesKeypoints(pt, center, radius);
    EXPECT_EQ(moved, c.moved);
    EXPECT_NEAR(pt.x, center.x + c.scale * c.offset.x, 1e-6f);
    EXPECT_NEAR(pt.y, center.y + c.scale * c.offset.y, 1e-6f);
    // The point is changed in place and returned as well, with 1 or 0 for moved or not.
    EXPECT_EQ(result, pt);
  }
  glm::vec2 pt{0.15f, 0.2f};
  EXPECT_EQ(quad.UpdateEyesKeypoints(pt, center, 0.0f).second, 0);
  EXPECT_EQ(pt, glm::vec2(0.15f, 0.2f));
}

TEST_F(FaceLiftingQuad, FaceWarpMovesTowardsTheDestination) {
  const glm::vec2 src{0.5f, 0.0f}, dst{0.0f, 0.0f};
  struct Case {
    const char* name;
    glm::vec2 current;
    float radius;
    glm::vec2 after;
    int moved;
  };
  const Case cases[] = {
      // alpha = ((R^2 - d^2) / (R^2 - d^2 + (d - delta)^2))^2 with R 0.2, delta 0.05
      {"0.03 across", {0.53f, 0.0f}, 0.2f, {0.4810075f, 0.0f}, 1},
      {"0.03 up: d scaled by the aspect", {0.5f, 0.03f}, 0.2f, {0.4500299f, 0.03f}, 1},
      {"outside the radius", {0.8f, 0.0f}, 0.2f, {0.8f, 0.0f}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    glm::vec2 pt = c.current;
    EXPECT_EQ(quad.UpdateFaceKeypoints(pt, src, dst, c.radius, 0.05f).second, c.moved);
    EXPECT_NEAR(pt.x, c.after.x, 1e-6f);
    EXPECT_NEAR(pt.y, c.after.y, 1e-6f);
  }
  // With the source on the destination there is no direction: the point stays (no NaN).
  glm::vec2 pt = src;
  EXPECT_EQ(quad.UpdateFaceKeypoints(pt, src, src, 0.2f, 0.05f).second, 0);
  EXPECT_EQ(pt, src);
}

// A face with its eyes and nose placed: left eye at (-0.3, 0.4) 0.08 wide, right eye at (0.3, 0.4)
// 0.06 wide, the nose at (0, -0.2), contour point 5 half a unit right of the nose and 20 half a
// unit above it, eye point 52 half the left radius off the left centre at level 1.
videodecet::faceinfo placedFace() {
  videodecet::faceinfo face = makeFace(0);
  auto& p = face.Keypoint;
  p[74] = {-0.3f, 0.4f};
  p[73] = {-0.38f, 0.4f};
  p[77] = {0.3f, 0.4f};
  p[76] = {0.24f, 0.4f};
  p[46] = {0.0f, -0.2f};
  p[5] = {0.5f, -0.2f};
  p[20] = {0.0f, 0.3f};
  // At level 1 the left radius is 0.08 * 1.22 * 2.5 = 0.244. Point 52 is then placed 0.122 from
  // the centre: 0.6 and 0.8 form a unit direction, and dividing y by the aspect cancels the
  // scaling in the warp.
  const float rl = 0.08f * 1.22f * 2.5f;
  p[52] = p[74] + glm::vec2(0.6f * rl / 2, 0.8f * rl / 2 / kAspect);
  return face;
}

TEST_F(FaceLiftingQuad, FrameHandsTheUnwarpedPointsThenWarpsTheRecordsInPlace) {
  quad.setWarpLevel(1);
  auto faces = std::make_shared<FaceList>(FaceList{placedFace()});
  const Points before = (*faces)[0].Keypoint;
  detector->newFrame(faces);
  const Points after = (*faces)[0].Keypoint;

  const float rl = 0.08f * 1.22f * 2.5f, rr = 0.06f * 1.22f * 2.5f;
  EXPECT_EQ(value<float>("UNIFORM_FACESNUM"), 1.0f);
  EXPECT_NEAR(value<float>("UNIFORM_COEF"), 0.4472136f, 1e-6f);
  EXPECT_EQ(value<Points>("UNIFORM_LEFT_EYE"), (Points{{-0.3f, 0.4f}}));
  EXPECT_EQ(value<Points>("UNIFORM_RIGHT_EYE"), (Points{{0.3f, 0.4f}}));
  const Points radii = value<Points>("UNIFORM_RADIUS");
  ASSERT_EQ(radii.size(), 1u);
  EXPECT_NEAR(radii[0].x, rl, 1e-6f);
  EXPECT_NEAR(radii[0].y, rr, 1e-6f);
  Points left, right;
  for (std::size_t n : {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}) left.push_back(before[n]);
  for (std::size_t n : {27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17}) right.push_back(before[n]);
  EXPECT_EQ(value<Points>("UNIFORM_LEFT_PTS"), left);
  EXPECT_EQ(value<Points>("UNIFORM_RIGHT_PTS"), right);
  EXPECT_EQ(value<Points>("UNIFORM_NOSE"), (Points{{0.0f, -0.2f}}));
  EXPECT_EQ(std::get<std::shared_ptr<platform::Texture>>(*quad.render->GetParameter(platform::slots::TEXTURE_DIFFUSE)),
            detector->video);

  // Eye point 52: 1.125 times as far from the left centre, same direction.
  const glm::vec2 offset = before[52] - before[74];
  EXPECT_NEAR(after[52].x, before[74].x + 1.125f * offset.x, 1e-6f);
  EXPECT_NEAR(after[52].y, before[74].y + 1.125f * offset.y, 1e-6f);
  // The eye-size points move outwards too, after the radii were taken from them.
  EXPECT_LT(after[73].x, before[73].x);
  EXPECT_LT(after[76].x, before[76].x);
  // Contour points half a unit from the nose move about 0.00889 towards it, measured plainly.
  EXPECT_NEAR(after[5].x, 0.5f - 0.0088893f, 1e-6f);
  EXPECT_FLOAT_EQ(after[5].y, -0.2f);
  EXPECT_NEAR(after[20].y, 0.3f - 0.0088893f, 1e-6f);
  EXPECT_FLOAT_EQ(after[20].x, 0.0f);
  // Every other point stays, the eye centres and the nose among them.
  const std::set<std::size_t> warped = warpedPoints();
  for (std::size_t n = 0; n < before.size(); ++n) {
    if (!warped.count(n)) {
      EXPECT_EQ(after[n], before[n]) << "point " << n;
    }
  }

  // The same records handed again are warped again.
  detector->newFrame(faces);
  // The second shift starts from the already moved points; it is again close to 0.0089, so 0.008
  // is a lower limit with some room.
  EXPECT_LT((*faces)[0].Keypoint[5].x, after[5].x - 0.008f);
}

TEST_F(FaceLiftingQuad, LevelZeroWithTwoFacesMovesNothing) {
  // A negative level acts like 0: the faces are not counted, the point lists are handed over empty
  // and the records keep their points.
  for (double level : {0.0, -1.0}) {
    SCOPED_TRACE(level);
    quad.setWarpLevel(level);
    auto faces = makeFaces(2);
    const FaceList before = *faces;
    detector->newFrame(faces);
    EXPECT_EQ(value<float>("UNIFORM_FACESNUM"), 0.0f);
    EXPECT_EQ(value<float>("UNIFORM_COEF"), 0.0f);
    for (const char* s : {"UNIFORM_LEFT_EYE", "UNIFORM_RIGHT_EYE", "UNIFORM_RADIUS", "UNIFORM_LEFT_PTS",
                          "UNIFORM_RIGHT_PTS", "UNIFORM_NOSE"})
      EXPECT_TRUE(value<Points>(s).empty()) << s;
    for (std::size_t k = 0; k < 2; ++k) EXPECT_EQ((*faces)[k].Keypoint, before[k].Keypoint);
  }
}

TEST_F(FaceLiftingQuad, FourFacesWarpTheFirstThreeAndAShortFaceIsSkipped) {
  quad.setWarpLevel(2);
  auto faces = makeFaces(4);
  const FaceList before = *faces;
  detector->newFrame(faces);
  EXPECT_EQ(value<float>("UNIFORM_FACESNUM"), 3.0f);
  EXPECT_EQ(value<Points>("UNIFORM_LEFT_EYE"), (Points{facePoint(0, 74), facePoint(1, 74), facePoint(2, 74)}));
  EXPECT_EQ(value<Points>("UNIFORM_LEFT_PTS").size(), 33u);
  EXPECT_EQ(value<Points>("UNIFORM_NOSE").size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) EXPECT_NE((*faces)[k].Keypoint[5], before[k].Keypoint[5]) << "face " << k + 1;
  // The fourth face is neither handed over nor warped, and no warning is logged for it.
  EXPECT_EQ((*faces)[3].Keypoint, before[3].Keypoint);
  EXPECT_EQ(warnings(), 0);

  // Face 1 lacks the right eye centre (point 77).
  faces = makeFaces(2);
  (*faces)[0].Keypoint.resize(77);
  // Cutting to 77 leaves indices 0 to 76. The skipped face takes no place in the lists, so the
  // second face comes first in them, while the warning counts faces from 1.
  const FaceList shortBefore = *faces;
  detector->newFrame(faces);
  EXPECT_EQ(value<float>("UNIFORM_FACESNUM"), 1.0f);
  EXPECT_EQ(value<Points>("UNIFORM_RIGHT_EYE"), (Points{facePoint(1, 77)}));
  EXPECT_EQ((*faces)[0].Keypoint, shortBefore[0].Keypoint);
  EXPECT_NE((*faces)[1].Keypoint[5], shortBefore[1].Keypoint[5]);
  EXPECT_EQ(warnings(), 1);
  EXPECT_EQ(testsupport::messages(w.log()).back(),
            "facelifting: face 1 has 77 keypoints, fewer than the 78 the warp reads; skipped");
}

TEST_F(FaceLiftingQuad, SetsTheTextureAndSlotsInOrderEveryFrame) {
  quad.setWarpLevel(1);
  // A frame without a face list still sets each slot, with a face count of 0, so nothing of an
  // earlier frame is left on the quad.
  for (auto faces : {std::shared_ptr<FaceList>(), makeFaces(1)}) {
    detector->newFrame(faces);
    std::uint64_t previous = 0;
    for (platform::ParameterSlot s :
         {platform::slots::TEXTURE_DIFFUSE, slot("UNIFORM_FACESNUM"), slot("UNIFORM_LEFT_EYE"),
          slot("UNIFORM_RIGHT_EYE"), slot("UNIFORM_RADIUS"), slot("UNIFORM_COEF"), slot("UNIFORM_LEFT_PTS"),
          slot("UNIFORM_RIGHT_PTS"), slot("UNIFORM_NOSE")}) {
      const std::uint64_t at = quad.render->parameterSetOrder(s);
      // The numbers must rise strictly, so each slot was set after the one listed before it.
      EXPECT_GT(at, previous) << "slot " << s;
      previous = at;
    }
    EXPECT_EQ(value<float>("UNIFORM_FACESNUM"), faces ? 1.0f : 0.0f);
  }
  // The aspect ratio is set once, not per frame.
  EXPECT_EQ(quad.render->parameterSets(slot("UNIFORM_RATIOASPECT")), 1);
}

// Plain lengths without the aspect, on 3-4-5 triangles: (3, -4) and the step from (1, 1) to (4, 5)
// both give 5.
TEST(FaceLiftingGeometry, PlaneFunctions) {
  EXPECT_FLOAT_EQ(FaceLifting::GetVector2dLength({3, -4}), 5.0f);
  EXPECT_FLOAT_EQ(FaceLifting::GetDistance({1, 1}, {4, 5}), 5.0f);
  EXPECT_EQ(FaceLifting::arrayToVec2({0.25f, 0.5f}), glm::vec2(0.25f, 0.5f));
}

}  // namespace
