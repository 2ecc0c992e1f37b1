#pragma once
// The library's self-test, which nothing else loads: it makes one of each core class and of most
// standard nodes and logs their fields, then loads a sample tree from its JSON text (a Repeater of
// 5 over a Sequence of a Failer and a Succeeder) with no registry and ticks it once, with no target
// and a new blackboard, before any init.
#include <memory>

#include "common/solvane/core.h"

namespace slv {

struct SelfTest {
  std::unique_ptr<BehaviorTree> tree;
  std::unique_ptr<Blackboard> blackboard;
};

SelfTest selfTest();

}  // namespace slv
