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
// The most pixels an image may have (64 MiB of RGBA): a few kilobytes of a highly compressed
// one-colour image can genuinely inflate to any size, so what a file may cost is capped here. Far
// above what is drawn (720 x 1600 backgrounds, 720 x 1280 frames, 4096 x 4096 texture pages).
inline constexpr std::int64_t kMaxImagePixels = std::int64_t{4096} * 4096;

// What one read held at most at once: the file's bytes and the decoded pixels (the decoder's own
// working memory is a few rows and copies of chunks the file holds whole).
struct PngReadCost {
  std::size_t peakBytes = 0;
};

// Nothing when the file is missing, not a regular file, not a readable PNG or too large; `error`
// then says why.
// Pixels are allocated only for an image within kMaxImageSide a side and kMaxImagePixels in all
// whose compressed data present in the file could inflate to the rows its header claims, so a
// header cannot make the reader hold more memory than a bounded multiple of the file's size, and
// no file more than the file and kMaxImagePixels of RGBA. A chunk before the image data that the
// file ends inside is refused before the decoder sees it (the decoder would set aside what the
// chunk claims).
std::optional<RgbaImage> readPng(const std::filesystem::path& file, std::string* error = nullptr,
                                 PngReadCost* cost = nullptr);
// A regular file's bytes, read at once; nothing, with `error` saying why, for anything else (a
// folder opens too, and its end lies wherever the file system puts it).
std::optional<std::vector<std::uint8_t>> readFileBytes(const std::filesystem::path& file, std::string* error = nullptr);
// The same from a file's bytes already read.
std::optional<RgbaImage> readPngBytes(const std::vector<std::uint8_t>& bytes, std::string* error = nullptr,
                                      PngReadCost* cost = nullptr);
// False when the image is malformed or the file cannot be written.
bool writePng(const std::filesystem::path& file, const RgbaImage& image, std::string* error = nullptr);

}  // namespace platform
