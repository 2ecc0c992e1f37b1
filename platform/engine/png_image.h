#pragma once
// PNG files read into and written from 8-bit RGBA pixels, rows top first.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4
};

// The largest side of an image the engine takes; a larger one is refused before its pixels are
// allocated, so a hostile header cannot exhaust memory.
inline constexpr int kMaxImageSide = 16384;

// Nothing when the file is missing, not a readable PNG or too large; `error` then says why.
std::optional<RgbaImage> readPng(const std::filesystem::path& file, std::string* error = nullptr);
// False when the image is malformed or the file cannot be written.
bool writePng(const std::filesystem::path& file, const RgbaImage& image, std::string* error = nullptr);

}  // namespace platform
