/*
 * Provides logging, table dumps, text splitting and small number and vector helpers. Log calls go
 * through emit, which adds the time and writes to the current engine's log. Print_Table builds the
 * whole dump as one text, cuts it into lines and logs each separately. split turns its separator
 * pattern into a set of 256 bytes first, so that each character of the text costs one lookup, and
 * tovector reads its components with parseNumber.
 */
#include "common/core/utility.h"

#include <bitset>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <stdexcept>
#include <thread>

#include "common/core/scripttable.h"
#include "platform/engine/script_state.h"
#include "platform/engine/textsplit.h"

namespace {

std::string stamped(std::string_view message) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d  %H:%M:%S  ", &local);
  std::string line(stamp);
  line.append(message);
  return line;
}

void emit(platform::LogLevel level, std::string_view message) {
  platform::currentEngine().log().write(level, stamped(message));
}

// Tables already met, with their paths.
using PathMap = std::map<const ScriptTable*, std::string>;

// Writes one table as a tree and recurses into tables not met yet. A child's first entry continues
// on its parent's line, and indent goes in front of the later ones. For {a = {x = 1, y = 2}, b =
// 3} the lines are "+a+x [1]", "| +y [2]" and "+b [3]".
std::string dumpTable(const ScriptTable& t, const std::string& indent, const std::string& path,
                      PathMap& met) {
  std::string out;
  const auto& entries = t.entries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto& [k, v] = entries[i];
    const std::string key = toText(k);
    if (i > 0) {
      out += '\n';
      out += indent;
    }
    out += '+';
    out += key;
    if (v.isTable()) {
      auto found = met.find(v.asTable().get());
      if (found != met.end()) {
        // A table met before is shown by the path of its first visit, such as " {.a}", or " {.}"
        // for the root.
        out += " {" + found->second + "}";
        continue;
      }
      const std::string childPath = path + "." + key;
      // Recorded before the recursion, so a table that contains itself finds its own path instead
      // of recursing without end.
      met.emplace(v.asTable().get(), childPath);
      const bool last = i + 1 == entries.size();
      // The added indent is as wide as "+" and the key. A bar joins this entry to the next
      // sibling, and a blank replaces it after the last one.
      out += dumpTable(*v.asTable(), indent + (last ? " " : "|") + std::string(key.size(), ' '), childPath,
                       met);
    } else {
      out += " [" + toText(v) + "]";
    }
  }
  return out;
}

// The set of bytes that a character class written as p (its inside) stands for.
using ByteSet = std::bitset<256>;

bool classLetterHas(char letter, unsigned char c) {
  const int ch = c;
  bool r;
  switch (std::tolower(static_cast<unsigned char>(letter))) {
    case 'a': r = std::isalpha(ch); break;
    case 'c': r = std::iscntrl(ch); break;
    case 'd': r = std::isdigit(ch); break;
    case 'g': r = std::isgraph(ch); break;
    case 'l': r = std::islower(ch); break;
    case 'p': r = std::ispunct(ch); break;
    case 's': r = std::isspace(ch); break;
    case 'u': r = std::isupper(ch); break;
    case 'w': r = std::isalnum(ch); break;
    case 'x': r = std::isxdigit(ch); break;
    default: return static_cast<unsigned char>(letter) == c;  // %% and %<punctuation>: the character
  }
  // The switch works on the lower-case letter, so an upper-case one takes the complement here: 'D'
  // holds for every byte that is not a digit. Characters outside the list have already returned
  // and are compared exactly.
  return std::isupper(static_cast<unsigned char>(letter)) ? !r : r;
}

// Reads the pattern from left to right as escapes, ranges or single characters. A "^" counts as
// negation at the very start and is a plain character elsewhere. An empty pattern gives an empty
// set, with which split returns a non-empty text whole.
ByteSet parseClass(std::string_view p) {
  ByteSet set;
  bool negate = false;
  std::size_t i = 0;
  if (!p.empty() && p[0] == '^') {
    negate = true;
    i = 1;
  }
  while (i < p.size()) {
    const unsigned char c = static_cast<unsigned char>(p[i]);
    if (c == '%') {
      if (i + 1 >= p.size()) throw std::invalid_argument("malformed pattern (ends with '%')");
      const char letter = p[i + 1];
      for (int b = 0; b < 256; ++b)
        if (classLetterHas(letter, static_cast<unsigned char>(b))) set.set(b);
      i += 2;
    } else if (i + 2 < p.size() && p[i + 1] == '-') {
      const unsigned char hi = static_cast<unsigned char>(p[i + 2]);
      // b is an int, so the loop also ends when hi is 255; an unsigned char would wrap to 0.
      for (int b = c; b <= hi; ++b) set.set(b);
      i += 3;
    } else {
      set.set(c);
      ++i;
    }
  }
  return negate ? ~set : set;
}

// The script runtime's reading of a text as a number: optional blanks around, a sign, decimal or
// 0x hexadecimal digits; no inf or nan words.
std::optional<double> parseNumber(std::string_view s) {
  auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    // The sign is taken off by hand because std::from_chars accepts no "+", and so that it works
    // for hexadecimal too: "-0x10" gives -16.
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  double value = 0;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    s.remove_prefix(2);
    uint64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    value = static_cast<double>(v);
  } else {
    // Requiring a digit or a point keeps out the "inf" and "nan" that std::from_chars would read,
    // and also a second sign as in "--1".
    if (!(std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '.')) return std::nullopt;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The whole piece must be used up, so "12ab" is refused rather than read as 12; a value out of
    // double's range is refused as well.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  }
  return negative ? -value : value;
}

}  // namespace

void LOG(std::string_view log) { emit(platform::LogLevel::Info, log); }
void LOG(double log) { emit(platform::LogLevel::Info, numberText(log)); }
void WARNING(std::string_view log) { emit(platform::LogLevel::Warning, log); }
void ERROR(std::string_view log) { emit(platform::LogLevel::Error, log); }

std::string numberText(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14g", value);
  return buf;
}

std::vector<std::string> tableDumpLines(const TablePtr& root) {
  std::string text;
  if (root) {
    // The root is entered beforehand so that references back to it are recognised. Its children
    // start from an empty path, which makes them ".a" and not "..a".
    PathMap met{{root.get(), "."}};
    text = dumpTable(*root, "", "", met);
  }
  // The loop below takes a line at each newline, so the last one needs its own. An absent or empty
  // table thus gives a single empty line.
  if (text.empty() || text.back() != '\n') text += '\n';
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', start)) {
    lines.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  return lines;
}

void Print_Table(const TablePtr& root) {
  for (const auto& line : tableDumpLines(root)) LOG(line);
}

void Sleep(double n) {
  // NaN is not above 0: nothing to wait for.
  if (!(n > 0)) return;
  // Tested after the sign, so negative infinity returns quietly above and positive infinity
  // raises.
  if (std::isinf(n)) throw std::invalid_argument("Sleep needs a finite number of seconds");
  std::this_thread::sleep_for(std::chrono::duration<double>(n));
}

std::size_t getTableCount(const TablePtr& t) { return t ? t->size() : 0; }

bool tableEmpty(const TablePtr& list) { return !list || list->empty(); }

std::vector<std::string> split(std::string_view s, std::string_view p) {
  const ByteSet separators = parseClass(p);
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && separators.test(static_cast<unsigned char>(s[i]))) ++i;
    const std::size_t start = i;
    while (i < s.size() && !separators.test(static_cast<unsigned char>(s[i]))) ++i;
    // Nothing is left after trailing separators, so no empty piece is added: ",a,,b," split at ","
    // gives "a" and "b".
    if (i > start) out.emplace_back(s.substr(start, i - start));
  }
  return out;
}

std::string caseinsensitive(std::string_view pattern) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '%' && i + 1 < pattern.size()) {
      out += c;
      // The escaped character is copied along with its "%", so the "d" of "%d" is not mistaken for
      // a letter to widen.
      out += pattern[++i];
    } else if (std::isalpha(static_cast<unsigned char>(c))) {
      out += '[';
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      out += ']';
    } else {
      out += c;
    }
  }
  return out;
}

// Relies on the variant listing its types by component count: vec1 has index 0 and so size 1. A
// changed order would break this.
std::size_t vectorSize(const ScriptVector& v) { return v.index() + 1; }

float vectorComponent(const ScriptVector& v, std::size_t i) {
  if (i >= vectorSize(v)) throw std::out_of_range("out of range");
  return std::visit([i](const auto& vec) { return vec[static_cast<int>(i)]; }, v);
}

std::optional<ScriptVector> tovector(std::string_view str) {
  const auto pieces = platform::splitText(str, ',');
  // The upper limit also protects the four-element array below.
  if (pieces.empty() || pieces.size() > 4) return std::nullopt;
  float c[4] = {0, 0, 0, 0};
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const auto n = parseNumber(pieces[i]);
    if (!n) return std::nullopt;
    c[i] = static_cast<float>(*n);
  }
  switch (pieces.size()) {
    case 1: return glm::vec1(c[0]);
    case 2: return glm::vec2(c[0], c[1]);
    case 3: return glm::vec3(c[0], c[1], c[2]);
    default: return glm::vec4(c[0], c[1], c[2], c[3]);
  }
}

// A NaN fails both comparisons and is returned unchanged.
double clamp(double v, double minValue, double maxValue) {
  if (v < minValue) return minValue;
  if (v > maxValue) return maxValue;
  return v;
}

// A single NaN or infinite step added to a running clock would spoil its value for good, so such
// steps become 0.
double elapsedSeconds(double seconds) { return std::isfinite(seconds) && seconds > 0 ? seconds : 0; }
