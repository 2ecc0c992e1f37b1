#pragma once
// Effect-tree nodes run by hand over a scripted detector: the test sets the frame's faces and
// actions, the harness carries a tree id, a blackboard, the node-state store and the tree's target.
#include <algorithm>
#include <any>
#include <memory>
#include <utility>
#include <vector>

#include "common/ostrelutility/behavior/target.h"
#include "common/solvane/core.h"
#include "common/videodecet/videodecet.h"
#include "tests/support/log_messages.h"
#include "tests/support/resources.h"
#include "tests/support/source_tree.h"

namespace testsupport {

// Detections the test sets; the detector records what it is asked to detect.
class ScriptedDetector : public videodecet::basedetect {
 public:
  void Initialize(const std::string&, const std::string&, const std::string&) override {}
  void AddNewframeCallback(const videodecet::NewframeFunction&) override {}
  bool Update(double) override { return false; }
  std::shared_ptr<videodecet::FaceList> GetFaces() override { return faces; }
  void SetTexture(std::optional<glm::vec2>, std::optional<int>) override {}
  void ActiveActions(const std::vector<int>& codes) override { requested.push_back(codes); }
  std::shared_ptr<videodecet::ActionList> GetActions() override { return actions; }
  std::shared_ptr<platform::Texture> GetVideoTexture() override { return nullptr; }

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

  std::shared_ptr<videodecet::FaceList> faces;
  std::shared_ptr<videodecet::ActionList> actions;
  std::vector<std::vector<int>> requested;
};

// Registers the scripted detector as the current state's choice and loads it.
inline std::shared_ptr<ScriptedDetector> installScriptedDetector() {
  auto d = std::make_shared<ScriptedDetector>();
  videodecet::registerDetectorChoice([d] { return d; });
  videodecet::videodecet();
  return d;
}

template <class W = ResourceWorld>
class EffectHarness {
 public:
  template <class... Args>
  explicit EffectHarness(Args&&... args) : world(std::forward<Args>(args)...), detector(installScriptedDetector()) {
    tick.tree = &tree;
    tick.debug = &tree.debug;
    tick.target = &target;
    tick.blackboard = &blackboard;
    tick.nodestage = &tree.nodestage;
  }

  template <class T, class... Args>
  T& make(Args&&... args) {
    auto node = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *node;
    owned_.push_back(std::move(node));
    return ref;
  }
  slv::Status run(slv::BaseNode& node) { return node._execute(tick); }
  void init(slv::BaseNode& node) { node.init(tick); }
  // A key is bound in the base memory.
  bool bound(const char* key) const { return blackboard.find(key) != nullptr; }
  std::vector<std::string> warnings() {
    std::vector<std::string> out;
    for (const auto& l : world.log().lines())
      if (l.level == platform::LogLevel::Warning) out.push_back(l.text.substr(kStampLength));
    return out;
  }

  W world;
  std::shared_ptr<ScriptedDetector> detector;
  ostrelbehavior::EffectTarget effects;
  slv::BehaviorTree tree;
  slv::Blackboard blackboard;
  std::any target{&effects};
  slv::Tick tick;

 private:
  std::vector<std::unique_ptr<slv::BaseNode>> owned_;
};

}  // namespace testsupport
