#pragma once
// The native face-effect module the effects entry drives: it holds the main camera and the view
// size, loads an effect package from its configuration file, releases it, and hands every frame to
// whatever runs the loaded package. It also gives the number of head targets it tracks and the
// head-posture estimator that places objects on faces. The package format and the estimator are
// described in docs/effects.md.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

namespace platform {

class CameraComponent;

// One face as the estimator reads it: landmark points relative to the video (x -1..1 left to
// right, y 1..-1 top to bottom) in the tracker's order, and the head angles (pitch, roll, yaw) in
// degrees when the detector gave them.
struct FaceSample {
  std::vector<glm::vec2> keypoints;
  std::optional<glm::vec3> pitchRollYaw;
};

struct HeadPosture {
  glm::vec3 position{0.0f, 0.0f, -1.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

class HeadPostureEstimator {
 public:
  // Width of a head between the outer contour points, in world units.
  static constexpr float kHeadWidth = 0.16f;
  // Where a face too small to measure is placed along the view direction.
  static constexpr float kDefaultDistance = 1.0f;

  // One posture per face, entry k for face k. Without a camera (or before its matrices exist) the
  // camera is taken at the origin looking down -z with a 60 degree field of view and a square view.
  void Update(const std::vector<FaceSample>& faces, const CameraComponent* camera);
  const std::vector<HeadPosture>& GetPostures() const { return postures_; }

 private:
  std::vector<HeadPosture> postures_;
};

// A loaded package: where its configuration lies, and what it lists, resolved to engine paths.
struct EffectPackage {
  std::string configPath;
  std::string folder;  // the configuration file's folder, ending in '/'
  std::string name;
  std::vector<std::string> trees;
  std::vector<std::string> resources;
  nlohmann::json config;
};

// What runs a loaded package's effects (the behaviour-tree driver).
class FaceEffectRunner {
 public:
  virtual ~FaceEffectRunner() = default;
  // False refuses the package; the module then counts as not loaded.
  virtual bool load(const EffectPackage& package) = 0;
  virtual void release() = 0;
  virtual void update(double seconds, const std::shared_ptr<CameraComponent>& camera) = 0;
};

// Kept per script state: currentState().get<FaceEffectModule>().
class FaceEffectModule {
 public:
  static constexpr int kMaxHeadTargets = 3;
  // The most a package's configuration may hold: a list of files and a few settings.
  static constexpr std::size_t kMaxConfigBytes = 4 * 1024 * 1024;

  void Initialize(std::shared_ptr<CameraComponent> camera);
  // Taken as given, zero and negative sizes included.
  void Resize(double width, double height);
  // Reads and checks the configuration (a regular file of at most kMaxConfigBytes); true when the
  // package loaded. A package loaded before is released first, so a failed load leaves none.
  bool LoadResource(const std::string& configPath);
  void ReleaseResource();
  void Update(double seconds, const std::shared_ptr<CameraComponent>& camera);

  int GetMaxHeadTargets() const { return kMaxHeadTargets; }
  HeadPostureEstimator& GetPostureEstimator() { return estimator_; }

  void setRunner(std::shared_ptr<FaceEffectRunner> runner) { runner_ = std::move(runner); }
  const std::shared_ptr<CameraComponent>& camera() const { return camera_; }
  std::pair<double, double> viewSize() const { return {width_, height_}; }
  const std::optional<EffectPackage>& package() const { return package_; }
  int updates() const { return updates_; }

  // The package described by a configuration text read from `configPath`; nothing (with the reason
  // in `error`) when the text is not such a configuration.
  static std::optional<EffectPackage> parsePackage(const std::string& configPath, const std::string& text,
                                                   std::string* error);

 private:
  std::shared_ptr<CameraComponent> camera_;
  std::shared_ptr<FaceEffectRunner> runner_;
  std::optional<EffectPackage> package_;
  HeadPostureEstimator estimator_;
  double width_ = 0;
  double height_ = 0;
  int updates_ = 0;
};

}  // namespace platform
