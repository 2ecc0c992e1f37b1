#include "platform/engine/service_value.h"

#include <gtest/gtest.h>

namespace {

// Records are equal only when both the field names and their values match, in order.
TEST(ServiceRecord, EqualOnlyWithTheSameNamesAndValues) {
  const platform::ServiceRecord base{{"id", 7.0}, {"name", "a"}};
  EXPECT_EQ(base, (platform::ServiceRecord{{"id", 7.0}, {"name", "a"}}));
  EXPECT_NE(base, (platform::ServiceRecord{{"id", 8.0}, {"name", "a"}}));
  EXPECT_NE(base, (platform::ServiceRecord{{"key", 7.0}, {"name", "a"}}));
  EXPECT_NE(base, (platform::ServiceRecord{{"name", "a"}, {"id", 7.0}}));
}

}  // namespace
