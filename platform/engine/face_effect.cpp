#include "platform/engine/face_effect.h"

#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>

#include "platform/engine/file_system.h"
#include "platform/engine/json_reader.h"
#include "platform/engine/scene.h"
#include "platform/engine/script_state.h"

namespace platform {

namespace {

// Contour ends of the tracker's 106-point layout (points 0 and 32).
constexpr std::size_t kContourLeft = 0;
constexpr std::size_t kContourRight = 32;

bool finite(const glm::vec2& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

void HeadPostureEstimator::Update(const std::vector<FaceSample>& faces, const CameraComponent* camera) {
  float tanHalf = std::tan(CameraComponent::kDefaultFovY / 2.0f);
  float aspect = 1.0f;
  const glm::mat4* view = nullptr;
  if (camera && camera->recalculated() && camera->projection() == CameraComponent::Projection::Perspective) {
    tanHalf = std::tan(camera->fovY() / 2.0f);
    aspect = camera->aspect();
    view = &camera->GetView();
  }
  const glm::mat4 toWorld = view ? glm::inverse(*view) : glm::mat4(1.0f);
  const glm::quat viewToWorld = glm::quat_cast(glm::mat3(toWorld));

  postures_.clear();
  postures_.reserve(faces.size());
  for (const FaceSample& face : faces) {
    HeadPosture posture;
    glm::vec2 sum(0.0f);
    glm::vec2 lo(INFINITY), hi(-INFINITY);
    std::size_t n = 0;
    for (const glm::vec2& p : face.keypoints) {
      if (!finite(p)) continue;
      sum += p;
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
      ++n;
    }
    if (n > 0) {
      const glm::vec2 centre = sum / static_cast<float>(n);
      // Face width on the view plane at distance 1, from the contour ends when the layout has them.
      float spread = (hi.x - lo.x) * aspect;
      if (face.keypoints.size() > kContourRight && finite(face.keypoints[kContourLeft]) &&
          finite(face.keypoints[kContourRight])) {
        const glm::vec2 d = face.keypoints[kContourRight] - face.keypoints[kContourLeft];
        spread = std::hypot(d.x * aspect, d.y);
      }
      const float unit = spread * tanHalf;
      const float distance = unit > 1e-6f ? kHeadWidth / unit : kDefaultDistance;
      const glm::vec4 inView(centre.x * distance * tanHalf * aspect, centre.y * distance * tanHalf, -distance, 1.0f);
      posture.position = glm::vec3(toWorld * inView);
    } else {
      posture.position = glm::vec3(toWorld * glm::vec4(posture.position, 1.0f));
    }
    glm::quat local(1.0f, 0.0f, 0.0f, 0.0f);
    if (face.pitchRollYaw) {
      const glm::vec3 a = glm::radians(*face.pitchRollYaw);
      if (std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z))
        local = glm::angleAxis(a.z, glm::vec3(0, 1, 0)) * glm::angleAxis(a.x, glm::vec3(1, 0, 0)) *
                glm::angleAxis(a.y, glm::vec3(0, 0, 1));
    }
    posture.rotation = viewToWorld * local;
    postures_.push_back(posture);
  }
}

std::optional<EffectPackage> FaceEffectModule::parsePackage(const std::string& configPath, const std::string& text,
                                                            std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<EffectPackage> {
    if (error) *error = why;
    return std::nullopt;
  };
  std::string why;
  auto config = jsonreader::read(text, &why);
  if (!config) return fail("not JSON: " + why);
  if (!config->is_object()) return fail("the configuration is not an object");
  EffectPackage package;
  package.configPath = configPath;
  const std::size_t slash = configPath.find_last_of("/:");
  package.folder = slash == std::string::npos ? std::string() : configPath.substr(0, slash + 1);
  package.name = configPath.substr(package.folder.size());
  if (const std::size_t dot = package.name.rfind('.'); dot != std::string::npos) package.name.resize(dot);
  if (auto it = config->find("name"); it != config->end()) {
    if (!it->is_string()) return fail("\"name\" is not a text");
    package.name = it->get<std::string>();
  }
  // Entries are engine paths ("docs:...") or paths inside the package's folder.
  auto paths = [&](const char* key, std::vector<std::string>& out, bool required) -> bool {
    auto it = config->find(key);
    if (it == config->end()) {
      if (required) why = std::string("\"") + key + "\" is missing";
      return !required;
    }
    if (!it->is_array()) {
      why = std::string("\"") + key + "\" is not a list";
      return false;
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
      const auto& v = (*it)[i];
      if (!v.is_string() || v.get_ref<const std::string&>().empty()) {
        why = std::string("\"") + key + "\"[" + std::to_string(i) + "] is not a path";
        return false;
      }
      const std::string& p = v.get_ref<const std::string&>();
      out.push_back(p.find(':') != std::string::npos ? p : package.folder + p);
    }
    return true;
  };
  if (!paths("trees", package.trees, true) || !paths("resources", package.resources, false)) return fail(why);
  package.config = std::move(*config);
  return package;
}

void FaceEffectModule::Initialize(std::shared_ptr<CameraComponent> camera) { camera_ = std::move(camera); }

void FaceEffectModule::Resize(double width, double height) {
  width_ = width;
  height_ = height;
}

bool FaceEffectModule::LoadResource(const std::string& configPath) {
  if (package_) ReleaseResource();
  Engine& engine = currentEngine();
  std::string why;
  const std::optional<std::string> text = engine.get<FileSystem>().readFile(configPath, kMaxConfigBytes, &why);
  if (!text) why = "the file " + why;
  std::optional<EffectPackage> package;
  if (text) package = parsePackage(configPath, *text, &why);
  if (package && runner_ && !runner_->load(*package)) {
    why = "its effects did not load";
    package.reset();
  }
  if (!package) {
    engine.log().write(LogLevel::Error, "face effect: package " + configPath + " not loaded: " + why);
    return false;
  }
  package_ = std::move(package);
  return true;
}

void FaceEffectModule::ReleaseResource() {
  if (package_ && runner_) runner_->release();
  package_.reset();
}

void FaceEffectModule::Update(double seconds, const std::shared_ptr<CameraComponent>& camera) {
  if (!package_) return;
  ++updates_;
  if (runner_) runner_->update(seconds, camera);
}

}  // namespace platform
