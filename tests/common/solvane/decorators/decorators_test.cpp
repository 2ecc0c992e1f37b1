/*
 * Checks the decorators one by one over scripted leaves: the status they pass on, how often the
 * child runs, and the count or start time they remember between ticks. Each test builds a
 * decorator in a harness, links a child, may call init, and then runs ticks. Counts are node state
 * in the store the tick points at, and init sets them back to 0. Limits come from the JSON
 * properties, so absent, negative, zero and non-finite values are covered as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/solvane/actions/Runner.h"
#include "common/solvane/actions/Succeeder.h"
#include "common/solvane/decorators/Inverter.h"
#include "common/solvane/decorators/Limiter.h"
#include "common/solvane/decorators/MaxTime.h"
#include "common/solvane/decorators/RepeatUntilFailure.h"
#include "common/solvane/decorators/RepeatUntilSuccess.h"
#include "common/solvane/decorators/Repeater.h"
#include "tests/support/log_messages.h"
#include "tests/support/solvane_fixture.h"

namespace {

using nlohmann::json;
using slv::ERROR;
using slv::FAILURE;
using slv::RUNNING;
using slv::Status;
using slv::SUCCESS;
using testsupport::NodeHarness;
using testsupport::ScriptedNode;

TEST(SolvaneDecorators, NamesTitlesParametersAndNoChild) {
  NodeHarness h;
  struct Case {
    slv::Decorator& node;
    const char* name;
    const char* title;
    json parameters;
  };
  // The parameters are the defaults of the class and do not follow the properties given: MaxTime
  // is made with a limit of 10 here and still shows 0.
  const Case cases[] = {
      {h.make<slv::Inverter>(), "Inverter", "", json::object()},
      {h.make<slv::Limiter>(), "Limiter", "Limit <maxLoop> Activations", {{"maxLoop", 1}}},
      {h.make<slv::MaxTime>(json{{"maxTime", 10}}), "MaxTime", "Max <maxTime>ms", {{"maxTime", 0}}},
      {h.make<slv::Repeater>(), "Repeater", "Repeater <maxLoop>x", {{"maxLoop", -1}}},
      {h.make<slv::RepeatUntilFailure>(), "RepeatUntilFailure", "Repeat Until Failure", {{"maxLoop", -1}}},
      {h.make<slv::RepeatUntilSuccess>(), "RepeatUntilSuccess", "Repeat Until Success", {{"maxLoop", -1}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.node.name, c.name);
    EXPECT_EQ(c.node.title, c.title) << c.name;
    EXPECT_EQ(c.node.parameters, c.parameters) << c.name;
    // A decorator without a child gives ERROR, whatever its limit, rather than using the null
    // link.
    EXPECT_EQ(h.run(c.node), ERROR) << c.name;  // no child
  }
}

TEST(SolvaneDecorators, InverterSwapsOnlySuccessAndFailure) {
  const std::pair<Status, Status> cases[] = {{SUCCESS, FAILURE}, {FAILURE, SUCCESS}, {RUNNING, RUNNING}, {ERROR, ERROR}};
  for (const auto& [in, out] : cases) {
    NodeHarness h;
    auto& inv = h.make<slv::Inverter>();
    inv.child = &h.make<ScriptedNode>(std::vector<Status>{in});
    EXPECT_EQ(h.run(inv), out) << in;
  }
}

TEST(SolvaneDecorators, LimiterCountsOnlyCompletions) {
  NodeHarness h;
  auto& lim = h.make<slv::Limiter>(json{{"maxLoop", 2}});
  auto& leaf = h.make<ScriptedNode>(std::vector<Status>{RUNNING, ERROR, SUCCESS, RUNNING, FAILURE, SUCCESS});
  lim.child = &leaf;
  h.init(lim);
  // RUNNING and ERROR leave the count alone. SUCCESS makes it 1 and the FAILURE in fifth place
  // makes it 2, so the last two results are the limiter's own FAILURE, given without running the
  // child.
  const Status expected[] = {RUNNING, ERROR, SUCCESS, RUNNING, FAILURE, FAILURE, FAILURE};
  for (Status s : expected) EXPECT_EQ(h.run(lim), s);
  EXPECT_EQ(leaf.ticks, 5u);  // not run at the limit
  EXPECT_EQ(*h.state(lim, "i"), 2);
  h.init(lim);
  // Init has put the count back to 0, so the child runs again and gives the sixth and last status
  // of its script.
  EXPECT_EQ(h.run(lim), SUCCESS);
  EXPECT_EQ(*h.state(lim, "i"), 1);

  auto& once = h.make<slv::Limiter>();  // default limit 1
  once.child = &h.make<slv::Succeeder>();
  EXPECT_EQ(h.run(once), SUCCESS);  // before init: no count reads as 0
  EXPECT_EQ(h.run(once), FAILURE);
}

TEST(SolvaneDecorators, LimiterBelowZeroHasNoLimitAndZeroNeverRuns) {
  struct Case {
    double maxLoop;
    Status status;
    std::size_t ticks;  // of the child, over five ticks
  };
  // The limit is compared as a fraction, not cut to a whole number: -0.5 is below zero and means
  // no limit, whereas 0 would never let the child run. With 3 the child runs in the first three
  // ticks, and the fourth and fifth give FAILURE.
  for (const Case& c : {Case{-1, SUCCESS, 5}, Case{-0.5, SUCCESS, 5}, Case{0, FAILURE, 0}, Case{3, FAILURE, 3}}) {
    SCOPED_TRACE(c.maxLoop);
    NodeHarness h;
    auto& lim = h.make<slv::Limiter>(json{{"maxLoop", c.maxLoop}});
    auto& leaf = h.make<ScriptedNode>(std::vector<Status>{SUCCESS});
    lim.child = &leaf;
    h.init(lim);
    Status last = ERROR;
    for (int t = 0; t < 5; ++t) last = h.run(lim);
    EXPECT_EQ(last, c.status);
    EXPECT_EQ(leaf.ticks, c.ticks);
  }
}

TEST(SolvaneDecorators, MaxTimeRunsItsChildUntilTheLimitHasPassed) {
  NodeHarness h;
  auto& mt = h.make<slv::MaxTime>(json{{"maxTime", 1000}});
  auto& leaf = h.make<ScriptedNode>(std::vector<Status>{RUNNING});
  mt.child = &leaf;
  const long long start = 1767225600;
  // The clock counts whole seconds and the limit milliseconds. One second later exactly 1000 ms
  // have passed, which is not yet over the limit, so the child still runs; at two seconds 2000 is
  // over it and the child is left alone.
  const std::pair<int, Status> steps[] = {{0, RUNNING}, {1, RUNNING}, {1, RUNNING}, {2, FAILURE}, {1000, FAILURE}};
  for (const auto& [offset, status] : steps) {
    h.setClock(start + offset);
    EXPECT_EQ(h.run(mt), status) << offset;
  }
  EXPECT_EQ(leaf.ticks, 3u);
  // The first run stores the start time, without an init, and later runs do not move it. It lies
  // in the blackboard under the tree's and the node's id, not in the node-state store that holds
  // the counts.
  EXPECT_EQ(*h.blackboard.getAs<double>("startTime", h.tree.id, mt.id), static_cast<double>(start));
  EXPECT_TRUE(h.world.log().lines().empty());
}

TEST(SolvaneDecorators, MaxTimeWithoutALimitSaysSoAndRunsItsChild) {
  NodeHarness h;
  auto& mt = h.make<slv::MaxTime>();
  // The message comes from the constructor, before anything is run.
  EXPECT_EQ(testsupport::messages(h.world.log()),
            std::vector<std::string>{"maxTime parameter in MaxTime decorator is an obligatory parameter"});
  auto& leaf = h.make<ScriptedNode>(std::vector<Status>{RUNNING});
  mt.child = &leaf;
  // However far the clock jumps, a missing limit is not treated as a limit of 0, which would stop
  // the child after the first tick.
  for (long long t : {100LL, 5000LL, 900000LL}) {
    h.setClock(t);
    EXPECT_EQ(h.run(mt), RUNNING);
  }
  EXPECT_EQ(leaf.ticks, 3u);
}

TEST(SolvaneDecorators, RepeaterOfFiveOverSucceederAcrossTicksAndInit) {
  NodeHarness h;
  auto& rep = h.make<slv::Repeater>(json{{"maxLoop", 5}});
  auto& leaf = h.make<ScriptedNode>(std::vector<Status>{SUCCESS});
  rep.child = &leaf;
  h.init(rep);
  EXPECT_EQ(h.run(rep), SUCCESS);
  EXPECT_EQ(leaf.ticks, 5u);  // all five inside the first tick
  EXPECT_EQ(*h.state(rep, "i"), 5);
  EXPECT_EQ(h.run(rep), SUCCESS);  // the count lasts: the child does not run
  EXPECT_EQ(leaf.ticks, 5u);
  // Only init starts a finished repeater again; the child then runs another five times, which
  // makes ten.
  h.init(rep);
  EXPECT_EQ(h.run(rep), SUCCESS);
  EXPECT_EQ(leaf.ticks, 10u);
}

TEST(SolvaneDecorators, RepeatersStopOnAStatusTheyDoNotRepeat) {
  // maxLoop, the child's script, expected status, child runs and count after one tick.
  struct Case {
    const char* kind;
    double maxLoop;
    std::vector<Status> script;
    Status status;
    std::size_t runs;
    double count;
  };
  // The count goes up only for a status that is repeated. A Repeater over FAILURE, SUCCESS, ERROR
  // counts the first two and stops at the third: 3 runs, count 2. With a limit of 0 the child does
  // not run, and the kinds differ in what they then give: SUCCESS from Repeater, ERROR from the
  // other two.
  const Case cases[] = {
      {"Repeater", 5, {RUNNING}, RUNNING, 1, 0},
      {"Repeater", 5, {FAILURE, SUCCESS, ERROR}, ERROR, 3, 2},
      {"Repeater", 3, {FAILURE}, FAILURE, 3, 3},
      {"Repeater", 0, {SUCCESS}, SUCCESS, 0, 0},  // the child did not run
      {"RepeatUntilFailure", 3, {SUCCESS, SUCCESS, FAILURE}, FAILURE, 3, 2},
      {"RepeatUntilFailure", 2, {SUCCESS}, SUCCESS, 2, 2},
      {"RepeatUntilFailure", 5, {RUNNING}, RUNNING, 1, 0},
      {"RepeatUntilFailure", 0, {SUCCESS}, ERROR, 0, 0},
      {"RepeatUntilSuccess", 3, {FAILURE, FAILURE, SUCCESS}, SUCCESS, 3, 2},
      {"RepeatUntilSuccess", 2, {FAILURE}, FAILURE, 2, 2},
      {"RepeatUntilSuccess", 0, {FAILURE}, ERROR, 0, 0},
      // Without a limit the child completes at most once a tick.
      {"Repeater", -1, {SUCCESS}, SUCCESS, 1, 1},
      {"RepeatUntilFailure", -1, {SUCCESS}, SUCCESS, 1, 1},
      {"RepeatUntilSuccess", -1, {FAILURE}, FAILURE, 1, 1},
      {"RepeatUntilSuccess", -1, {SUCCESS}, SUCCESS, 1, 0},
  };
  for (const auto& c : cases) {
    NodeHarness h;
    const json props = {{"maxLoop", c.maxLoop}};
    const std::string kind = c.kind;
    // The three branches have different types, so each is cast to the common base to let the
    // expression give one reference.
    slv::Decorator& d = kind == "Repeater"             ? static_cast<slv::Decorator&>(h.make<slv::Repeater>(props))
                        : kind == "RepeatUntilFailure" ? static_cast<slv::Decorator&>(h.make<slv::RepeatUntilFailure>(props))
                                                       : static_cast<slv::Decorator&>(h.make<slv::RepeatUntilSuccess>(props));
    auto& leaf = h.make<ScriptedNode>(c.script);
    d.child = &leaf;
    // Init writes the 0 that the count check reads when the child completes nothing or does not
    // run at all.
    h.init(d);
    EXPECT_EQ(h.run(d), c.status) << kind << " " << c.maxLoop;
    EXPECT_EQ(leaf.ticks, c.runs) << kind << " " << c.maxLoop;
    EXPECT_EQ(*h.state(d, "i"), c.count) << kind << " " << c.maxLoop;
  }
}

TEST(SolvaneDecorators, UnlimitedRepeaterRepeatsAcrossTicks) {
  NodeHarness h;
  auto& rep = h.make<slv::Repeater>();
  rep.child = &h.make<slv::Succeeder>();
  for (int t = 1; t <= 4; ++t) EXPECT_EQ(h.run(rep), SUCCESS);  // before init: the count starts at 0
  // Without a limit there is one completion in each tick, so four ticks give 4.
  EXPECT_EQ(*h.state(rep, "i"), 4);
  auto& overRunner = h.make<slv::Repeater>(json{{"maxLoop", 3}});
  overRunner.child = &h.make<slv::Runner>();
  for (int t = 0; t < 3; ++t) EXPECT_EQ(h.run(overRunner), RUNNING);
  // RUNNING ends the tick without being counted, so the three ticks leave the count at 0 and the
  // limit of 3 is not used up.
  EXPECT_EQ(*h.state(overRunner, "i"), 0);
}

TEST(SolvaneDecorators, CountsStayInTheStoreInForceWhenTheTickBegan) {
  // A child that leaves another store in force (as a person scope does) must not carry the count off.
  NodeHarness h;
  slv::Blackboard person;
  auto& lim = h.make<slv::Limiter>();
  lim.child = &h.make<testsupport::StoreSwapper>(person, std::vector<Status>{SUCCESS});
  auto& rep = h.make<slv::Repeater>(json{{"maxLoop", 2}});
  rep.child = &h.make<testsupport::StoreSwapper>(person, std::vector<Status>{FAILURE});
  for (slv::Decorator* d : {static_cast<slv::Decorator*>(&lim), static_cast<slv::Decorator*>(&rep)}) {
    // The previous decorator's child may have left the person's store in force; without this the
    // init would write its 0 there.
    h.tick.nodestage = &h.tree.nodestage;
    h.init(*d);
    // The first tick uses up both limits: one run for the limiter, two for the repeater. The other
    // two ticks show that the count is found again. Had it gone to the person's store, the tree's
    // would still say 0 and the child would run in every tick.
    for (int t = 0; t < 3; ++t) {
      h.tick.nodestage = &h.tree.nodestage;  // every tick of a tree starts with the tree's store
      h.run(*d);
    }
  }
  // The state is read from the store in force, so the tree's is selected before the counts are
  // checked.
  h.tick.nodestage = &h.tree.nodestage;
  EXPECT_EQ(*h.state(lim, "i"), 1);
  EXPECT_EQ(*h.state(rep, "i"), 2);
  EXPECT_EQ(static_cast<ScriptedNode*>(lim.child)->ticks, 1u);
  EXPECT_EQ(static_cast<ScriptedNode*>(rep.child)->ticks, 2u);
  // Nothing at all may have been written to the person's store, not even a 0.
  EXPECT_TRUE(person.treeMemory().empty());
}

}  // namespace

namespace {

// A limit written as a text that is no finite number ("inf", "nan") counts as absent: "inf" would
// otherwise repeat a child that always completes for ever inside one tick.
TEST(SolvaneDecorators, LimitsThatAreNoFiniteNumberCountAsAbsent) {
  for (const char* text : {"inf", "-inf", "infinity", "nan", "NaN"}) {
    SCOPED_TRACE(text);
    // An empty result is what a missing property gives too, so each decorator falls back to its
    // own default.
    ASSERT_FALSE(slv::numberProperty(json{{"maxLoop", text}}, "maxLoop"));
  }
  // A number written as text is accepted, so refusing the texts above depends on their value and
  // not on their type.
  EXPECT_EQ(slv::numberProperty(json{{"maxLoop", "2"}}, "maxLoop"), 2.0);
  EXPECT_EQ(slv::numberProperty(json{{"maxLoop", -1.5}}, "maxLoop"), -1.5);

  NodeHarness h;
  auto& lim = h.make<slv::Limiter>(json{{"maxLoop", "nan"}});  // the default limit of 1
  lim.child = &h.make<slv::Succeeder>();
  EXPECT_EQ(h.run(lim), SUCCESS);
  EXPECT_EQ(h.run(lim), FAILURE);
  auto& rep = h.make<slv::Repeater>(json{{"maxLoop", "inf"}});  // no limit: once a tick
  auto& leaf = h.make<ScriptedNode>(std::vector<Status>{SUCCESS});
  rep.child = &leaf;
  EXPECT_EQ(h.run(rep), SUCCESS);
  EXPECT_EQ(leaf.ticks, 1u);
}

}  // namespace
