#pragma once
// A detector whose frames a test scripts: it holds the new-frame functions weakly (as a detector
// may), and each `newFrame` makes the given faces current and runs the functions still alive.
// Header only and free of the test framework, so the benchmarks can use it too.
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
  void ActiveActions(const std::vector<int>&) override {}
  std::shared_ptr<videodecet::ActionList> GetActions() override { return nullptr; }
  std::shared_ptr<platform::Texture> GetVideoTexture() override { return video; }

  // A new frame with these faces (null: no face list yet).
  void newFrame(std::shared_ptr<videodecet::FaceList> frameFaces) {
    faces = std::move(frameFaces);
    Update(0);
  }

  std::vector<std::weak_ptr<std::function<void()>>> callbacks;
  std::shared_ptr<videodecet::FaceList> faces;
  std::shared_ptr<platform::Texture> video;
};

}  // namespace testsupport
