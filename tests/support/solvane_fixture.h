#pragma once
// Behaviour-tree nodes run by hand: a fresh world, a tree whose id scopes the state, a blackboard,
// the tick that carries them, and a leaf that gives the statuses it is told to.
#include <algorithm>
#include <any>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "common/solvane/core.h"
#include "platform/engine/calendar_clock.h"
#include "tests/support/world.h"

namespace testsupport {

// Gives the statuses of its script in turn, the last one from then on, and counts what is called.
class ScriptedNode : public slv::Action {
 public:
  explicit ScriptedNode(std::vector<slv::Status> script = {slv::SUCCESS}) : script_(std::move(script)) {
    name = "ScriptedNode";
  }
  slv::Status tick(slv::Tick&) override {
    const slv::Status s = script_[std::min(ticks, script_.size() - 1)];
    ++ticks;
    return s;
  }
  void init(slv::Tick&) override { ++inits; }
  void enter(slv::Tick&) override { ++hooks; }
  void open(slv::Tick&) override { ++hooks; }
  void close(slv::Tick&) override { ++hooks; }
  void exit(slv::Tick&) override { ++hooks; }

  std::size_t ticks = 0;
  int inits = 0;
  int hooks = 0;

 private:
  std::vector<slv::Status> script_;
};

// Runs like a person scope does: leaves the given node-state store in force after its tick.
class StoreSwapper : public ScriptedNode {
 public:
  StoreSwapper(slv::Blackboard& store, std::vector<slv::Status> script) : ScriptedNode(std::move(script)), store_(store) {}
  slv::Status tick(slv::Tick& tick) override {
    tick.nodestage = &store_;
    return ScriptedNode::tick(tick);
  }

 private:
  slv::Blackboard& store_;
};

class NodeHarness {
 public:
  NodeHarness() {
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

  // A number the node keeps in the node-state store in force; nothing when none is stored.
  const double* state(const slv::BaseNode& node, std::string_view key) const {
    return tick.nodestage->getAs<double>(key, tree.id, node.id);
  }
  void setClock(long long seconds) { world.engine().get<platform::CalendarClock>().set(seconds); }

  World world;
  slv::BehaviorTree tree;
  slv::Blackboard blackboard;
  std::any target;
  slv::Tick tick;

 private:
  std::vector<std::unique_ptr<slv::BaseNode>> owned_;
};

}  // namespace testsupport
