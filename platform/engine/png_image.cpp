#include "platform/engine/png_image.h"

#include <cstring>
#include <string>

#include <png.h>

namespace platform {

std::optional<RgbaImage> readPng(const std::filesystem::path& file, std::string* error) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, file.c_str())) {
    if (error) *error = img.message;
    png_image_free(&img);
    return std::nullopt;
  }
  if (img.width > static_cast<png_uint_32>(kMaxImageSide) || img.height > static_cast<png_uint_32>(kMaxImageSide)) {
    if (error) *error = "image larger than " + std::to_string(kMaxImageSide) + " pixels a side";
    png_image_free(&img);
    return std::nullopt;
  }
  img.format = PNG_FORMAT_RGBA;
  RgbaImage out;
  out.width = static_cast<int>(img.width);
  out.height = static_cast<int>(img.height);
  out.pixels.resize(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, out.pixels.data(), 0, nullptr)) {
    if (error) *error = img.message;
    png_image_free(&img);
    return std::nullopt;
  }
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
