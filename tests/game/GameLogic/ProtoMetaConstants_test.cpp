/*
 * Checks constants of the protocol code: message ids, field names and type names. The ids are held
 * against a formula, the type names against a set generated from their naming scheme, and the
 * field names by their count and by samples. hasInnerMeta is then run over the whole type list to
 * count the types it accepts.
 */
#include "game/GameLogic/ProtoMetaConstants.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "game/GameLogic/IProtoHelper.h"

namespace {

using Key = ProtoMetalConstants::AgreementKey;
using Type = ProtoMetalConstants::DataType;

// An id has n in its high byte and 170 (0xAA) in its low one: 151 * 256 + 170 = 38826 = 0x97AA.
// The array must stay in the order of n, because ids[n - 150] pairs them by position.
TEST(IProtoHelper, IdsAreN256Plus170From150To157) {
  const int ids[] = {IProtoHelper::PQuillmarStartNotify,          IProtoHelper::PQuillmarOpponentOperationNotify,
                     IProtoHelper::PCS_AddChickenReq,             IProtoHelper::PCS_AddChickenRes,
                     IProtoHelper::PCS_PullQuillmarScoreReq,      IProtoHelper::PCS_PullQuillmarScoreRes,
                     IProtoHelper::PCS_PullQuillmarGameStatusReq, IProtoHelper::PCS_PullQuillmarGameStatusRes};
  for (int n = 150; n <= 157; ++n) EXPECT_EQ(ids[n - 150], n * 256 + 170) << n;
  EXPECT_EQ(IProtoHelper::PQuillmarOpponentOperationNotify, 0x97AA);
  EXPECT_EQ(IProtoHelper::PCS_PullQuillmarGameStatusRes, 40362);
}

TEST(ProtoMetalConstants, KeywordsAndFieldKeys) {
  EXPECT_EQ(ProtoMetalConstants::SORTED_KEYS, "__sorted_keys__");
  EXPECT_EQ(ProtoMetalConstants::INNER_DATA_KEY_PRE, "__inner_meta__");
  // A set counts a repeated spelling once, so 32 is the number of distinct keys.
  const std::set<std::string_view> keys(Key::all.begin(), Key::all.end());
  EXPECT_EQ(keys.size(), 32u);
  // The irregular spellings are the wire's own.
  EXPECT_EQ(Key::UPDATE_TIMES_STAMP, "updateTimestamp");
  EXPECT_EQ(Key::REP_CHICK_TYPE, "replenishChickType");
  EXPECT_EQ(Key::REP_CHICK_NUM, "replenishChickNum");
  EXPECT_EQ(Key::CHICK_TYPE, "chickType");
  EXPECT_EQ(Key::CHICKEN_TYPE, "chickenType");
  EXPECT_EQ(Key::MY_NEXT_CHICK_TYPE, "myNextChickType");
  EXPECT_EQ(Key::MS_TIME_STAMP, "msTimeStamp");
}

TEST(ProtoMetalConstants, TypeNamesFollowTheScheme) {
  const std::string scalars[] = {"uint8", "uint16", "uint32", "uint64", "float", "string", "data"};
  const std::string listed[] = {"uint8", "uint16", "uint32", "uint64", "string", "float", "data"};
  const std::string mapKeys[] = {"uint8", "uint16", "uint32", "uint64", "string"};
  const std::string mapValues[] = {"uint8", "uint16", "uint32", "uint64", "string", "float", "data"};
  std::set<std::string> expected(std::begin(scalars), std::end(scalars));
  for (const auto& s : listed) expected.insert("list_" + s);
  // Each of the 5 key types pairs with 7 values and with list_data: 7 scalars + 7 lists + 5 * 8
  // maps = 54.
  for (const auto& k : mapKeys) {
    for (const auto& v : mapValues) expected.insert("map_" + k + "_" + v);
    expected.insert("map_" + k + "_list_data");
  }
  ASSERT_EQ(expected.size(), 54u);
  std::set<std::string> actual;
  for (std::string_view t : Type::all) actual.insert(std::string(t));
  EXPECT_EQ(actual, expected);

  EXPECT_EQ(Type::TYPE_UINT32, "uint32");
  EXPECT_EQ(Type::TYPE_LIST_UINT32, "list_uint32");
  EXPECT_EQ(Type::TYPE_MAP_UINT32_LIST_DATA, "map_uint32_list_data");
  EXPECT_EQ(Type::TYPE_MAP_STRING_DATA, "map_string_data");
  EXPECT_EQ(Type::TYPE_MAP_UINT64_FLOAT, "map_uint64_float");
}

TEST(ProtoMetalConstants, InnerMetaOnlyForObjectElements) {
  int withInner = 0;
  // The count covers the whole list, where the samples below name only six types.
  for (std::string_view t : Type::all) withInner += Type::hasInnerMeta(t) ? 1 : 0;
  // data, list_data, five map_*_data and five map_*_list_data
  EXPECT_EQ(withInner, 12);
  EXPECT_TRUE(Type::hasInnerMeta(Type::TYPE_DATA));
  EXPECT_TRUE(Type::hasInnerMeta(Type::TYPE_LIST_DATA));
  EXPECT_TRUE(Type::hasInnerMeta(Type::TYPE_MAP_UINT32_LIST_DATA));
  EXPECT_TRUE(Type::hasInnerMeta(Type::TYPE_MAP_STRING_DATA));
  EXPECT_FALSE(Type::hasInnerMeta(Type::TYPE_LIST_UINT32));
  EXPECT_FALSE(Type::hasInnerMeta(Type::TYPE_MAP_UINT8_STRING));
}

}  // namespace
