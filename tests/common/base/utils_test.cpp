#include "common/base/utils.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/core/utility.h"
#include "tests/support/world.h"

namespace {

TEST(Hash, TextRecurrenceWrapsAsSigned32Bit) {
  testsupport::World w;
  EXPECT_EQ(hash("abc"), 96354);
  EXPECT_EQ(hash("abcdefg"), -1206291356);
  EXPECT_EQ(hash(""), 0);
  // Numbers hash as their text form.
  EXPECT_EQ(hash(1.5), hash("1.5"));
  EXPECT_EQ(hash(720), hash("720"));
  EXPECT_EQ(hash(true), hash("true"));
  // High bytes count from 0 to 255, not as negative chars.
  EXPECT_EQ(hash("\xff"), 255);
}

TEST(GetRandom, SeedsFollowTheCongruentialStep) {
  struct Case {
    double min, max, seed, value, next;
  };
  const Case cases[] = {
      {0, 10, 0, 0, 1},
      {0, 10, 1, 0, 2046},
      {0, 100, 512, 100, 1047041},
      // A negative seed keeps its sign through the step; its fractional part still lies in [0, 1).
      {0, 10, -1, 10, -2044},
      {0, 100, -600, 83, -178423},
  };
  for (const auto& c : cases) {
    const RandomDraw d = getRandom(c.min, c.max, c.seed);
    EXPECT_EQ(d.value, c.value) << c.seed;
    EXPECT_EQ(d.seed, c.next) << c.seed;
  }
  // 2045 * 1047041 + 1 = 2141198846 wraps to 2141198846 - 2042 * 1048576 = 6654.
  const RandomDraw wrapped = getRandom(0, 100, 1047041);
  EXPECT_EQ(wrapped.seed, 6654);
  EXPECT_EQ(wrapped.value, 1);  // 100 * 0.00634... rounds to 1
  // A chain of draws stays inside the bounds, from a positive or a negative seed.
  for (double seed : {7.0, -7.0, -1048577.5}) {
    for (int i = 0; i < 1000; ++i) {
      const RandomDraw d = getRandom(3, 9, seed);
      EXPECT_GE(d.value, 3) << seed;
      EXPECT_LE(d.value, 9) << seed;
      EXPECT_EQ(d.value, std::floor(d.value));
      seed = d.seed;
    }
  }
}

TEST(Scaling, FollowsTheGlobalScaleAtTheMomentOfTheCall) {
  testsupport::World w;
  EXPECT_EQ(vec3(100, -50, 2), glm::vec3(100, -50, 2));  // scale 1 before any view size
  EXPECT_EQ(gScale(30), 30);
  basedefine().globalscale = 1.5;
  EXPECT_EQ(vec3(100, -50, 2), glm::vec3(150, -75, 3));
  EXPECT_EQ(gScale(30), 45);
}

TEST(BaseDefine, DefaultsAndOneTablePerState) {
  testsupport::World w;
  const BaseDefine& d = basedefine();
  EXPECT_FALSE(d.is_debug);
  EXPECT_EQ(d.designwidth, 720);
  EXPECT_EQ(d.screenwidth, 720);
  EXPECT_EQ(d.screenhight, 1700);
  EXPECT_EQ(d.globalscale, 1);
  EXPECT_EQ(d.spritematerial, "comm:documents/material/sprite_pixel.material");
  EXPECT_EQ(d.spriteaddmaterial, "comm:documents/material/sprite_add.material");
  EXPECT_EQ(d.fontmaterial, "comm:documents/material/font.material");
  basedefine().screenwidth = 360;
  EXPECT_EQ(&basedefine(), &d);
  {
    testsupport::World other;
    EXPECT_EQ(basedefine().screenwidth, 720);
  }
  EXPECT_EQ(basedefine().screenwidth, 360);
}

TEST(PrintTableGated, WritesOnlyWhileDebugIsOn) {
  testsupport::World w;
  auto t = ScriptTable::make();
  t->set("k", 1);
  printTable(t);
  EXPECT_TRUE(w.log().lines().empty());
  basedefine().is_debug = true;
  printTable(t);
  ASSERT_EQ(w.log().lines().size(), 1u);
  EXPECT_EQ(w.log().lines()[0].text.substr(22), "+k [1]");
}

TEST(DeepCopy, CopiesKeysValuesAndTheClassLink) {
  EXPECT_EQ(deepCopy(ScriptValue(3)), ScriptValue(3));
  EXPECT_EQ(deepCopy(ScriptValue("x")), ScriptValue("x"));

  auto cls = ScriptTable::make();
  cls->set("name", "Chick");
  auto keyTable = ScriptTable::make();
  keyTable->set("id", 1);
  auto inner = ScriptTable::make();
  inner->set("w", 10);
  auto obj = ScriptTable::make();
  obj->set("inner", inner);
  obj->set(keyTable, "by table");
  obj->setClassLink(cls);

  const TablePtr copy = deepCopy(obj).asTable();
  ASSERT_NE(copy, obj);
  ASSERT_EQ(copy->size(), 2u);
  const TablePtr innerCopy = copy->get("inner").asTable();
  EXPECT_NE(innerCopy, inner);
  EXPECT_EQ(innerCopy->get("w"), ScriptValue(10));
  // The key table is copied too.
  const ScriptValue copiedKey = copy->entries()[1].first;
  ASSERT_TRUE(copiedKey.isTable());
  EXPECT_NE(copiedKey.asTable(), keyTable);
  EXPECT_EQ(copiedKey.asTable()->get("id"), ScriptValue(1));
  // So is the class link.
  ASSERT_TRUE(copy->classLink());
  EXPECT_NE(copy->classLink(), cls);
  EXPECT_EQ(copy->classLink()->get("name"), ScriptValue("Chick"));
  // Changing the copy leaves the original alone.
  innerCopy->set("w", 99);
  EXPECT_EQ(inner->get("w"), ScriptValue(10));
}

TEST(DeepCopy, CyclesAndSharedTablesKeepTheirShape) {
  auto root = ScriptTable::make();
  auto shared = ScriptTable::make();
  root->set("self", root);
  root->set("a", shared);
  root->set("b", shared);
  const TablePtr copy = deepCopy(root).asTable();
  EXPECT_NE(copy, root);
  EXPECT_EQ(copy->get("self").asTable(), copy);
  EXPECT_EQ(copy->get("a").asTable(), copy->get("b").asTable());
  EXPECT_NE(copy->get("a").asTable(), shared);
  root->clear();
  copy->clear();
}

TEST(LightCopy, SharesValuesAndDropsTheClassLink) {
  EXPECT_EQ(lightCopy(ScriptValue(true)), ScriptValue(true));
  auto inner = ScriptTable::make();
  auto t = ScriptTable::make();
  t->set("inner", inner);
  t->set("n", 2);
  t->setClassLink(ScriptTable::make());
  const TablePtr copy = lightCopy(t).asTable();
  EXPECT_NE(copy, t);
  EXPECT_EQ(copy->get("inner").asTable(), inner);
  EXPECT_EQ(copy->get("n"), ScriptValue(2));
  EXPECT_FALSE(copy->classLink());
}

}  // namespace
