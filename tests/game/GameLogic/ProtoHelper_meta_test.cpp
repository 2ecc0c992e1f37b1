/*
 * Pins the meta strings that ProtoHelper's static functions return, character for character. The
 * expected texts stand as literals; those for the chick and player elements are spliced in
 * wherever a response or notify meta nests them. The last test then parses the texts as JSON and
 * checks how their keys fit together. Text comparison is what fixes the key order, since a parsed
 * nlohmann::json object holds its keys sorted and would hide a swap.
 */
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/GameLogic/ProtoHelper.h"

namespace {

// Adjacent raw literals join with nothing between them. The constant is also spliced into the
// chickStats and gameStats metas below, so editing it changes what those tests expect.
const std::string kChickInfo =
    R"({"__sorted_keys__":["owner","placeRank","updateTimestamp","chickenType","direction","speed","headPos","getScore","isFlock"],)"
    R"("owner":"uint32","placeRank":"uint32","updateTimestamp":"uint64","chickenType":"uint32","direction":"uint8",)"
    R"("speed":"uint32","headPos":"uint32","getScore":"uint8","isFlock":"uint8"})";

const std::string kPlayerInfo =
    R"({"__sorted_keys__":["playerId","playerUid","nextChickRank","score","myNextChickType"],)"
    R"("playerId":"uint32","playerUid":"uint32","nextChickRank":"uint32","score":"uint32","myNextChickType":"list_uint32"})";

// The score pull and the game status pull are both compared with this, so a field added to one of
// them needs a text of its own.
const std::string kPullReq =
    R"({"__sorted_keys__":["seqId","appId","gameRoomId"],"seqId":"uint32","appId":"uint32","gameRoomId":"uint64"})";

TEST(ProtoHelperMeta, ElementMetas) {
  EXPECT_EQ(ProtoHelper::getChickenInfoListMeta(), kChickInfo);
  EXPECT_EQ(ProtoHelper::getPlayerInfoListMeta(), kPlayerInfo);
}

TEST(ProtoHelperMeta, RequestMetas) {
  EXPECT_EQ(ProtoHelper::addChickenReqMeta(),
            R"({"__sorted_keys__":["seqId","appId","playerId","gameRoomId","chickType","trackType","chickNum"],)"
            R"("seqId":"uint32","appId":"uint32","playerId":"uint32","gameRoomId":"uint64","chickType":"uint32",)"
            R"("trackType":"uint32","chickNum":"uint32"})");
  EXPECT_EQ(ProtoHelper::quillmarScoreReqMeta(), kPullReq);
  EXPECT_EQ(ProtoHelper::quillmarGameStatusReqMeta(), kPullReq);
}

TEST(ProtoHelperMeta, AddChickenResCarriesChickInfoAfterChickStats) {
  EXPECT_EQ(ProtoHelper::addChickenResMeta(),
            R"({"__sorted_keys__":["seqId","msTimeStamp","playerId","replenishChickType","replenishChickNum",)"
            R"("trackType","resCode","chickStats"],"seqId":"uint32","msTimeStamp":"uint64","playerId":"uint32",)"
            R"("replenishChickType":"uint32","replenishChickNum":"uint32","trackType":"uint32","resCode":"uint32",)"
            R"("chickStats":"list_data","__inner_meta__chickStats":)" +
                kChickInfo + "}");
}

// The nested meta follows its chickStats entry at once, not at the end of the object, so two
// fields still come after the splice and the closing brace sits in the last literal.
TEST(ProtoHelperMeta, OpponentNotifyInnerMetaStandsBeforeNextChickType) {
  EXPECT_EQ(ProtoHelper::quillmarOpponentOperationNotifyMeta(),
            R"({"__sorted_keys__":["seqId","msTimeStamp","opponentId","gameRoomId","chickType","trackType",)"
            R"("chickNum","chickStats","nextChickType","nextChickNum"],"seqId":"uint32","msTimeStamp":"uint64",)"
            R"("opponentId":"uint32","gameRoomId":"uint64","chickType":"uint32","trackType":"uint32",)"
            R"("chickNum":"uint32","chickStats":"list_data","__inner_meta__chickStats":)" +
                kChickInfo + R"(,"nextChickType":"uint32","nextChickNum":"uint32"})");
}

TEST(ProtoHelperMeta, ScoreRes) {
  EXPECT_EQ(ProtoHelper::quillmarScoreResMeta(),
            R"({"__sorted_keys__":["seqId","msTimeStamp","resCode","playerAScore","playerBScore"],)"
            R"("seqId":"uint32","msTimeStamp":"uint64","resCode":"uint32","playerAScore":"uint32","playerBScore":"uint32"})");
}

// A map whose values are lists nests its element's meta the same way as a plain list: gameStats is
// map_uint32_list_data, yet its inner meta is the bare chick text, with no level for the map key.
TEST(ProtoHelperMeta, GameStatusResNestsPlayerInfoAndChickInfo) {
  EXPECT_EQ(ProtoHelper::quillmarGameStatusResMeta(),
            R"({"__sorted_keys__":["seqId","gameRoomId","resCode","playerInfos","gameStats"],)"
            R"("seqId":"uint32","gameRoomId":"uint64","resCode":"uint32",)"
            R"("playerInfos":"list_data","__inner_meta__playerInfos":)" +
                kPlayerInfo + R"(,"gameStats":"map_uint32_list_data","__inner_meta__gameStats":)" + kChickInfo +
                "}");
}

// Every meta is one compact JSON object the host can read, with no blank anywhere.
TEST(ProtoHelperMeta, EveryMetaIsCompactJson) {
  const std::string metas[] = {ProtoHelper::addChickenReqMeta(),
                               ProtoHelper::addChickenResMeta(),
                               ProtoHelper::getChickenInfoListMeta(),
                               ProtoHelper::quillmarScoreReqMeta(),
                               ProtoHelper::quillmarScoreResMeta(),
                               ProtoHelper::quillmarOpponentOperationNotifyMeta(),
                               ProtoHelper::quillmarGameStatusReqMeta(),
                               ProtoHelper::quillmarGameStatusResMeta(),
                               ProtoHelper::getPlayerInfoListMeta()};
  for (const std::string& meta : metas) {
    EXPECT_EQ(meta.find(' '), std::string::npos) << meta;
    const auto parsed = nlohmann::json::parse(meta);
    // An ASSERT, because the lookups by key below work only on an object.
    ASSERT_TRUE(parsed.is_object()) << meta;
    // One type entry per sorted key, plus one inner meta per object-typed field.
    size_t inner = 0;
    for (const auto& key : parsed["__sorted_keys__"]) {
      ASSERT_TRUE(parsed.contains(key.get<std::string>())) << meta;
      inner += parsed.contains("__inner_meta__" + key.get<std::string>()) ? 1 : 0;
    }
    // The total leaves no room for a stray entry: the game status response has 1 + 5 + 2 = 8
    // members, for the key list itself, its five fields and the inner metas of playerInfos and
    // gameStats.
    EXPECT_EQ(parsed.size(), 1 + parsed["__sorted_keys__"].size() + inner) << meta;
  }
}

}  // namespace
