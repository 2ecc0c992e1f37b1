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
#include "tests/support/scripted_detector.h"
#include "tests/support/source_tree.h"

namespace testsupport {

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
