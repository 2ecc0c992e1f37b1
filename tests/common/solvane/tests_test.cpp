#include "common/solvane/tests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/solvane/decorators/Repeater.h"
#include "tests/support/world.h"

namespace {

TEST(SolvaneSelfTest, LoadsAndTicksItsSampleTreeOnceBeforeInit) {
  testsupport::World w;
  slv::SelfTest out = slv::selfTest();
  ASSERT_TRUE(out.tree && out.blackboard);
  auto* root = dynamic_cast<slv::Repeater*>(out.tree->root);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->id, slv::Id(std::string("b1f3c9d2-0a41-4e8e-9d5c-7f21a6c0e001")));
  EXPECT_EQ(out.tree->title, "A behavior tree");
  EXPECT_EQ(out.tree->nodeCount(), 4u);
  // The sequence fails on its Failer each time: five completions in the one tick.
  const double* i = out.tree->nodestage.getAs<double>("i", out.tree->id, root->id);
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(*i, 5);
  EXPECT_TRUE(out.blackboard->baseMemory().empty());
  EXPECT_TRUE(w.log().contains("category: action"));
  EXPECT_TRUE(w.log().contains("name: RepeatUntilSuccess"));
  EXPECT_TRUE(w.log().contains("title: The behavior tree"));
  for (const char* name : {"Error", "Failer", "Runner", "Succeeder", "Wait", "MemPriority", "MemSequence", "Priority",
                           "Sequence", "Inverter", "MaxTime", "Repeater", "RepeatUntilFailure", "RepeatUntilSuccess"})
    EXPECT_TRUE(std::ranges::any_of(w.log().lines(), [&](const platform::LogLine& l) {
      return l.text.ends_with(std::string("name: ") + name);
    })) << name;
}

}  // namespace
