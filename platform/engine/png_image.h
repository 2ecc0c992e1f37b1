#pragma once
// PNG files read into and written from 8-bit RGBA pixels, rows top first.
#include <cstddef>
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

// The largest side of an image the engine takes.
inline constexpr int kMaxImageSide = 16384;

// What one read held at most at once: the file's bytes and the decoded pixels (the decoder's own
// working memory is a few rows).
struct PngReadCost {
  std::size_t peakBytes = 0;
};

// Nothing when the file is missing, not a readable PNG or too large; `error` then says why.
// Pixels are allocated only for an image within kMaxImageSide a side whose compressed data present
// in the file could inflate to the rows its header claims, so a header cannot make the reader hold
// more memory than a bounded multiple of the file's size.
std::optional<RgbaImage> readPng(const std::filesystem::path& file, std::string* error = nullptr,
                                 PngReadCost* cost = nullptr);
// The same from a file's bytes already read.
std::optional<RgbaImage> readPngBytes(const std::vector<std::uint8_t>& bytes, std::string* error = nullptr,
                                      PngReadCost* cost = nullptr);
// False when the image is malformed or the file cannot be written.
bool writePng(const std::filesystem::path& file, const RgbaImage& image, std::string* error = nullptr);

}  // namespace platform
