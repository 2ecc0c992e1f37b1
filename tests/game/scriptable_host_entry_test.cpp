// The scriptable host behind the game's own entry, bridge and protocol layer: answers reach the
// callbacks through the entry's registry, inside the send or between frames.
#include <gtest/gtest.h>

#include <memory>

#include "game/GameLogic/IProtoHelper.h"
#include "game/GameLogic/ProtoHelper.h"
#include "game/main.h"
#include "platform/engine/runloop.h"
#include "platform/host/scriptable_host.h"
#include "tests/support/world.h"

namespace {

using platform::host::PushMessage;
using platform::host::When;

// Keeps one callback call as it came, so a test can check both how many answers arrived and their
// text.
struct Answer {
  bool ok;
  std::optional<std::string> result;
};

// Three routes to a callback are followed here: an answer inside the send, one held back for a
// frame, and pushes that may come again and again.
TEST(ScriptableHostEntry, AnswersAndPushesReachTheEntrysCallbacks) {
  testsupport::World world;
  auto host = std::make_shared<platform::host::ScriptableHost>(world.engine());
  world.engine().emplace<platform::host::DesktopHostOverride>(platform::host::DesktopHostOverride{host, nullptr});
  game::main& entry = game::loadMainModule();
  platform::RunLoop loop(world.state(), entry);
  host->connect(entry, &loop);

  platform::host::ProtoResponse score;
  score.req_uri = IProtoHelper::PCS_PullQuillmarScoreReq;
  score.result = R"({"playerAScore":90})";
  // Held back for one frame, so the request returns with no answer and the callback runs in
  // advance(). The other response leaves `when` at its default and is answered during the send.
  score.when = When::afterFrames(1);
  platform::host::ProtoResponse place;
  place.req_uri = IProtoHelper::PCS_AddChickenReq;
  place.result = R"({"resCode":522})";
  host->addResponse(score);
  host->addResponse(place);

  std::vector<Answer> scores, places, pushes;
  auto into = [](std::vector<Answer>& v) {
    // The capture refers to the vector itself, not to the parameter, so it stays valid after
    // `into` returns. The vectors are declared before `proto` and therefore outlive it.
    return [&v](bool ok, const std::optional<std::string>& r) { v.push_back({ok, r}); };
  };
  ProtoHelper proto;
  proto.quillmarOpponentOperationNotify(into(pushes));
  // Kept now, to show later that a push is delivered under the id of this registration and that
  // the entry outlasts it.
  const int64_t pushId = proto.opponentOperationNotifyOpid;
  proto.placeChickenRequest(1, 1, 88, 1, 3, 1, into(places));
  ASSERT_EQ(places.size(), 1u);  // answered inside the send; the one-shot entry is gone
  EXPECT_EQ(places[0].result, R"({"resCode":522})");
  proto.quillmarScoreRequest(1, 88, into(scores));
  EXPECT_TRUE(scores.empty());
  EXPECT_EQ(entry.app_task_callback.size(), 2u);  // the push's lasting entry and the pending score

  host->advance(1, 1 / 60.0);
  ASSERT_EQ(scores.size(), 1u);
  EXPECT_EQ(scores[0].result, R"({"playerAScore":90})");

  PushMessage viaRoom;
  viaRoom.uri = IProtoHelper::PQuillmarOpponentOperationNotify;
  viaRoom.channel = PushMessage::Channel::Room;
  viaRoom.message = R"({"opponentId":5})";
  // Only the channel differs from the first push, and both must reach the one callback registered
  // above.
  PushMessage viaServer = viaRoom;
  viaServer.channel = PushMessage::Channel::Push;
  EXPECT_TRUE(host->push(viaRoom));
  EXPECT_TRUE(host->push(viaServer));
  ASSERT_EQ(pushes.size(), 2u);
  EXPECT_EQ(pushes[1].result, R"({"opponentId":5})");
  EXPECT_EQ(host->answers().back().opid, pushId);
  EXPECT_EQ(entry.app_task_callback.count(pushId), 1u);  // lasting

  proto.reset();  // both unregistered: later pushes go nowhere
  EXPECT_FALSE(host->push(viaRoom));
  EXPECT_FALSE(host->push(viaServer));
  EXPECT_EQ(pushes.size(), 2u);
}

}  // namespace
