/*
 * Checks how tracked faces become head positions in front of a camera, and how effect packages are
 * parsed, loaded and run. The estimator derives distance from the width of a face on screen and
 * falls back to a default place when the points give no width. The module reads a configuration,
 * parses it and passes the package to a runner, releasing the earlier package before the next one.
 * Frames reach the runner only while a package is loaded, and a failed load leaves none.
 */
#include "platform/engine/face_effect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "platform/engine/scene.h"
#include "tests/support/folder_world.h"

namespace {

using platform::CameraComponent;
using platform::FaceEffectModule;
using platform::FaceSample;
using platform::HeadPostureEstimator;

// A 106-point face whose contour ends lie `width` apart (relative units) around `centre`.
FaceSample face(glm::vec2 centre, float width) {
  // The points at index 0 and 32 are the contour ends that give the width. They move by equal
  // amounts to both sides, so the average of all points stays at `centre`.
  FaceSample f;
  f.keypoints.assign(106, centre);
  f.keypoints[0] = centre - glm::vec2(width / 2, 0);
  f.keypoints[32] = centre + glm::vec2(width / 2, 0);
  return f;
}

// Sits at the origin facing -z, so a distance d in front of it reads as z = -d. Recalculate() is
// checked here, since the estimates depend on a valid view.
std::shared_ptr<CameraComponent> camera(float fovy, float aspect) {
  auto cam = CameraComponent::create();
  cam->CreatePerspectiveProjection(fovy, aspect, 0.1f, 10.0f);
  cam->LookAt({0, 0, 0}, {0, 0, -1}, {0, 1, 0});
  EXPECT_TRUE(cam->Recalculate());
  return cam;
}

TEST(HeadPosture, DistanceFollowsTheFaceWidthAndTheCentreItsPlace) {
  const float fovy = 1.0f, aspect = 0.5f;
  auto cam = camera(fovy, aspect);
  const float t = std::tan(fovy / 2);
  HeadPostureEstimator est;
  // Points sit at the centre, so the centroid is the centre itself.
  est.Update({face({0, 0}, 0.4f), face({0.5f, -0.25f}, 0.8f)}, cam.get());
  ASSERT_EQ(est.GetPostures().size(), 2u);
  // At distance d the view is d * t * aspect wide on each side of its middle, and a face of
  // relative width 0.4 covers 0.4 of that. Setting this equal to the head width and solving for d
  // gives the formula.
  const float d1 = HeadPostureEstimator::kHeadWidth / (0.4f * aspect * t);
  EXPECT_NEAR(est.GetPostures()[0].position.z, -d1, 1e-4);
  EXPECT_NEAR(est.GetPostures()[0].position.x, 0, 1e-5);
  const glm::vec3 p = est.GetPostures()[1].position;
  const float d2 = d1 / 2;  // twice as wide: half as far
  EXPECT_NEAR(p.z, -d2, 1e-4);
  // A centre at 0.5 lies halfway to the right edge at that distance. The vertical offset below
  // leaves out the aspect, because the field of view is given for the height.
  EXPECT_NEAR(p.x, 0.5f * d2 * t * aspect, 1e-4);
  EXPECT_NEAR(p.y, -0.25f * d2 * t, 1e-4);
}

TEST(HeadPosture, FollowsTheCameraAndTurnsByTheHeadAngles) {
  auto cam = CameraComponent::create();
  cam->CreatePerspectiveProjection(1.0f, 1.0f, 0.1f, 10.0f);
  // The camera stands at z = 5 and faces -z, so a place in front of it has z below 5. An estimate
  // that ignored the camera's position would have a negative z instead.
  cam->LookAt({0, 0, 5}, {0, 0, 4}, {0, 1, 0});
  ASSERT_TRUE(cam->Recalculate());
  FaceSample f = face({0, 0}, 0.5f);
  // The angles are in degrees, with yaw as the third component.
  f.pitchRollYaw = glm::vec3(0, 0, 90);
  HeadPostureEstimator est;
  est.Update({f, FaceSample{}}, cam.get());
  const auto& ps = est.GetPostures();
  EXPECT_LT(ps[0].position.z, 5.0f);
  EXPECT_NEAR(ps[0].position.x, 0, 1e-5);
  const glm::vec3 turned = ps[0].rotation * glm::vec3(0, 0, -1);
  EXPECT_NEAR(turned.x, -1, 1e-5);  // a yaw of 90 degrees turns -z to -x
  // A face without points keeps the default place, in front of the camera.
  EXPECT_NEAR(ps[1].position.z, 4.0f, 1e-5);
}

// With no camera the places are given as seen from the origin along -z, and each input must still
// yield a finite place in front.
TEST(HeadPosture, FacesWithoutUsableContourStillGetAPlace) {
  HeadPostureEstimator est;
  FaceSample three;
  three.keypoints = {{-0.1f, 0}, {0.1f, 0}, {0, 0.1f}};  // a short list: width from its extent
  FaceSample point;
  // One point has no extent, hence no width to derive a distance from, and the default distance
  // applies.
  point.keypoints = {{0.2f, 0.2f}};
  FaceSample broken = face({0, 0}, 0.3f);
  // A NaN at a contour end would spread through width and distance if it were used. The NaN angle
  // likewise must end as the identity rotation, written with w first.
  broken.keypoints[0] = {NAN, 0};
  broken.pitchRollYaw = glm::vec3(NAN, 0, 0);
  est.Update({three, point, broken}, nullptr);
  for (const auto& p : est.GetPostures()) {
    EXPECT_TRUE(std::isfinite(p.position.x) && std::isfinite(p.position.y) && std::isfinite(p.position.z));
    EXPECT_LT(p.position.z, 0);
  }
  EXPECT_NEAR(est.GetPostures()[1].position.z, -HeadPostureEstimator::kDefaultDistance, 1e-6);
  EXPECT_EQ(est.GetPostures()[2].rotation, glm::quat(1, 0, 0, 0));
}

TEST(EffectPackageFormat, ListsTreesAndResourcesInsideTheFolder) {
  std::string error;
  // Entries without a folder name of their own are taken below the configuration's folder;
  // "comm:shared/tree.json" already has one and stays as it is. The text gives no name, so the
  // name comes from the path.
  auto p = FaceEffectModule::parsePackage(
      "docs:brisvel/sample/sample.json",
      R"({"trees":["face.json","comm:shared/tree.json"],"resources":["model/head"]})", &error);
  ASSERT_TRUE(p) << error;
  EXPECT_EQ(p->name, "sample");
  EXPECT_EQ(p->folder, "docs:brisvel/sample/");
  EXPECT_EQ(p->trees, (std::vector<std::string>{"docs:brisvel/sample/face.json", "comm:shared/tree.json"}));
  EXPECT_EQ(p->resources, (std::vector<std::string>{"docs:brisvel/sample/model/head"}));

  struct Case {
    const char* text;
    const char* why;
  } cases[] = {
      {R"({"resources":[]})", "\"trees\" is missing"},
      {R"({"trees":"a.json"})", "\"trees\" is not a list"},
      {R"({"trees":["a.json",3]})", "\"trees\"[1] is not a path"},
      {R"({"trees":[],"resources":[""]})", "\"resources\"[0] is not a path"},
      {R"([1])", "the configuration is not an object"},
      {R"({"trees":[],"name":1})", "\"name\" is not a text"},
      {R"({"trees":[)", "not JSON"},
  };
  // Each reason is looked for inside the message, so the message may say more. List positions
  // count from 0: the 3 in the third text is entry [1].
  for (const Case& c : cases) {
    EXPECT_FALSE(FaceEffectModule::parsePackage("docs:p/p.json", c.text, &error)) << c.text;
    EXPECT_NE(error.find(c.why), std::string::npos) << c.text << ": " << error;
  }
  // The brackets are balanced but nested 300 deep; such input must end in a refusal.
  EXPECT_FALSE(FaceEffectModule::parsePackage("docs:p/p.json", std::string(300, '[') + std::string(300, ']'), &error));
}

// Writes each call down as text, so one comparison checks both the calls and their order. `accept`
// sets what load() answers.
struct FakeRunner : platform::FaceEffectRunner {
  bool accept = true;
  std::vector<std::string> calls;
  bool load(const platform::EffectPackage& p) override {
    calls.push_back("load " + p.name);
    return accept;
  }
  void release() override { calls.push_back("release"); }
  void update(double s, const std::shared_ptr<CameraComponent>& cam) override {
    // std::to_string writes six decimals, hence "0.250000" in the expected list. The suffix shows
    // whether the camera was passed on.
    calls.push_back("update " + std::to_string(s) + (cam ? " camera" : ""));
  }
};

TEST(FaceEffectModule, LoadsReleasesAndRunsFramesOnlyWhileLoaded) {
  testsupport::FolderWorld world;
  world.write("docs/brisvel/a/a.json", R"({"trees":[]})");
  world.write("docs/brisvel/bad/bad.json", R"({"trees":{}})");
  auto runner = std::make_shared<FakeRunner>();
  auto& fx = world.state().get<FaceEffectModule>();
  fx.setRunner(runner);
  auto cam = CameraComponent::create();
  fx.Initialize(cam);
  // The size is stored as given, with zero and negative values neither refused nor corrected.
  fx.Resize(0, -5);
  EXPECT_EQ(fx.viewSize(), (std::pair<double, double>{0, -5}));
  EXPECT_EQ(fx.GetMaxHeadTargets(), 3);

  fx.Update(0.5, cam);  // nothing loaded: no frame
  EXPECT_FALSE(fx.LoadResource("docs:brisvel/missing/missing.json"));
  EXPECT_FALSE(fx.LoadResource("docs:brisvel/bad/bad.json"));
  // One line for the missing file and one for the package whose "trees" is an object instead of a
  // list. Neither reached the runner.
  EXPECT_EQ(world.log().find("not loaded").size(), 2u);
  ASSERT_TRUE(fx.LoadResource("docs:brisvel/a/a.json"));
  fx.Update(0.25, cam);
  EXPECT_TRUE(fx.LoadResource("docs:brisvel/a/a.json"));  // the first is released before
  // The runner now refuses. The package before it has already been released by then, so nothing is
  // left loaded and the next Update is not passed on.
  runner->accept = false;
  EXPECT_FALSE(fx.LoadResource("docs:brisvel/a/a.json"));
  EXPECT_FALSE(fx.package());
  fx.Update(0.25, cam);
  // The second "release" belongs to the load that was refused; no further release follows it,
  // because a refused package was never running.
  EXPECT_EQ(runner->calls, (std::vector<std::string>{"load a", "update 0.250000 camera", "release", "load a", "release",
                                                     "load a"}));
  EXPECT_EQ(fx.updates(), 1);
}

// A configuration is read only from a regular file of a bounded size; what is refused says why, and
// the package that ran before is gone.
TEST(FaceEffectModule, ReadsOnlyARegularConfigurationOfBoundedSize) {
  testsupport::FolderWorld world;
  world.write("docs/brisvel/a/a.json", R"({"trees":[]})");
  // The text before the padding has 12 characters, so the file is exactly at the limit and must
  // load. One more space puts the other file one byte over.
  const std::string padded = R"({"trees":[]})" + std::string(FaceEffectModule::kMaxConfigBytes - 12, ' ');
  world.write("docs/brisvel/big/fits.json", padded);
  world.write("docs/brisvel/big/over.json", padded + " ");
  std::filesystem::create_directories(world.docs() / "brisvel/folder.json");
  auto& fx = world.state().get<FaceEffectModule>();
  fx.Initialize(CameraComponent::create());

  EXPECT_TRUE(fx.LoadResource("docs:brisvel/big/fits.json"));
  const struct {
    const char* path;
    const char* why;
  } refused[] = {
      {"docs:brisvel/big/over.json", "the file is larger than 4194304 bytes"},
      {"docs:brisvel/folder.json", "the file is a folder, not a file"},
      {"docs:brisvel/none.json", "the file does not exist"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.path);
    // Loads a good package before each refusal, so the empty package() afterwards is the work of
    // the refused load and not left from the case before.
    ASSERT_TRUE(fx.LoadResource("docs:brisvel/a/a.json"));
    // Drops earlier lines, so the reason found below comes from this path.
    world.log().clear();
    EXPECT_FALSE(fx.LoadResource(r.path));
    EXPECT_FALSE(fx.package());
    EXPECT_TRUE(world.log().contains(std::string("package ") + r.path + " not loaded: " + r.why))
        << (world.log().lines().empty() ? "" : world.log().lines().back().text);
  }
}

}  // namespace
