/*
 * Each world gets its own folder under the system's temporary directory, which the engine's roots
 * point into until the destructor deletes it. Both writers turn engine paths into real ones
 * through the same function and create missing parent folders first.
 */
#include "tests/support/resources.h"

#include <atomic>
#include <fstream>
#include <stdexcept>

#include <unistd.h>

#include "platform/engine/file_system.h"
#include "platform/engine/png_image.h"

namespace testsupport {

namespace {
std::atomic<int> g_counter{0};
}

ResourceWorld::ResourceWorld() {
  // The process id keeps test processes running side by side apart, and the counter separates
  // worlds within one process.
  base_ = std::filesystem::temp_directory_path() /
          ("qm_res_" + std::to_string(::getpid()) + "_" + std::to_string(g_counter++));
  // Clears what an earlier process with the same id may have left.
  std::filesystem::remove_all(base_);
  for (const char* d : {"docs", "comm", "root"}) std::filesystem::create_directories(base_ / d);
  engine().get<platform::FileSystem>().setRoots({base_ / "docs", base_ / "comm", base_ / "root"}, &log());
}

ResourceWorld::~ResourceWorld() {
  std::error_code ec;
  // The error_code overload reports failure without throwing, which in a destructor would end the
  // program.
  std::filesystem::remove_all(base_, ec);
}

std::filesystem::path ResourceWorld::real(const std::string& enginePath) const {
  const auto colon = enginePath.find(':');
  if (colon == std::string::npos) throw std::invalid_argument("not an engine path: " + enginePath);
  // "comm:a/b.png" becomes comm/a/b.png under base_; the part after the colon must be relative,
  // since an absolute path would replace the base.
  return base_ / enginePath.substr(0, colon) / enginePath.substr(colon + 1);
}

void ResourceWorld::writeFile(const std::string& enginePath, const std::string& contents) {
  const auto file = real(enginePath);
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << contents;
}

void ResourceWorld::writePng(const std::string& enginePath, int width, int height, glm::u8vec4 color) {
  platform::RgbaImage image;
  image.width = width;
  image.height = height;
  // Four bytes a pixel, so 2 by 3 gives 24; the cast comes first to keep the product out of int.
  image.pixels.resize(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
    image.pixels[i] = color.r;
    image.pixels[i + 1] = color.g;
    image.pixels[i + 2] = color.b;
    image.pixels[i + 3] = color.a;
  }
  const auto file = real(enginePath);
  std::filesystem::create_directories(file.parent_path());
  std::string error;
  if (!platform::writePng(file, image, &error)) throw std::runtime_error("cannot write " + file.string() + ": " + error);
}

void ResourceWorld::writeDefaultMaterials() {
  for (const char* m : {"comm:documents/material/sprite_pixel.material", "comm:documents/material/pointrender.material",
                        "comm:documents/material/imageblit.material", "comm:documents/material/font.material"})
    writeFile(m);
}

}  // namespace testsupport
