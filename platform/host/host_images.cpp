/*
 * Draws text into an RGBA picture of a given width, and cuts an image down to a scaled square with
 * rounded corners. For text, wrap breaks the string into lines by measuring candidates with
 * layLine; a second layLine pass keeps the layouts for drawing, one line height is worked out for
 * the whole picture, and glyph coverage is then copied from the glyph textures. Both entry points
 * check their sizes before they allocate pixels, and on failure return nothing and fill `error` if
 * the caller passed one.
 */
#include "platform/host/host_images.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform::host {

namespace {

struct Line {
  // Absent for an empty string and when the glyph set could not lay the string out; the extents
  // then stay 0, so such a line measures as width 0.
  std::optional<GlyphText> text;
  std::vector<float> lefts;  // each glyph's left edge from the pen's start
  float minX = 0, maxX = 0;  // ink and advance extent
  float width() const { return maxX - minX; }
};

// Each offset.x counts from the right edge of the glyph before it, the first from the pen's start:
// offsets 1 and 2 with widths 10 and 8 give lefts 1 and 13 and a right edge of 21.
Line layLine(GlyphSet& font, const std::string& utf8, int size) {
  Line line;
  if (utf8.empty()) return line;
  line.text = font.layout(font.insertString(utf8), {static_cast<float>(size), 0.0f}, false, false);
  if (!line.text) return line;
  float right = 0;
  // Starting at the advance means the extent is never narrower than it, even where the last glyph
  // ends earlier.
  line.maxX = line.text->advance;
  for (size_t i = 0; i < line.text->glyphs.size(); ++i) {
    const Glyph& g = line.text->glyphs[i];
    const float left = (i == 0 ? 0.0f : right) + g.offset.x;
    right = left + g.size.x;
    line.lefts.push_back(left);
    line.minX = std::min(line.minX, left);
    line.maxX = std::max(line.maxX, right);
  }
  return line;
}

// Byte offsets of the code point starts, and the end.
std::vector<size_t> codePoints(const std::string& s) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) starts.push_back(i);
  // The closing entry makes starts[n] the byte length of the first n code points, so a cut there
  // never splits a sequence: "aé" gives 0, 1, 3.
  starts.push_back(s.size());
  return starts;
}

// The longest head of `s` (at least one code point) that fits `width`.
size_t fittingHead(GlyphSet& font, const std::string& s, int size, int width) {
  const auto starts = codePoints(s);
  // One code point is the floor even when it is too wide, so a caller that strips heads always
  // makes progress; one that needs a true fit must measure again.
  size_t best = starts.size() > 1 ? starts[1] : s.size();
  size_t lo = 1, hi = starts.size() - 1;  // code point counts
  while (lo <= hi) {
    const size_t mid = (lo + hi) / 2;
    // The binary search relies on the width not shrinking as code points are added.
    if (layLine(font, s.substr(0, starts[mid]), size).width() <= width) {
      best = starts[mid];
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return best;
}

std::vector<std::string> splitOn(const std::string& s, char c) {
  // An empty string yields one empty piece and neighbouring separators yield empty ones; wrap
  // needs this to keep blank lines and runs of blanks.
  std::vector<std::string> out(1);
  for (char ch : s) {
    if (ch == c) out.emplace_back();
    else out.back().push_back(ch);
  }
  return out;
}

std::vector<std::string> wrap(GlyphSet& font, const TextPicture& t) {
  std::vector<std::string> lines;
  // A string the glyph set cannot lay out has width 0 and passes here; renderTextPicture refuses
  // it when it lays out the finished lines.
  auto fits = [&](const std::string& s) { return layLine(font, s, t.fontSize).width() <= t.width; };
  if (t.singleLine) {
    std::string one = t.str;
    std::replace(one.begin(), one.end(), '\n', ' ');
    std::replace(one.begin(), one.end(), '\r', ' ');
    if (!fits(one)) {
      one.resize(fittingHead(font, one, t.fontSize, t.width));
      if (!fits(one)) one.clear();  // not even one glyph fits
    }
    lines.push_back(one);
    return lines;
  }
  std::string text = t.str;
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  for (const std::string& paragraph : splitOn(text, '\n')) {
    std::string current;
    // Tells "no word yet" from "an empty line so far". For " a" the first word is empty, and
    // without the flag the leading blank would be lost.
    bool started = false;
    for (const std::string& word : splitOn(paragraph, ' ')) {
      const std::string candidate = started ? current + " " + word : word;
      if (fits(candidate)) {
        current = candidate;
        started = true;
        continue;
      }
      // The blank at the break goes to neither line.
      if (started) lines.push_back(current);
      current = word;
      started = true;
      // A word wider than the picture is broken where it reaches the edge.
      while (!fits(current)) {
        const size_t head = fittingHead(font, current, t.fontSize, t.width);
        // A single code point wider than the picture stays whole and is cut when drawn. Without
        // this exit an empty remainder would be left as the current line.
        if (head >= current.size()) break;
        lines.push_back(current.substr(0, head));
        current = current.substr(head);
      }
    }
    lines.push_back(current);
  }
  return lines;
}

}  // namespace

std::optional<RgbaImage> renderTextPicture(GlyphSet& font, const TextPicture& t, std::string* error) {
  if (t.width < 1 || t.width > kMaxPictureSide) {
    if (error) *error = "width out of range: " + std::to_string(t.width);
    return std::nullopt;
  }
  if (t.fontSize < 1 || t.fontSize > 254) {
    if (error) *error = "font size out of range: " + std::to_string(t.fontSize);
    return std::nullopt;
  }
  std::vector<Line> lines;
  for (const std::string& s : wrap(font, t)) {
    Line line = layLine(font, s, t.fontSize);
    if (!s.empty() && !line.text) {
      if (error) *error = "the text does not fit the glyph set";
      return std::nullopt;
    }
    lines.push_back(std::move(line));
  }

  // Taller or deeper glyphs on any line raise these for all lines, so the spacing is even. At font
  // size 20 with no larger glyph a line is 16 + 4 + 3 = 23 high, and three lines make 69.
  int ascent = static_cast<int>(std::ceil(t.fontSize * 0.8));
  int descent = static_cast<int>(std::ceil(t.fontSize * 0.2));
  for (const Line& line : lines) {
    if (!line.text) continue;
    for (const Glyph& g : line.text->glyphs) {
      if (g.blank) continue;
      ascent = std::max(ascent, static_cast<int>(std::ceil(g.offset.y)));
      descent = std::max(descent, static_cast<int>(std::ceil(g.size.y - g.offset.y)));
    }
  }
  const int gap = static_cast<int>(std::lround(t.fontSize * 0.15));
  const int lineHeight = ascent + descent + gap;
  // Multiplied in 64 bits so that a very long text meets the limit below instead of overflowing an
  // int.
  const long long height = static_cast<long long>(lineHeight) * static_cast<long long>(lines.size());
  if (height > kMaxPictureSide) {
    if (error) *error = "text too long for a picture of width " + std::to_string(t.width);
    return std::nullopt;
  }

  RgbaImage out;
  out.width = t.width;
  out.height = std::max(1, static_cast<int>(height));
  out.pixels.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
  const float alpha = t.color[3] / 255.0f;
  for (size_t l = 0; l < lines.size(); ++l) {
    const Line& line = lines[l];
    if (!line.text) continue;
    // Subtracting minX moves a glyph that reaches left of the pen back into the picture. With minX
    // -2, maxX 50 and a picture width of 100, x0 is 2, 26 or 50 for left, centre and right.
    float x0 = -line.minX;
    if (t.alignment == 2) x0 = (t.width - line.width()) / 2.0f - line.minX;
    if (t.alignment == 3) x0 = t.width - line.maxX;
    const int baseline = static_cast<int>(l) * lineHeight + ascent;
    const GlyphTexture& page = *line.text->texture;
    for (size_t i = 0; i < line.text->glyphs.size(); ++i) {
      const Glyph& g = line.text->glyphs[i];
      if (g.blank) continue;
      const int gx = static_cast<int>(std::lround(x0 + line.lefts[i]));
      // offset.y is the height of the glyph's top above the baseline, while rows count downwards.
      const int gy = baseline - static_cast<int>(std::lround(g.offset.y));
      const int tx = static_cast<int>(std::lround(g.texrect.x * page.width()));
      const int ty = static_cast<int>(std::lround(g.texrect.y * page.height()));
      const int gw = static_cast<int>(std::lround(g.size.x)), gh = static_cast<int>(std::lround(g.size.y));
      for (int y = 0; y < gh; ++y) {
        const int py = gy + y;
        if (py < 0 || py >= out.height) continue;
        for (int x = 0; x < gw; ++x) {
          const int px = gx + x;
          if (px < 0 || px >= out.width) continue;  // cut at the picture's edge
          const float a = page.at(tx + x, ty + y) / 255.0f * alpha;
          if (a <= 0) continue;
          std::uint8_t* p = &out.pixels[(static_cast<size_t>(py) * out.width + px) * 4];
          // Glyph boxes can overlap. One colour serves the whole picture, so only alpha is
          // blended: 0.5 over 0.5 gives 0.75, stored as 191.
          const float below = p[3] / 255.0f;
          p[0] = t.color[0];
          p[1] = t.color[1];
          p[2] = t.color[2];
          p[3] = static_cast<std::uint8_t>(std::lround((a + below * (1 - a)) * 255));
        }
      }
    }
  }
  return out;
}

std::optional<RgbaImage> roundedSquare(const RgbaImage& source, int size, double radius, std::string* error) {
  if (size < 1 || size > kMaxPictureSide) {
    if (error) *error = "size out of range: " + std::to_string(size);
    return std::nullopt;
  }
  if (source.width < 1 || source.height < 1 ||
      source.pixels.size() != static_cast<size_t>(source.width) * source.height * 4) {
    if (error) *error = "the source picture is empty";
    return std::nullopt;
  }
  const int side = std::min(source.width, source.height);
  const int ox = (source.width - side) / 2, oy = (source.height - side) / 2;
  RgbaImage out;
  out.width = out.height = size;
  out.pixels.assign(static_cast<size_t>(size) * size * 4, 0);
  // A radius that is not finite counts as 0; half the size gives a full circle.
  const double r = std::clamp(std::isfinite(radius) ? radius : 0.0, 0.0, size / 2.0);
  for (int y = 0; y < size; ++y) {
    // Each output pixel averages its own range of source pixels, and the max keeps at least one
    // when enlarging. Side 5 to size 2 takes rows 0-1 and 2-4; side 2 to size 4 takes rows 0, 0,
    // 1, 1.
    const int sy0 = oy + y * side / size, sy1 = std::max(sy0 + 1, oy + (y + 1) * side / size);
    for (int x = 0; x < size; ++x) {
      const int sx0 = ox + x * side / size, sx1 = std::max(sx0 + 1, ox + (x + 1) * side / size);
      // Box average of premultiplied colour, so clear pixels lend no colour.
      double acc[4] = {0, 0, 0, 0};
      for (int sy = sy0; sy < sy1; ++sy)
        for (int sx = sx0; sx < sx1; ++sx) {
          const std::uint8_t* s = &source.pixels[(static_cast<size_t>(sy) * source.width + sx) * 4];
          const double a = s[3] / 255.0;
          for (int c = 0; c < 3; ++c) acc[c] += s[c] * a;
          acc[3] += a;
        }
      const double n = static_cast<double>(sx1 - sx0) * (sy1 - sy0);
      double a = acc[3] / n;
      // Corner coverage from the distance to the corner circle's centre.
      const double cx = x + 0.5, cy = y + 0.5;
      // Both coordinates move only inside a corner, so straight edges keep their alpha. With size
      // 8 and r 4, pixel (1, 1) lies 3.54 from the circle's centre and gets coverage 0.96; pixel
      // (0, 0) at 4.95 gets 0.
      const double kx = cx < r ? r : (cx > size - r ? size - r : cx);
      const double ky = cy < r ? r : (cy > size - r ? size - r : cy);
      if (kx != cx && ky != cy) a *= std::clamp(r - std::hypot(cx - kx, cy - ky) + 0.5, 0.0, 1.0);
      std::uint8_t* p = &out.pixels[(static_cast<size_t>(y) * size + x) * 4];
      // Dividing by the summed alpha undoes the premultiplying; a fully clear box has no sum to
      // divide by and becomes black.
      for (int c = 0; c < 3; ++c)
        p[c] = acc[3] > 0 ? static_cast<std::uint8_t>(std::lround(std::clamp(acc[c] / acc[3], 0.0, 255.0))) : 0;
      p[3] = static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.0, 1.0) * 255));
    }
  }
  return out;
}

}  // namespace platform::host
