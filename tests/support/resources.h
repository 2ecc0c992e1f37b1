#pragma once
// A World whose engine file system points at a fresh temporary folder (docs/, comm/, root/), with
// helpers to write files and small PNG images there by engine path.
#include <cstdint>
#include <filesystem>
#include <string>

#include <glm/vec4.hpp>

#include "tests/support/world.h"

namespace testsupport {

class ResourceWorld : public World {
 public:
  ResourceWorld();
  ~ResourceWorld();

  const std::filesystem::path& base() const { return base_; }
  // Writes a file at an engine path ("comm:documents/material/x.material"), making its folders.
  void writeFile(const std::string& enginePath, const std::string& contents = "material");
  // A PNG of one colour.
  void writePng(const std::string& enginePath, int width, int height, glm::u8vec4 color);
  // The materials the toolkit names by default: sprite, point, blit, font.
  void writeDefaultMaterials();

 private:
  std::filesystem::path real(const std::string& enginePath) const;
  std::filesystem::path base_;
};

}  // namespace testsupport
