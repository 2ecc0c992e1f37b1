/*
 * Checks that Queue hands elements out in order, and pins the stored positions behind that: where
 * they start, what stays after a take, and what clear() resets.
 */
#include "common/base/queue.h"

#include <gtest/gtest.h>

#include "common/base/utils.h"
#include "tests/support/world.h"

namespace {

TEST(Queue, FirstInFirstOutAndPositionsRestartWhenEmpty) {
  testsupport::World world;
  basedefine().is_debug = true;
  Queue<std::string> q;
  EXPECT_EQ(q.head, -1);
  q.enQueue("a");
  q.enQueue("b");
  EXPECT_EQ(q.size(), 2u);
  EXPECT_EQ(q.printElement([](const std::string& s) { return s; }), "{a,b}");
  EXPECT_EQ(q.deQueue(), "a");
  EXPECT_EQ(q.deQueue(), "b");
  EXPECT_TRUE(q.isEmpty());
  EXPECT_EQ(q.deQueue(), std::nullopt);
  EXPECT_TRUE(world.log().contains("Error: The Queue is empty."));
  EXPECT_EQ(q.queue.size(), 2u);  // taken elements stay stored
  q.enQueue("c");
  // Numbering starts at 1 again after draining, so "c" overwrites the taken "a", while the taken
  // "b" is still stored at 2.
  EXPECT_EQ(q.head, 1);
  EXPECT_EQ(q.rear, 1);
  EXPECT_EQ(q.queue.at(1), "c");
  EXPECT_EQ(q.queue.at(2), "b");
}

TEST(Queue, ClearEmptiesTheStorage) {
  testsupport::World world;
  Queue<int> q;
  for (int i = 0; i < 5; ++i) q.enQueue(i);
  // Taking one of the five first means clear() has to drop a taken element as well as four waiting
  // ones.
  q.deQueue();
  q.clear();
  EXPECT_TRUE(q.isEmpty());
  EXPECT_EQ(q.size(), 0u);
  EXPECT_TRUE(q.queue.empty());
  EXPECT_EQ(q.rear, -1);
  EXPECT_EQ(q.printElement([](int i) { return std::to_string(i); }), "{}");
}

}  // namespace
