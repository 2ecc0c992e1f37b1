#pragma once
// Reading the committed sample effect package's tree files in tests.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/solvane/core.h"
#include "platform/engine/json_reader.h"
#include "tests/support/source_tree.h"

namespace testsupport {

// The id of the only node of class `name` in a committed tree file of the sample package.
inline slv::Id nodeId(const std::string& tree, const std::string& name) {
  std::string text;
  {
    std::ifstream in(sourcePath("assets/docs/brisvel/sample/" + tree));
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::string error;
  const auto json = platform::jsonreader::read(text, &error);
  EXPECT_TRUE(json) << tree << ": " << error;
  std::vector<std::string> found;
  if (json && json->contains("nodes"))
    for (const auto& [key, entry] : (*json)["nodes"].items())
      if (entry.value("name", "") == name) found.push_back(key);
  EXPECT_EQ(found.size(), 1u) << tree << " " << name;
  return slv::Id(found.empty() ? std::string() : found.front());
}

}  // namespace testsupport
