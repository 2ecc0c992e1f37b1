#pragma once
// Splits one fuzzer input into the pieces a harness needs. Every read is bounded by what is left:
// asking for more than remains gives what remains, a number from an empty input gives the lowest
// value, so any byte string is a valid input and the same bytes always mean the same thing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzsupport {

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  explicit Input(std::string_view text)
      : data_(reinterpret_cast<const std::uint8_t*>(text.data())), size_(text.size()) {}

  std::size_t remaining() const { return size_ - pos_; }
  bool empty() const { return pos_ >= size_; }

  std::uint8_t byte() { return empty() ? 0 : data_[pos_++]; }
  bool flag() { return byte() & 1; }

  // A whole number in [lo, hi] from as few bytes as the range needs.
  std::int64_t integer(std::int64_t lo, std::int64_t hi) {
    if (hi <= lo) return lo;
    const std::uint64_t span = static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo);
    std::uint64_t v = 0;
    for (std::uint64_t seen = 0; seen < span && !empty(); seen = (seen << 8) | 0xff) v = (v << 8) | byte();
    if (span != UINT64_MAX) v %= span + 1;
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(lo) + v);
  }

  // Any double, raw: infinities, NaN and denormals included.
  double real() {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = (bits << 8) | byte();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }

  std::string bytes(std::size_t n) {
    n = std::min(n, remaining());
    std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return s;
  }

  // Up to the next `sep` (taken, not returned), or the rest.
  std::string until(char sep) {
    const std::uint8_t* start = data_ + pos_;
    const void* hit = std::memchr(start, static_cast<unsigned char>(sep), remaining());
    const std::size_t n = hit ? static_cast<const std::uint8_t*>(hit) - start : remaining();
    std::string s(reinterpret_cast<const char*>(start), n);
    pos_ += n + (hit ? 1 : 0);
    return s;
  }

  std::string rest() { return bytes(remaining()); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// The input cut at every line that is exactly `marker` (for example "----"): one piece per part,
// in order, at most `maxParts` (the last holds the rest).
inline std::vector<std::string> splitParts(std::string_view text, std::string_view marker, std::size_t maxParts) {
  std::vector<std::string> parts;
  const std::string sep = "\n" + std::string(marker) + "\n";
  std::size_t from = 0;
  while (parts.size() + 1 < maxParts) {
    const std::size_t at = text.find(sep, from);
    if (at == std::string_view::npos) break;
    parts.emplace_back(text.substr(from, at - from));
    from = at + sep.size();
  }
  parts.emplace_back(text.substr(from));
  return parts;
}

// A frame time: mostly an ordinary one (0 to 0.1 s), sometimes one no clock should give.
inline double frameSpan(Input& in) {
  const std::uint8_t b = in.byte();
  switch (b) {
    case 250: return 0.0;
    case 251: return -1.0 / 30;
    case 252: return std::numeric_limits<double>::quiet_NaN();
    case 253: return std::numeric_limits<double>::infinity();
    case 254: return 1e300;
    case 255: return 5.0;
    default: return b / 250.0 * 0.1;
  }
}

}  // namespace fuzzsupport
