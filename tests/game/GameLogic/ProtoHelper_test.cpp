/*
 * Drives ProtoHelper against a fake callback entry and a host that records tasks, and checks what
 * leaves for the host and what comes back to the caller. A call given a callback first registers
 * it with the entry, which yields an id, then sends a JSON task under that id; the answer returns
 * through onAppTaskFinish with the same id. One-shot requests lose their entry with the first
 * answer, while a push registration keeps its entry for later messages and lends its id to reset.
 * A second fixture leaves the recording host out, so that tasks are answered during the send.
 */
#include "game/GameLogic/ProtoHelper.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/base/baseConstants.h"
#include "game/GameLogic/IProtoHelper.h"
#include "tests/support/fake_callbackhandle.h"
#include "tests/support/recording_host.h"
#include "tests/support/service_entry.h"
#include "tests/support/world.h"

namespace {

using nlohmann::json;

// One answer as the callback saw it; an empty optional means the answer brought no text, which
// differs from an empty text.
struct Call {
  bool is_success;
  std::optional<std::string> result;
};

class ProtoHelperTest : public ::testing::Test {
 protected:
  // Keys of a task's request data, which travels as a JSON text inside the task.
  static std::set<std::string> dataKeys(const json& task) {
    // The caller has parsed the task once and req_data is parsed a second time here, because that
    // member is a string holding JSON, not a nested object.
    std::set<std::string> keys;
    const json data = json::parse(task.at("req_data").get<std::string>());
    for (const auto& item : data.items()) keys.insert(item.key());
    return keys;
  }

  TaskCallback recorder(std::vector<Call>& calls) {
    return [&calls](bool ok, const std::optional<std::string>& result) { calls.push_back({ok, result}); };
  }

  // Members are built in this order: the host needs the world's engine, and the helper comes last
  // so that it finds both the entry and the recording host in place.
  testsupport::World world;
  testsupport::FakeCallbackHandle entry;
  // Installed before the helper's bridge is made: the bridge chooses its host once per state.
  std::shared_ptr<testsupport::RecordingHost> host = testsupport::installDesktopHost(world.engine());
  ProtoHelper proto;

  json task(size_t i) const { return json::parse(host->tasks.at(i).json); }
};

TEST_F(ProtoHelperTest, PlaceRequestGoesOutWithBothMetasAndTheSixFilledKeys) {
  std::vector<Call> calls;
  proto.placeChickenRequest(7, 1, 88, 3, 5, 12, recorder(calls));

  ASSERT_EQ(host->tasks.size(), 1u);
  const json task = this->task(0);
  // The fake entry's ids start at 2, since lastId is 1 before the first registration.
  EXPECT_EQ(host->tasks[0].opid, 2);
  EXPECT_EQ(task.at("opType"), TASK_OP_SEND_PROTO);
  EXPECT_EQ(task.at("req_uri"), IProtoHelper::PCS_AddChickenReq);
  EXPECT_EQ(task.at("res_uri"), IProtoHelper::PCS_AddChickenRes);
  EXPECT_EQ(task.at("req_meta"), ProtoHelper::addChickenReqMeta());
  EXPECT_EQ(task.at("res_meta"), ProtoHelper::addChickenResMeta());
  EXPECT_EQ(task.at("cache"), false);
  // Compared as parsed JSON, so the order of keys doesn't matter. The request meta also lists
  // seqId, but the data leaves it out: seven declared fields, six sent.
  EXPECT_EQ(json::parse(task.at("req_data").get<std::string>()),
            json({{"appId", 7}, {"playerId", 1}, {"gameRoomId", 88}, {"chickType", 3}, {"trackType", 5},
                  {"chickNum", 12}}));
  EXPECT_EQ(entry.tasks.at(2).dwf, true);
  // Without an onTask hook the recording host doesn't answer, so sending alone must not run the
  // callback.
  EXPECT_TRUE(calls.empty());
}

TEST_F(ProtoHelperTest, PullsCarryExactlyAppIdAndRoomId) {
  struct Case {
    const char* name;
    void (ProtoHelper::*send)(std::optional<int64_t>, std::optional<uint64_t>, TaskCallback);
    int requri, resuri;
    std::string reqmeta, resmeta;
  };
  const Case cases[] = {
      {"score", &ProtoHelper::quillmarScoreRequest, IProtoHelper::PCS_PullQuillmarScoreReq,
       IProtoHelper::PCS_PullQuillmarScoreRes, ProtoHelper::quillmarScoreReqMeta(), ProtoHelper::quillmarScoreResMeta()},
      {"status", &ProtoHelper::quillmarGameStatusRequest, IProtoHelper::PCS_PullQuillmarGameStatusReq,
       IProtoHelper::PCS_PullQuillmarGameStatusRes, ProtoHelper::quillmarGameStatusReqMeta(),
       ProtoHelper::quillmarGameStatusResMeta()},
  };
  for (const Case& c : cases) {
    // Empties the record so that task(0) is this row's task. The entry isn't emptied, so the ids
    // run on from 2 to 3.
    host->tasks.clear();
    std::vector<Call> calls;
    (proto.*c.send)(7, 88, recorder(calls));
    ASSERT_EQ(host->tasks.size(), 1u) << c.name;
    const json task = this->task(0);
    EXPECT_EQ(task.at("opType"), TASK_OP_SEND_PROTO) << c.name;
    EXPECT_EQ(task.at("req_uri"), c.requri) << c.name;
    EXPECT_EQ(task.at("res_uri"), c.resuri) << c.name;
    EXPECT_EQ(task.at("req_meta"), c.reqmeta) << c.name;
    EXPECT_EQ(task.at("res_meta"), c.resmeta) << c.name;
    EXPECT_EQ(task.at("cache"), false) << c.name;
    EXPECT_EQ(json::parse(task.at("req_data").get<std::string>()), json({{"appId", 7}, {"gameRoomId", 88}}))
        << c.name;
    EXPECT_EQ(entry.tasks.at(host->tasks[0].opid).dwf, true) << c.name;
  }
}

TEST_F(ProtoHelperTest, AbsentValuesLeaveTheirKeysOut) {
  // An absent optional drops its key instead of sending null or 0. The fields given a value are
  // still there, here four of the six.
  proto.placeChickenRequest(std::nullopt, 1, 88, std::nullopt, 5, 12, {});
  proto.quillmarScoreRequest(std::nullopt, 88, {});
  proto.quillmarGameStatusRequest(7, std::nullopt, {});
  ASSERT_EQ(host->tasks.size(), 3u);
  EXPECT_EQ(dataKeys(task(0)), (std::set<std::string>{"playerId", "gameRoomId", "trackType", "chickNum"}));
  EXPECT_EQ(dataKeys(task(1)), (std::set<std::string>{"gameRoomId"}));
  EXPECT_EQ(dataKeys(task(2)), (std::set<std::string>{"appId"}));
}

TEST_F(ProtoHelperTest, AnAnswerInsideTheSendReachesTheOneShotCallback) {
  bool registeredWhenSent = false;
  // The hook runs while the request is still being sent, so the callback has to be in the entry
  // before the task leaves; registered afterwards, it would miss this answer.
  host->onTask = [&](int64_t opid, const std::string&) {
    registeredWhenSent = entry.tasks.count(opid) == 1;
    entry.onAppTaskFinish(opid, true, R"({"resCode":0})");
  };
  std::vector<Call> calls;
  proto.placeChickenRequest(7, 1, 88, 3, 5, 12, recorder(calls));

  EXPECT_TRUE(registeredWhenSent);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls[0].is_success);
  EXPECT_EQ(calls[0].result, R"({"resCode":0})");
  // One-shot: gone before the send returned; a late second answer finds nothing.
  EXPECT_TRUE(entry.tasks.empty());
  EXPECT_EQ(entry.onAppTaskFinish(2, true, "{}"), std::nullopt);
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(ProtoHelperTest, WithoutACallbackTheTaskGoesOutWithIdZero) {
  proto.quillmarScoreRequest(7, 88, {});
  proto.quillmarOpponentOperationNotify({});
  ASSERT_EQ(host->tasks.size(), 3u);
  for (const auto& task : host->tasks) EXPECT_EQ(task.opid, 0);
  EXPECT_TRUE(entry.tasks.empty());
  // No id was used up: the next registration would still get 2.
  EXPECT_EQ(entry.lastId, 1);
  EXPECT_EQ(proto.opponentOperationNotifyOpid, 0);
}

TEST_F(ProtoHelperTest, RoomIdReachesTheHostDigitForDigit) {
  // Beyond 2^53 a double would round these; the last is the largest uint64.
  const char* hostTexts[] = {"9007199254740993", "1234567890123456789", "18446744073709551615"};
  for (const char* digits : hostTexts) {
    // As the match start hands it over: read from the host's JSON text.
    const uint64_t id = json::parse(std::string(R"({"gameRoomId":)") + digits + "}").at("gameRoomId").get<uint64_t>();
    host->tasks.clear();
    proto.placeChickenRequest(7, 1, id, 3, 5, 12, {});
    proto.quillmarScoreRequest(7, id, {});
    proto.quillmarGameStatusRequest(7, id, {});
    ASSERT_EQ(host->tasks.size(), 3u);
    for (size_t i = 0; i < host->tasks.size(); ++i) {
      const std::string reqdata = task(i).at("req_data").get<std::string>();
      // A double would turn the first sample, 9007199254740993, into 9007199254740992. Looking for
      // the digits in the raw text also rules out an exponent or a quoted number.
      const std::string field = std::string("\"gameRoomId\":") + digits;
      const size_t at = reqdata.find(field);
      ASSERT_NE(at, std::string::npos) << reqdata;
      // The next character must end the number, or a longer one that merely starts with these
      // digits would match too.
      EXPECT_TRUE(reqdata[at + field.size()] == ',' || reqdata[at + field.size()] == '}') << reqdata;
      EXPECT_EQ(json::parse(reqdata).at("gameRoomId").get<uint64_t>(), id);
    }
  }
}

TEST_F(ProtoHelperTest, PushIsRegisteredAsPushAndRoomPushUnderOneLastingId) {
  proto.quillmarScoreRequest(7, 88, [](bool, const std::optional<std::string>&) {});  // takes id 2
  std::vector<Call> calls;
  proto.quillmarOpponentOperationNotify(recorder(calls));

  EXPECT_EQ(proto.opponentOperationNotifyOpid, 3);
  // The one-shot requests above register with dwf true and vanish after one answer; this entry has
  // false and is still there after two messages.
  EXPECT_EQ(entry.tasks.at(3).dwf, false);
  ASSERT_EQ(host->tasks.size(), 3u);
  const int opTypes[] = {TASK_OP_REGISTER_PUSH, TASK_OP_REGISTER_ROOM_PUSH};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(host->tasks[1 + i].opid, 3);
    EXPECT_EQ(task(1 + i), json({{"opType", opTypes[i]},
                               {"uri", IProtoHelper::PQuillmarOpponentOperationNotify},
                               {"data_meta", ProtoHelper::quillmarOpponentOperationNotifyMeta()}}));
  }

  // Every pushed message, whichever way it came, reaches the one callback; the entry stays.
  entry.onAppTaskFinish(3, true, R"({"chickNum":1})");
  entry.onAppTaskFinish(3, true, R"({"chickNum":2})");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].result, R"({"chickNum":2})");
  EXPECT_TRUE(entry.tasks.count(3));
}

TEST_F(ProtoHelperTest, ResetUnregistersBothPushesWithTheLatestRegistrationId) {
  auto ignore = [](bool, const std::optional<std::string>&) {};
  // Two rounds, because the second registration must replace the first id: reset has to use 4 in
  // the second match, not the 2 of the first.
  for (int match = 0; match < 2; ++match) {
    proto.quillmarOpponentOperationNotify(ignore);
    const int64_t pushId = proto.opponentOperationNotifyOpid;
    proto.placeChickenRequest(7, 1, 88, 3, 5, 12, ignore);  // a later id must not leak into reset
    host->tasks.clear();
    proto.reset();

    ASSERT_EQ(host->tasks.size(), 2u);
    EXPECT_EQ(host->tasks[0].opid, pushId);
    EXPECT_EQ(task(0),
              json({{"opType", TASK_OP_UNREGISTER_PUSH}, {"uri", IProtoHelper::PQuillmarOpponentOperationNotify}}));
    EXPECT_EQ(host->tasks[1].opid, pushId);
    EXPECT_EQ(task(1), json({{"opType", TASK_OP_UNREGISTER_ROOM_PUSH},
                                         {"uri", IProtoHelper::PQuillmarOpponentOperationNotify}}));
  }
  // reset leaves the stored id as it was, so it can still be read after the last unregistration.
  EXPECT_EQ(proto.opponentOperationNotifyOpid, 4);  // ids 2 and 3 in the first match, 4 and 5 in the second
}

// A match that ends before the push was registered unregisters under id 0, which names no
// registration of the entry.
TEST_F(ProtoHelperTest, ResetBeforeAnyRegistrationUnregistersUnderIdZero) {
  // This takes id 2, so the zeros below show that reset uses the push's own id and not the last
  // one handed out.
  proto.placeChickenRequest(7, 1, 88, 3, 5, 12, [](bool, const std::optional<std::string>&) {});
  host->tasks.clear();
  proto.reset();
  ASSERT_EQ(host->tasks.size(), 2u);
  EXPECT_EQ(host->tasks[0].opid, 0);
  EXPECT_EQ(host->tasks[1].opid, 0);
}

TEST_F(ProtoHelperTest, DebugLinesWhileTheSwitchIsOn) {
  proto.quillmarScoreRequest(7, 88, {});
  EXPECT_FALSE(world.log().contains("send quillmarScoreRequest"));

  basedefine().is_debug = true;
  proto.quillmarGameStatusRequest(7, 88, [](bool, const std::optional<std::string>&) {});
  proto.quillmarOpponentOperationNotify({});
  EXPECT_TRUE(world.log().contains("send quillmarGameStatusRequest opid=2,reqData={\"appId\":7,\"gameRoomId\":88}"
                                   ",reqMeta=" + ProtoHelper::quillmarGameStatusReqMeta() +
                                   ",resMeta=" + ProtoHelper::quillmarGameStatusResMeta()));
  EXPECT_TRUE(world.log().contains("send quillmarOpponentOperationNotify opid=0,reqMeta=" +
                                   ProtoHelper::quillmarOpponentOperationNotifyMeta()));
}

TEST_F(ProtoHelperTest, WithoutAnEntryACallbackCannotBeRegisteredAndNothingIsSent) {
  // Expects the error text and an untouched host: the registration has to fail before the task is
  // sent, or an answer would come for which no callback exists.
  auto refused = [this](const char* why) {
    try {
      proto.quillmarScoreRequest(7, 88, [](bool, const std::optional<std::string>&) {});
      ADD_FAILURE() << "no error";
    } catch (const std::logic_error& e) {
      EXPECT_STREQ(e.what(), why);
    }
    EXPECT_TRUE(host->tasks.empty());
  };
  commonGlobals().g_callbackhandle = nullptr;
  refused("g_callbackhandle is not set");
  {
    testsupport::ServiceEntry effects;  // an entry with the service registry only
    refused("g_callbackhandle offers no host-task callback registry");
  }
  // Puts the fixture's own entry back, as it stood before the test cleared the pointer.
  commonGlobals().g_callbackhandle = &entry;
}

// The simulated desktop host answers every task at once with an empty text.
class ProtoHelperAnswerTest : public ::testing::Test {
 protected:
  // No recording host is installed here, so the helper's bridge ends up with the simulated one and
  // callbacks run inside the call that sends.
  testsupport::World world;
  testsupport::FakeCallbackHandle entry;
  ProtoHelper proto;
};

TEST_F(ProtoHelperAnswerTest, AnAnswerTheCallbackCannotReadIsLoggedAndDropped) {
  int reached = 0;
  // Reads the way a match controller would: decode, then take what it needs.
  auto reader = [&reached](bool, const std::optional<std::string>& result) {
    ++reached;
    const json answer = json::parse(result.value());
    (void)answer.at("resCode").get<int>();
  };
  // The empty text makes json::parse throw inside the callback; the helper catches that, logs it
  // under the request's name and returns normally.
  EXPECT_NO_THROW(proto.placeChickenRequest(7, 1, 88, 3, 5, 12, reader));
  EXPECT_EQ(reached, 1);
  EXPECT_TRUE(world.log().contains("placeChickenRequest answer dropped: "));

  // A pushed message without the key the callback reads, or with a value of the wrong kind.
  proto.quillmarOpponentOperationNotify(reader);
  const int64_t pushId = proto.opponentOperationNotifyOpid;
  // Three ways to fail: at() finds no resCode, get<int>() meets a string, and value() finds no
  // text at all.
  EXPECT_NO_THROW(entry.onAppTaskFinish(pushId, true, R"({"chickNum":3})"));
  EXPECT_NO_THROW(entry.onAppTaskFinish(pushId, true, R"({"resCode":"x"})"));
  EXPECT_NO_THROW(entry.onAppTaskFinish(pushId, false, std::nullopt));
  // The simulated host answered both registrations (push and room push) with an empty text too.
  EXPECT_EQ(reached, 6);
  // Five for the push: two from the simulated answers and three from the messages above. The place
  // request's own line brings the total to six.
  EXPECT_EQ(world.log().find("quillmarOpponentOperationNotify answer dropped: ").size(), 5u);
  EXPECT_TRUE(world.log().contains("quillmarOpponentOperationNotify answer dropped: no result text"));
  for (const auto& line : world.log().find("answer dropped")) EXPECT_EQ(line.level, platform::LogLevel::Error);

  // The lasting entry survives, and a readable push still goes through.
  EXPECT_NO_THROW(entry.onAppTaskFinish(pushId, true, R"({"resCode":0})"));
  EXPECT_EQ(reached, 7);
  EXPECT_EQ(world.log().find("answer dropped").size(), 6u);
}

TEST_F(ProtoHelperAnswerTest, ProgrammingErrorsInACallbackAreNotSwallowed) {
  // json's exceptions and bad_optional_access don't derive from logic_error, so the helper can
  // drop the unreadable answers above and still let this one through to the sender.
  auto broken = [](bool, const std::optional<std::string>&) { throw std::logic_error("broken"); };
  EXPECT_THROW(proto.quillmarScoreRequest(7, 88, broken), std::logic_error);
}

}  // namespace
