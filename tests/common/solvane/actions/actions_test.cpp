/*
 * Ticks single behaviour nodes through a harness that supplies the tree, blackboard, clock and
 * log, and compares the returned statuses. The simple actions are checked for a constant answer,
 * Loger for what reaches the log, and Wait for how its start time is kept and compared. The clock
 * is set by hand, so no test really waits.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/solvane/actions/Error.h"
#include "common/solvane/actions/Failer.h"
#include "common/solvane/actions/Loger.h"
#include "common/solvane/actions/Runner.h"
#include "common/solvane/actions/Succeeder.h"
#include "common/solvane/actions/Wait.h"
#include "tests/support/log_messages.h"
#include "tests/support/solvane_fixture.h"

namespace {

using nlohmann::json;
using testsupport::messages;
using testsupport::NodeHarness;

TEST(SolvaneActions, FixedStatusesAndNames) {
  NodeHarness h;
  struct Case {
    slv::BaseNode& node;
    const char* name;
    slv::Status status;
  };
  // The entries refer to nodes made through h, so h has to be declared first and outlive the
  // table.
  const Case cases[] = {
      {h.make<slv::Error>(), "Error", slv::ERROR},
      {h.make<slv::Failer>(), "Failer", slv::FAILURE},
      {h.make<slv::Runner>(), "Runner", slv::RUNNING},
      {h.make<slv::Succeeder>(), "Succeeder", slv::SUCCESS},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.node.name, c.name);
    EXPECT_EQ(c.node.title, "") << c.name;
    EXPECT_EQ(c.node.parameters, json::object()) << c.name;
    EXPECT_EQ(h.run(c.node), c.status) << c.name;
    // The second tick shows that the status does not depend on an earlier run.
    EXPECT_EQ(h.run(c.node), c.status) << c.name;
  }
}

TEST(SolvaneActions, LogerLogsItsContentAtEachTick) {
  NodeHarness h;
  auto& loger = h.make<slv::Loger>();
  EXPECT_EQ(h.run(loger), slv::SUCCESS);  // no content: nothing logged
  EXPECT_TRUE(h.world.log().lines().empty());
  loger.properties = {{"content", "hello"}};
  EXPECT_EQ(h.run(loger), slv::SUCCESS);
  loger.properties = {{"content", 2.5}};
  EXPECT_EQ(h.run(loger), slv::SUCCESS);
  // Text is logged without JSON quotes and a number in its plain form; the tick without content
  // adds no entry.
  EXPECT_EQ(messages(h.world.log()), (std::vector<std::string>{"hello", "2.5"}));
  EXPECT_EQ(h.world.log().lines()[0].level, platform::LogLevel::Info);
}

TEST(SolvaneActions, WaitOnTheWholeSecondClock) {
  // Statuses at clock readings start + offset, the first tick at the start.
  struct Case {
    json properties;
    std::vector<int> offsets;
    std::vector<slv::Status> statuses;
  };
  // Success needs more than the set time to have passed. With 1000 ms, offset 1 is exactly 1000
  // and still RUNNING, while offset 2 is 2000 and succeeds. So 0 ms also waits for the next
  // second. A missing property acts as 0, and the text "1500" is read as a number.
  const Case cases[] = {
      {{{"milliseconds", 0}}, {0, 0, 1, 1}, {slv::RUNNING, slv::RUNNING, slv::SUCCESS, slv::SUCCESS}},
      {json::object(), {0, 1}, {slv::RUNNING, slv::SUCCESS}},
      {{{"milliseconds", 1000}}, {0, 1, 1, 2, 2, 5}, {slv::RUNNING, slv::RUNNING, slv::RUNNING, slv::SUCCESS, slv::SUCCESS, slv::SUCCESS}},
      {{{"milliseconds", "1500"}}, {0, 1, 2}, {slv::RUNNING, slv::RUNNING, slv::SUCCESS}},
  };
  for (const auto& c : cases) {
    // A new harness per case keeps one case's stored start time from reaching the next.
    NodeHarness h;
    const long long start = 1767225600;
    auto& wait = h.make<slv::Wait>(c.properties);
    for (std::size_t i = 0; i < c.offsets.size(); ++i) {
      h.setClock(start + c.offsets[i]);
      EXPECT_EQ(h.run(wait), c.statuses[i]) << c.properties.dump() << " tick " << i;
    }
    // The start lives in the blackboard's node memory, not in the node-state store.
    EXPECT_EQ(*h.blackboard.getAs<double>("startTime", h.tree.id, wait.id), static_cast<double>(start));
    EXPECT_EQ(h.state(wait, "startTime"), nullptr);
  }
  NodeHarness h;
  auto& wait = h.make<slv::Wait>(json{{"milliseconds", 1000}});
  // The title keeps its placeholder and parameters keeps the default 0, although this node was
  // made with 1000.
  EXPECT_EQ(wait.title, "Wait <milliseconds>ms");
  EXPECT_EQ(wait.parameters, json({{"milliseconds", 0}}));
}

TEST(SolvaneActions, WaitStartIsSharedByEveryNodeStateStore) {
  NodeHarness h;
  auto& wait = h.make<slv::Wait>(json{{"milliseconds", 1000}});
  h.setClock(100);
  EXPECT_EQ(h.run(wait), slv::RUNNING);
  slv::Blackboard person;  // another person's store, the same blackboard
  // Only the node-state store changes. The start of 100 stays in the blackboard, so at 102 the
  // elapsed 2000 ms exceed 1000 and the wait is over.
  h.tick.nodestage = &person;
  h.setClock(102);
  EXPECT_EQ(h.run(wait), slv::SUCCESS);
  slv::Blackboard other;  // another blackboard starts again
  h.tick.blackboard = &other;
  // The clock still reads 102, but this blackboard holds no start, so the wait begins anew with
  // nothing elapsed.
  EXPECT_EQ(h.run(wait), slv::RUNNING);
}

}  // namespace
