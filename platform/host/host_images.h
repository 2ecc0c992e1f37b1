#pragma once
// The pictures the scriptable host makes for text and image tasks, as 8-bit RGBA.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/engine/glyph_set.h"
#include "platform/engine/png_image.h"

namespace platform::host {

struct TextPicture {
  std::string str;       // UTF-8
  int width = 0;         // the picture is exactly this wide; no glyph goes beyond it
  int fontSize = 0;      // pixels, 1 to 254
  int alignment = 1;     // 1 left, 2 centre, 3 right
  bool singleLine = true;  // one line cut to the width; otherwise wrapped at blanks and at "\n"
  std::array<std::uint8_t, 4> color{255, 255, 255, 255};
};

// The text laid out with the font's glyph set on a clear background: lines of one height, the
// picture as high as its lines. Nothing, with `error`, for a width or size out of range.
std::optional<RgbaImage> renderTextPicture(GlyphSet& font, const TextPicture& text, std::string* error = nullptr);

// The middle square of `source` scaled to size x size, its corners cut round with `radius` pixels
// (at most half the size; 0 keeps them square) and smoothed at the edge.
std::optional<RgbaImage> roundedSquare(const RgbaImage& source, int size, double radius,
                                       std::string* error = nullptr);

// The largest picture side the host makes.
inline constexpr int kMaxPictureSide = 4096;

}  // namespace platform::host
