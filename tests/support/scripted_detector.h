#pragma once
// A detector whose detections a test scripts: it holds the new-frame functions weakly (as a detector
// may), and each `newFrame` makes the given faces current and runs the functions still alive; the
// faces and actions may also be set directly, and it records the action codes it is asked to detect.
// Header only and free of the test framework, so the benchmarks and fuzz harnesses can use it too.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/videodecet/basevideodetect.h"
#include "common/videodecet/videodecet.h"

namespace testsupport {

class ScriptedDetector : public videodecet::basedetect {
 public:
  // Registers a detector as the choice of the current script state and gives it.
  static std::shared_ptr<ScriptedDetector> install() {
    auto detector = std::make_shared<ScriptedDetector>();
    videodecet::registerDetectorChoice([detector] { return detector; });
    return detector;
  }

  void Initialize(const std::string&, const std::string&, const std::string&) override {}
  void AddNewframeCallback(const videodecet::NewframeFunction& func) override { callbacks.push_back(func); }
  bool Update(double) override {
    for (const auto& weak : callbacks)
      if (auto f = weak.lock()) (*f)();
    return true;
  }
  std::shared_ptr<videodecet::FaceList> GetFaces() override { return faces; }
  void SetTexture(std::optional<glm::vec2>, std::optional<int>) override {}
  void ActiveActions(const std::vector<int>& codes) override { requested.push_back(codes); }
  std::shared_ptr<videodecet::ActionList> GetActions() override { return actions; }
  std::shared_ptr<platform::Texture> GetVideoTexture() override { return video; }

  // A new frame with these faces (null: no face list yet).
  void newFrame(std::shared_ptr<videodecet::FaceList> frameFaces) {
    faces = std::move(frameFaces);
    Update(0);
  }
  // One face per centre (pixels of a 720 x 1280 picture): four points around it, 40 px apart.
  void setFaces(const std::vector<glm::vec2>& centres) {
    faces = std::make_shared<videodecet::FaceList>();
    for (glm::vec2 c : centres) {
      videodecet::faceinfo f({720, 1280});
      for (glm::vec2 d : {glm::vec2(-20, 0), glm::vec2(20, 0), glm::vec2(0, -20), glm::vec2(0, 20)})
        f.PushKeypoint(c.x + d.x, c.y + d.y);
      faces->push_back(std::move(f));
    }
  }
  // An action with its centre and a rectangle of half-size `half` around it (relative coordinates).
  static videodecet::actioninfo action(int code, glm::vec2 centre = {0, 0}, float half = 0.1f) {
    videodecet::actioninfo a({2, 2});  // a 2 x 2 picture maps pixel p to p - 1 in x and 1 - p in y
    a.PushActionID(code);
    a.PushCenter(centre.x + 1, 1 - centre.y);
    a.PushRect(centre.x - half + 1, 1 - (centre.y + half), centre.x + half + 1, 1 - (centre.y - half));
    return a;
  }

  std::vector<std::weak_ptr<std::function<void()>>> callbacks;
  std::shared_ptr<videodecet::FaceList> faces;
  std::shared_ptr<videodecet::ActionList> actions;
  std::shared_ptr<platform::Texture> video;
  std::vector<std::vector<int>> requested;
};

// Installs a scripted detector as the current state's choice and loads it as the state's detector.
inline std::shared_ptr<ScriptedDetector> installScriptedDetector() {
  auto d = ScriptedDetector::install();
  videodecet::videodecet();
  return d;
}

}  // namespace testsupport
