/*
 * Fills vertex and index streams, reads them back and checks sizes, precision and refusals.
 * Attributes are declared before any data is pushed, and values then go in and come out as
 * four-component vectors whatever the declared width.
 */
#include "platform/engine/streams.h"

#include <gtest/gtest.h>

namespace {

using platform::DataType;

TEST(VertexStream, StoresHalvesAndAppendsPerAttribute) {
  auto s = platform::VertexStream::create();
  s->SetVertexType(0, DataType::Float32, DataType::HalfFloat16, 4);
  s->SetVertexType(1, DataType::Float32, DataType::Float32, 2);
  // Four halves take 8 bytes and two floats take 8, so a vertex is 16 bytes.
  EXPECT_EQ(s->vertexSize(), 4u * 2 + 2u * 4);
  // Each attribute has its own cursor: positions first, then coordinates.
  s->PushVertexData(0, glm::vec4(1.0f / 3.0f, 2, 3, 4));
  s->PushVertexData(0, glm::vec4(5, 6, 7, 8));
  s->PushVertexData(1, glm::vec4(0.25f, 0.5f, 9, 9));
  // The count follows the attribute pushed furthest: two positions against one coordinate.
  ASSERT_EQ(s->vertexCount(), 2u);
  const glm::vec4 p = s->GetVertexData(0, 0);
  // A half keeps about three decimal digits.
  EXPECT_NE(p.x, 1.0f / 3.0f);
  // The nearest half to 1/3 is 1365/4096, about 0.33325, off by less than 0.0001.
  EXPECT_NEAR(p.x, 1.0f / 3.0f, 1e-3);
  // The attribute has two components, so the nines are dropped and read back as zeros.
  EXPECT_EQ(s->GetVertexData(1, 0), glm::vec4(0.25f, 0.5f, 0, 0));
  EXPECT_EQ(s->GetVertexData(1, 1), glm::vec4(0.0f));  // not written yet
  // Past the last attribute or vertex is refused rather than read beyond the data.
  EXPECT_THROW(s->GetVertexData(2, 0), std::out_of_range);
  EXPECT_THROW(s->GetVertexData(0, 2), std::out_of_range);
  // The layout cannot grow once vertices are stored.
  EXPECT_THROW(s->SetVertexType(2, DataType::Float32, DataType::Float32, 1), std::logic_error);
}

TEST(VertexStream, FastChangesAndRefreshIntervalStayInTheStream) {
  auto s = platform::VertexStream::create();
  s->SetVertexType(0, DataType::Float32, DataType::HalfFloat16, 4);
  for (int i = 0; i < 3; ++i) s->PushVertexData(0, glm::vec4(0.0f));
  s->ChangeVertexDataWithAttributeFast(0, 2, glm::vec4(1, 2, 0, 1));
  // Small whole numbers are exact in a half, so equality holds here.
  EXPECT_EQ(s->GetVertexData(0, 2), glm::vec4(1, 2, 0, 1));
  EXPECT_EQ(s->fastChanges(), 1u);
  EXPECT_THROW(s->ChangeVertexDataWithAttributeFast(0, 3, glm::vec4(0.0f)), std::out_of_range);
  EXPECT_THROW(s->ChangeVertexDataWithAttributeFast(1, 0, glm::vec4(0.0f)), std::out_of_range);
  s->SetReflushInterval(0, 1);
  EXPECT_EQ(s->reflushInterval(), std::make_pair(std::size_t{0}, std::size_t{1}));
  // With three vertices the end 3 is refused, so the interval's end is an included index; the next
  // line has its start after its end.
  EXPECT_THROW(s->SetReflushInterval(1, 3), std::out_of_range);
  EXPECT_THROW(s->SetReflushInterval(2, 1), std::out_of_range);
}

TEST(IndexStream, SixteenBitIndicesRefuseWhatTheyCannotHold) {
  auto i16 = platform::IndexStream::create();
  i16->PushIndexData(65535);
  EXPECT_THROW(i16->PushIndexData(65536), std::out_of_range);
  // The refused index leaves nothing behind, not even 65536 cut to 16 bits, which would be 0.
  EXPECT_EQ(i16->indexCount(), 1u);
  auto i32 = platform::IndexStream::create(DataType::UInt32);
  i32->PushIndexData(70000);
  EXPECT_EQ(i32->indices().back(), 70000u);
}

}  // namespace
