#include "platform/engine/png_image.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

#include <png.h>

namespace platform {

namespace {

// Deflate writes at best 258 bytes with 2 bits: no stream inflates to more than 1032 times its size.
constexpr std::uint64_t kMaxInflateRatio = 1032;

// What the chunks of a file say before anything is decoded.
struct ChunkScan {
  int bitDepth = 0;
  int colorType = -1;
  std::uint64_t idatBytes = 0;  // image data actually present, a cut last chunk counted as far as it goes
  // A chunk before the image data that runs past the end of the file: the decoder sets aside the
  // length such a chunk claims (up to 2 GiB) before it finds the file short.
  std::string cutType;
  std::uint64_t cutLength = 0;
  std::uint64_t cutPresent = 0;
};

std::uint32_t bigEndian32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

// The chunk type for an error text: its letters, anything else as "?".
std::string typeName(const std::uint8_t* type) {
  std::string name;
  for (int i = 0; i < 4; ++i) {
    const char c = static_cast<char>(type[i]);
    name += (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? c : '?';
  }
  return name;
}

ChunkScan scanChunks(const std::vector<std::uint8_t>& bytes) {
  ChunkScan scan;
  bool sawIdat = false;
  std::size_t at = 8;  // past the signature
  while (at <= bytes.size() && bytes.size() - at >= 8) {
    const std::uint64_t length = bigEndian32(&bytes[at]);
    const std::uint8_t* type = &bytes[at + 4];
    const std::size_t data = at + 8;
    const std::uint64_t present = std::min<std::uint64_t>(length, bytes.size() - data);
    if (std::memcmp(type, "IHDR", 4) == 0 && present >= 13) {
      scan.bitDepth = bytes[data + 8];
      scan.colorType = bytes[data + 9];
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      scan.idatBytes += present;
      sawIdat = true;
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      break;
    }
    if (length + 4 > bytes.size() - data) {  // the chunk and its check run past the end
      if (!sawIdat) {
        scan.cutType = typeName(type);
        scan.cutLength = length;
        scan.cutPresent = present;
      }
      break;
    }
    at = data + static_cast<std::size_t>(length) + 4;
  }
  return scan;
}

int channels(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_GRAY: return 1;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_PALETTE: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 0;
  }
}

// The fewest bytes the inflated image data can hold: every pixel's bits and one filter byte a row
// (an interlaced image has at least as many of either).
std::uint64_t leastInflatedBytes(std::uint64_t width, std::uint64_t height, const ChunkScan& scan) {
  const std::uint64_t bits = width * height * static_cast<std::uint64_t>(scan.bitDepth * channels(scan.colorType));
  return height + (bits + 7) / 8;
}

class Held {
 public:
  explicit Held(PngReadCost* cost) : cost_(cost) {
    if (cost_) cost_->peakBytes = 0;
  }
  void add(std::size_t bytes) {
    now_ += bytes;
    if (cost_ && now_ > cost_->peakBytes) cost_->peakBytes = now_;
  }

 private:
  PngReadCost* cost_;
  std::size_t now_ = 0;
};

}  // namespace

std::optional<std::vector<std::uint8_t>> readFileBytes(const std::filesystem::path& file, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<std::vector<std::uint8_t>> {
    if (error) *error = why;
    return std::nullopt;
  };
  // The whole file at once: what is checked later is what is decoded, even while the host rewrites it.
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail(std::strerror(errno));
  // A folder opens too, and its end lies wherever the file system puts it (ext4: 2^63 - 1).
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return fail("not a regular file");
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (!in || size < 0) return fail("cannot read the file");
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), size);
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

std::optional<RgbaImage> readPng(const std::filesystem::path& file, std::string* error, PngReadCost* cost) {
  std::optional<std::vector<std::uint8_t>> bytes = readFileBytes(file, error);
  if (!bytes) {
    if (cost) cost->peakBytes = 0;
    return std::nullopt;
  }
  return readPngBytes(*bytes, error, cost);
}

std::optional<RgbaImage> readPngBytes(const std::vector<std::uint8_t>& bytes, std::string* error, PngReadCost* cost) {
  Held held(cost);
  held.add(bytes.capacity());
  auto fail = [&](const std::string& why) -> std::optional<RgbaImage> {
    if (error) *error = why;
    return std::nullopt;
  };

  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  auto libpngFailure = [&]() {
    std::string why = img.message;
    png_image_free(&img);
    return fail(why);
  };
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  const ChunkScan scan = scanChunks(bytes);
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), kSignature, 8) == 0 && !scan.cutType.empty())
    return fail("chunk " + scan.cutType + " of " + std::to_string(scan.cutLength) + " bytes is cut off after " +
                std::to_string(scan.cutPresent));
  if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) return libpngFailure();
  if (img.width > static_cast<png_uint_32>(kMaxImageSide) || img.height > static_cast<png_uint_32>(kMaxImageSide)) {
    png_image_free(&img);
    return fail("image larger than " + std::to_string(kMaxImageSide) + " pixels a side");
  }
  if (std::int64_t{img.width} * img.height > kMaxImagePixels) {
    png_image_free(&img);
    return fail("image of " + std::to_string(img.width) + " x " + std::to_string(img.height) + " pixels is over " +
                std::to_string(kMaxImagePixels) + " pixels");
  }
  if (leastInflatedBytes(img.width, img.height, scan) > kMaxInflateRatio * scan.idatBytes) {
    png_image_free(&img);
    return fail("image data of " + std::to_string(scan.idatBytes) + " bytes cannot hold " +
                std::to_string(img.width) + " x " + std::to_string(img.height) + " pixels");
  }
  img.format = PNG_FORMAT_RGBA;
  RgbaImage out;
  out.width = static_cast<int>(img.width);
  out.height = static_cast<int>(img.height);
  out.pixels.resize(PNG_IMAGE_SIZE(img));
  held.add(out.pixels.capacity());
  if (!png_image_finish_read(&img, nullptr, out.pixels.data(), 0, nullptr)) return libpngFailure();
  png_image_free(&img);
  return out;
}

bool writePng(const std::filesystem::path& file, const RgbaImage& image, std::string* error) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
    if (error) *error = "image size does not match its pixels";
    return false;
  }
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(image.width);
  img.height = static_cast<png_uint_32>(image.height);
  img.format = PNG_FORMAT_RGBA;
  const bool ok = png_image_write_to_file(&img, file.c_str(), 0, image.pixels.data(), 0, nullptr) != 0;
  if (!ok && error) *error = img.message;
  png_image_free(&img);
  return ok;
}

}  // namespace platform
