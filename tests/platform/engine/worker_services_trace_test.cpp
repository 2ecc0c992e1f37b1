// The worker-service trace: calls, result calls and answers in the order they are queued, with
// their arguments; an empty trace stops it.
#include "platform/engine/worker_services.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/world.h"

namespace {

using platform::ServiceArgs;
using platform::ServiceTraceEvent;
using platform::ServiceValue;

// Its one operation echoes the second argument to the agent in the first, so a caller must pass
// both, agent first.
class AnswerModule : public platform::ServiceModule {
 public:
  AnswerModule() {
    define("Answer", [](const ServiceArgs& args) {
      // The 5 comes back as the answer event's index, and the agent's number, 3 in the test, as
      // its agent.
      args[0].asAgent().CallbackFunction(5, {args[1]});
      return ServiceValue(true);
    });
  }
};

TEST(WorkerServicesTrace, SeesCallsResultCallsAndAnswersInQueueOrder) {
  testsupport::World world;
  auto& ws = world.engine().emplace<platform::WorkerServices>(
      platform::WorkerServices::Options{platform::WorkerServices::Mode::Deterministic, 1});
  std::vector<ServiceTraceEvent> seen;
  ws.setTrace([&](const ServiceTraceEvent& e) { seen.push_back(e); });
  ws.RegisterModule("tests.answer", [] { return std::make_unique<AnswerModule>(); });
  auto service = ws.CreateService("tests.answer");
  ASSERT_NE(service, nullptr);
  // Call only queues the work; Invoke then has to run this earlier entry before its own and return
  // the operation's true, so both answers exist once it returns.
  service->Call("Answer", {platform::ServiceAgent{3}, "a"});
  EXPECT_EQ(service->Invoke("Answer", {platform::ServiceAgent{3}, "b"}), ServiceValue(true));

  // Two requests and two answers make four; the operation's return value adds no event. Stopping
  // here on a mismatch keeps the indexing below in range.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].kind, ServiceTraceEvent::Kind::Call);
  EXPECT_EQ(seen[0].path, "tests.answer");
  EXPECT_EQ(seen[0].operation, "Answer");
  EXPECT_EQ(seen[0].values, (ServiceArgs{platform::ServiceAgent{3}, "a"}));
  EXPECT_EQ(seen[1].kind, ServiceTraceEvent::Kind::Invoke);
  EXPECT_EQ(seen[2].kind, ServiceTraceEvent::Kind::Answer);  // the earlier call runs first
  EXPECT_EQ(seen[2].agent, 3u);
  EXPECT_EQ(seen[2].index, 5);
  EXPECT_EQ(seen[2].values, ServiceArgs{"a"});
  EXPECT_EQ(seen[3].values, ServiceArgs{"b"});

  ws.setTrace({});
  service->Call("Answer", {platform::ServiceAgent{3}, "c"});
  // Without this run the queued call might never answer, and the unchanged count would not cover
  // answers.
  ws.RunQueued();
  EXPECT_EQ(seen.size(), 4u);
}

}  // namespace
