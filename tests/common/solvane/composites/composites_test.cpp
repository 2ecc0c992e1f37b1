/*
 * Drives the five composites over leaves that play back a fixed list of statuses, and checks the
 * status that comes out and how often each leaf ran. The stateless ones are run once through a
 * shared template and a table; the two with memory are ticked several times over the same
 * children, with their mark read between ticks. That mark is node state, kept in whichever store
 * the tick points at, so the tests also switch stores and call init to see where it ends up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/solvane/composites/MemPriority.h"
#include "common/solvane/composites/MemSequence.h"
#include "common/solvane/composites/Priority.h"
#include "common/solvane/composites/Selector.h"
#include "common/solvane/composites/Sequence.h"
#include "tests/support/solvane_fixture.h"

namespace {

using slv::ERROR;
using slv::FAILURE;
using slv::RUNNING;
using slv::Status;
using slv::SUCCESS;
using testsupport::NodeHarness;
using testsupport::ScriptedNode;

// A composite over leaves that give one status each, run once: its status and which leaves ran.
template <class C>
std::pair<Status, std::vector<std::size_t>> runOnce(const std::vector<Status>& leaves) {
  NodeHarness h;
  auto& c = h.make<C>();
  std::vector<ScriptedNode*> ls;
  for (Status s : leaves) {
    ls.push_back(&h.make<ScriptedNode>(std::vector<Status>{s}));
    c.children.push_back(ls.back());
  }
  const Status got = h.run(c);
  // The counts are copied out here because the leaves belong to the harness, which ends with this
  // function.
  std::vector<std::size_t> ran;
  for (auto* l : ls) ran.push_back(l->ticks);
  return {got, ran};
}

TEST(SolvaneComposites, StatelessCompositesOverOneTick) {
  struct Case {
    const char* kind;
    std::vector<Status> leaves;
    Status status;
    std::vector<std::size_t> ran;
  };
  // Priority stops at the first leaf that does not fail and Sequence at the first that does not
  // succeed, so later counts are 0. Selector runs all its leaves and gives the lowest status in
  // the order SUCCESS, FAILURE, RUNNING, ERROR: from ERROR, RUNNING, FAILURE it gives FAILURE.
  const Case cases[] = {
      {"Priority", {}, FAILURE, {}},
      {"Priority", {FAILURE, FAILURE}, FAILURE, {1, 1}},
      {"Priority", {FAILURE, RUNNING, SUCCESS}, RUNNING, {1, 1, 0}},
      {"Priority", {FAILURE, ERROR, SUCCESS}, ERROR, {1, 1, 0}},
      {"Priority", {SUCCESS, FAILURE}, SUCCESS, {1, 0}},
      {"Sequence", {}, SUCCESS, {}},
      {"Sequence", {SUCCESS, SUCCESS}, SUCCESS, {1, 1}},
      {"Sequence", {SUCCESS, FAILURE, SUCCESS}, FAILURE, {1, 1, 0}},
      {"Sequence", {SUCCESS, RUNNING, SUCCESS}, RUNNING, {1, 1, 0}},
      {"Sequence", {ERROR, SUCCESS}, ERROR, {1, 0}},
      {"Selector", {}, SUCCESS, {}},
      {"Selector", {ERROR, RUNNING, FAILURE}, FAILURE, {1, 1, 1}},
      {"Selector", {FAILURE, SUCCESS, ERROR}, SUCCESS, {1, 1, 1}},
      {"Selector", {ERROR, RUNNING}, RUNNING, {1, 1}},
      {"Selector", {ERROR}, ERROR, {1}},
  };
  for (const auto& c : cases) {
    const std::string kind = c.kind;
    const auto got = kind == "Priority"   ? runOnce<slv::Priority>(c.leaves)
                     : kind == "Sequence" ? runOnce<slv::Sequence>(c.leaves)
                                          : runOnce<slv::Selector>(c.leaves);
    EXPECT_EQ(got.first, c.status) << kind << " case with " << c.leaves.size() << " leaves";
    EXPECT_EQ(got.second, c.ran) << kind;
  }
  // Constructing a node draws an id from the counter of the current script state, so a World has
  // to exist before these temporaries.
  testsupport::World w;
  EXPECT_EQ(slv::Priority().name, "Priority");
  EXPECT_EQ(slv::Sequence().name, "Sequence");
  EXPECT_EQ(slv::Selector().name, "Selector");
}

TEST(SolvaneComposites, MemSequenceResumesAtTheRunningChild) {
  NodeHarness h;
  auto& seq = h.make<slv::MemSequence>();
  auto& a = h.make<ScriptedNode>(std::vector<Status>{SUCCESS});
  auto& b = h.make<ScriptedNode>(std::vector<Status>{RUNNING, SUCCESS, FAILURE});
  auto& c = h.make<ScriptedNode>(std::vector<Status>{SUCCESS});
  seq.children = {&a, &b, &c};
  EXPECT_EQ(seq.name, "MemSequence");
  EXPECT_EQ(h.run(seq), RUNNING);  // before init: no mark reads as 0
  // The mark counts children from 1, so 2 means b and 0 is free to mean no mark.
  EXPECT_EQ(*h.state(seq, "runningChild"), 2);
  EXPECT_EQ(h.run(seq), SUCCESS);  // resumes at b, which now succeeds, and runs c in the same tick
  EXPECT_EQ(a.ticks, 1u);
  EXPECT_EQ(b.ticks, 2u);
  EXPECT_EQ(c.ticks, 1u);
  EXPECT_EQ(*h.state(seq, "runningChild"), 0);
  EXPECT_EQ(h.run(seq), FAILURE);  // from the start again; a failure leaves no mark
  EXPECT_EQ(a.ticks, 2u);
  EXPECT_EQ(*h.state(seq, "runningChild"), 0);

  // A mark left running is cleared by init, and kept per node-state store.
  slv::Blackboard person;
  h.tick.nodestage = &person;
  h.init(seq);
  auto& d = h.make<ScriptedNode>(std::vector<Status>{RUNNING});
  seq.children = {&a, &d};
  EXPECT_EQ(h.run(seq), RUNNING);
  EXPECT_EQ(*h.state(seq, "runningChild"), 2);
  h.tick.nodestage = &h.tree.nodestage;
  // The tree's own store still holds the 0 of the earlier ticks; the 2 just written lies in the
  // person's store.
  EXPECT_EQ(*h.state(seq, "runningChild"), 0);
  h.tick.nodestage = &person;
  h.init(seq);
  EXPECT_EQ(*h.state(seq, "runningChild"), 0);
}

TEST(SolvaneComposites, TheMarkStaysInTheStoreInForceWhenTheTickBegan) {
  NodeHarness h;
  slv::Blackboard person;
  auto& seq = h.make<slv::MemSequence>();
  auto& a = h.make<ScriptedNode>(std::vector<Status>{SUCCESS});
  auto& b = h.make<testsupport::StoreSwapper>(person, std::vector<Status>{RUNNING, SUCCESS});
  seq.children = {&a, &b};
  h.init(seq);
  EXPECT_EQ(h.run(seq), RUNNING);
  // The child left the person's store in force, so the tree's is put back, as at the start of a
  // tree's tick. Had the 2 gone to the other store, the 0 from init would be read here and a would
  // run a second time.
  h.tick.nodestage = &h.tree.nodestage;
  EXPECT_EQ(h.run(seq), SUCCESS);
  EXPECT_EQ(a.ticks, 1u);  // resumed at b: the mark was not carried into the person's store
  EXPECT_TRUE(person.treeMemory().empty());
}

TEST(SolvaneComposites, MemPriorityResumesAtTheRunningChild) {
  NodeHarness h;
  auto& pri = h.make<slv::MemPriority>();
  auto& a = h.make<ScriptedNode>(std::vector<Status>{FAILURE});
  auto& b = h.make<ScriptedNode>(std::vector<Status>{RUNNING, RUNNING, FAILURE});
  auto& c = h.make<ScriptedNode>(std::vector<Status>{FAILURE, SUCCESS});
  pri.children = {&a, &b, &c};
  EXPECT_EQ(pri.name, "MemPriority");
  h.init(pri);
  EXPECT_EQ(h.run(pri), RUNNING);
  EXPECT_EQ(*h.state(pri, "runningChild"), 2);
  EXPECT_EQ(h.run(pri), RUNNING);  // starts at b: a is not tried again
  EXPECT_EQ(a.ticks, 1u);
  EXPECT_EQ(h.run(pri), FAILURE);  // b and then c fail: the mark is cleared
  EXPECT_EQ(c.ticks, 1u);
  EXPECT_EQ(*h.state(pri, "runningChild"), 0);
  // b has used up its script and repeats its last status, FAILURE, so c is reached and gives its
  // second one, SUCCESS.
  EXPECT_EQ(h.run(pri), SUCCESS);  // a is tried again first
  EXPECT_EQ(a.ticks, 2u);
  EXPECT_EQ(c.ticks, 2u);
  EXPECT_EQ(*h.state(pri, "runningChild"), 0);
}

}  // namespace
