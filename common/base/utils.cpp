/*
 * Formats printf-style text with checked arguments, and adds small helpers for logging, hashing,
 * scaling, table copying and random draws. formatChecked walks the format once, parses each
 * directive into flags, width and precision, takes the next argument and hands it to the integer,
 * real, quoted or plain text branch; except for %q, these end in pad, which applies the width. Any
 * mismatch abandons the whole result instead of returning part of it. The logging entry turns such
 * a failure into a fixed message, so a bad format never stops the caller.
 */
#include "common/base/utils.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>

#include "common/core/utility.h"

namespace {

// The parsed modifiers of one directive. A width of 0 means none was given, while an absent
// precision differs from a precision of 0: %f prints six decimals and %.0f none.
struct Directive {
  bool left = false;   // '-'
  bool plus = false;   // '+'
  bool space = false;  // ' '
  bool alt = false;    // '#'
  bool zero = false;   // '0'
  int width = 0;
  std::optional<int> precision;
  bool modified() const { return left || plus || space || alt || zero || width > 0 || precision; }
};

// Pads body to the width; zeros go between the prefix (sign, 0x) and the digits.
std::string pad(const Directive& dir, const std::string& prefix, const std::string& body, bool zeroAllowed) {
  // Lengths are bytes, so a three-byte UTF-8 character uses up three columns. A text already as
  // long as the width is returned whole, never cut.
  const std::size_t len = prefix.size() + body.size();
  const std::size_t width = static_cast<std::size_t>(dir.width);
  if (len >= width) return prefix + body;
  const std::size_t fill = width - len;
  // Left alignment is tested first and so wins over the zero flag: %-05d of 42 gives 42 and three
  // spaces.
  if (dir.left) return prefix + body + std::string(fill, ' ');
  if (dir.zero && zeroAllowed) return prefix + std::string(fill, '0') + body;
  return std::string(fill, ' ') + prefix + body;
}

std::string digits(uint64_t v, int base, bool upper) {
  // The longest case, 64 bits in base 8, needs 22 digits, so the conversion cannot run out of
  // room.
  char buf[72];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, base);
  std::string s(buf, end);
  if (upper)
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A whole number for an integer directive; nothing for a wrong kind or a fraction.
std::optional<int64_t> wholeNumber(const FormatArg& a) {
  if (a.kind == FormatArg::Kind::Integer) return a.integer;
  if (a.kind != FormatArg::Kind::Number) return std::nullopt;
  const double v = a.number;
  if (!std::isfinite(v) || std::floor(v) != v) return std::nullopt;
  // The upper bound is excluded because 2^63 does not fit in int64_t, and casting a double outside
  // the range is undefined.
  if (v < -9223372036854775808.0 || v >= 9223372036854775808.0) return std::nullopt;
  return static_cast<int64_t>(v);
}

// Integers beyond 2^53 may lose their lowest digits here, as a double cannot hold them all.
std::optional<double> realNumber(const FormatArg& a) {
  if (a.kind == FormatArg::Kind::Number) return a.number;
  if (a.kind == FormatArg::Kind::Integer) return static_cast<double>(a.integer);
  return std::nullopt;
}

std::string formatInteger(int64_t value, char conv, const Directive& dir) {
  std::string prefix;
  std::string body;
  if (conv == 'd' || conv == 'i') {
    const bool negative = value < 0;
    // Negating in unsigned arithmetic keeps the smallest int64_t valid; its magnitude does not fit
    // in the signed type.
    const uint64_t magnitude = negative ? uint64_t(0) - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    body = digits(magnitude, 10, false);
    const char sign = negative ? '-' : dir.plus ? '+' : dir.space ? ' ' : '\0';
    if (sign) prefix.push_back(sign);
  } else {
    // Negative values wrap to their 64-bit two's complement form, so %x of -1 prints sixteen f
    // digits.
    const uint64_t u = static_cast<uint64_t>(value);
    const int base = conv == 'o' ? 8 : conv == 'u' ? 10 : 16;
    body = digits(u, base, conv == 'X');
    if (dir.alt && conv == 'x' && u != 0) prefix = "0x";
    if (dir.alt && conv == 'X' && u != 0) prefix = "0X";
  }
  // Precision is a minimum digit count: %.3d of 7 gives 007, and %.0d of 0 gives no digits at all.
  if (dir.precision) {
    const std::size_t p = static_cast<std::size_t>(*dir.precision);
    if (p == 0 && value == 0) body.clear();
    if (body.size() < p) body = std::string(p - body.size(), '0') + body;
  }
  // Runs after the precision step so that a zero already in front is not doubled, and so that
  // %#.0o of 0 still prints 0.
  if (dir.alt && conv == 'o' && (body.empty() || body[0] != '0')) body = "0" + body;
  // A given precision turns zero padding off: %08.3d of 7 gives five spaces and 007.
  return pad(dir, prefix, body, !dir.precision);
}

std::string toChars(double v, std::chars_format fmt, std::optional<int> precision) {
  // Large enough for the widest fixed output: 309 integer digits, a point and the 99 decimals that
  // a two-digit precision allows. Without a precision, to_chars writes the shortest form that
  // reads back as the same value.
  char buf[512];
  auto r = precision ? std::to_chars(buf, buf + sizeof buf, v, fmt, *precision)
                     : std::to_chars(buf, buf + sizeof buf, v, fmt);
  return std::string(buf, r.ptr);
}

// Drops trailing zeros of the fraction, and the point when nothing follows it.
void stripZeros(std::string& s) {
  // For example, 1.500 becomes 1.5, 2.000 becomes 2, and 1.50000e+10 becomes 1.5e+10 with its
  // exponent untouched.
  const std::size_t point = s.find('.');
  if (point == std::string::npos) return;
  const std::size_t exp = s.find_first_of("eEpP");
  const std::size_t fracEnd = exp == std::string::npos ? s.size() : exp;
  std::size_t cut = fracEnd;
  while (cut > point + 1 && s[cut - 1] == '0') --cut;
  if (cut == point + 1) cut = point;
  s.erase(cut, fracEnd - cut);
}

// Puts a point before the exponent (or at the end) when there is none.
void forcePoint(std::string& s) {
  if (s.find('.') != std::string::npos) return;
  const std::size_t exp = s.find_first_of("eEpP");
  const std::size_t at = exp == std::string::npos ? s.size() : exp;
  s = s.substr(0, at) + "." + s.substr(at);
}

std::string formatReal(double value, char conv, const Directive& dir) {
  const bool upper = std::isupper(static_cast<unsigned char>(conv)) != 0;
  const char lc = static_cast<char>(std::tolower(static_cast<unsigned char>(conv)));
  // The sign bit is read instead of comparing with zero, so -0.0 keeps its minus sign.
  const bool negative = std::signbit(value);
  const double a = std::fabs(value);
  std::string prefix = negative ? "-" : dir.plus ? "+" : dir.space ? " " : "";
  std::string body;
  const bool finite = std::isfinite(a);
  if (!finite) {
    body = std::isnan(a) ? "nan" : "inf";
  } else if (lc == 'f') {
    body = toChars(a, std::chars_format::fixed, dir.precision.value_or(6));
    if (dir.alt) forcePoint(body);
  } else if (lc == 'e') {
    body = toChars(a, std::chars_format::scientific, dir.precision.value_or(6));
    if (dir.alt) forcePoint(body);
  } else if (lc == 'g') {
    int p = dir.precision.value_or(6);
    if (p == 0) p = 1;
    const std::string sci = toChars(a, std::chars_format::scientific, p - 1);
    // The exponent is read from the rounded text, not from the value: at six digits 999999.7
    // rounds to 1.00000e+06, so x is 6 and the scientific form is used.
    const int x = std::stoi(sci.substr(sci.find('e') + 1));
    // Here p counts significant digits, so the fixed form needs p - 1 - x decimals. With p = 6,
    // 100000 has x = 5 and prints as 100000, while 0.0001 has x = -4, gets nine decimals and is
    // stripped back to 0.0001.
    body = (p > x && x >= -4) ? toChars(a, std::chars_format::fixed, p - 1 - x) : sci;
    if (dir.alt)
      forcePoint(body);
    else
      stripZeros(body);
  } else {  // 'a'
    body = toChars(a, std::chars_format::hex, dir.precision);
    if (dir.alt) forcePoint(body);
    // to_chars writes no 0x. Keeping it in the prefix makes pad put its zeros after it.
    prefix += "0x";
  }
  if (upper) {
    for (char& c : body) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : prefix) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  // Infinity and NaN are padded with spaces even when the zero flag is set.
  return pad(dir, prefix, body, finite);
}

std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (std::size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      // A newline becomes a backslash followed by a real line break, so the quoted text still
      // spans two lines.
      out += "\\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == 0 || c < 32 || c == 127) {
      char buf[8];
      // Always three decimal digits, so a digit that follows in the text cannot be read as part of
      // the escape: byte 1 before the character 5 gives \0015.
      std::snprintf(buf, sizeof buf, "\\%03u", static_cast<unsigned>(c));
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string textOf(const FormatArg& a) {
  switch (a.kind) {
    case FormatArg::Kind::Number: return numberText(a.number);
    case FormatArg::Kind::Integer: return std::to_string(a.integer);
    case FormatArg::Kind::Text: return a.text;
    case FormatArg::Kind::Bool: return a.boolean ? "true" : "false";
    case FormatArg::Kind::Absent: return "nil";
  }
  return "nil";
}

// Up to two decimal digits.
bool readNumber(std::string_view fmt, std::size_t& i, int& out) {
  int n = 0;
  int count = 0;
  while (i < fmt.size() && std::isdigit(static_cast<unsigned char>(fmt[i]))) {
    // A third digit fails the whole format. No digits at all is accepted as 0, which makes %.f the
    // same as %.0f.
    if (++count > 2) return false;
    n = n * 10 + (fmt[i] - '0');
    ++i;
  }
  out = n;
  return true;
}

ScriptValue deepCopyWith(const ScriptValue& orig, std::map<const ScriptTable*, TablePtr>& copies) {
  if (!orig.isTable()) return orig;
  const ScriptTable* source = orig.asTable().get();
  if (auto found = copies.find(source); found != copies.end()) return found->second;
  TablePtr copy = ScriptTable::make();
  // Recorded before its contents are copied: a table that contains itself then finds this copy in
  // the map, where it would otherwise recurse without end.
  copies.emplace(source, copy);
  for (const auto& [k, v] : source->entries()) copy->set(deepCopyWith(k, copies), deepCopyWith(v, copies));
  if (source->classLink()) copy->setClassLink(deepCopyWith(source->classLink(), copies).asTable());
  return copy;
}

}  // namespace

// Script numbers stay of kind Number, so an integer directive accepts 3.0 and rejects 2.5. Tables
// arrive as their text form and fit only %s and %q.
FormatArg formatArg(const ScriptValue& v) {
  switch (v.kind()) {
    case ScriptValue::Kind::Nil: return FormatArg::absent();
    case ScriptValue::Kind::Bool: return FormatArg::ofBool(v.asBool());
    case ScriptValue::Kind::Number: return FormatArg::ofNumber(v.asNumber());
    case ScriptValue::Kind::Text: return FormatArg::ofText(v.asText());
    case ScriptValue::Kind::Table: return FormatArg::ofText(toText(v));
  }
  return FormatArg::absent();
}

// Arguments are used strictly in order, and any left over at the end are ignored.
std::optional<std::string> formatChecked(std::string_view fmt, std::span<const FormatArg> args) {
  std::string out;
  std::size_t next = 0;
  std::size_t i = 0;
  while (i < fmt.size()) {
    const char c = fmt[i++];
    if (c != '%') {
      out += c;
      continue;
    }
    if (i >= fmt.size()) return std::nullopt;  // a lone percent sign at the end
    if (fmt[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    Directive dir;
    // Flags may repeat and come in any order. A leading zero is taken here, so %05d reads as the
    // zero flag with width 5.
    for (bool flag = true; flag && i < fmt.size();) {
      switch (fmt[i]) {
        case '-': dir.left = true; ++i; break;
        case '+': dir.plus = true; ++i; break;
        case ' ': dir.space = true; ++i; break;
        case '#': dir.alt = true; ++i; break;
        case '0': dir.zero = true; ++i; break;
        default: flag = false;
      }
    }
    if (!readNumber(fmt, i, dir.width)) return std::nullopt;
    if (i < fmt.size() && fmt[i] == '.') {
      ++i;
      int p = 0;
      if (!readNumber(fmt, i, p)) return std::nullopt;
      dir.precision = p;
    }
    if (i >= fmt.size()) return std::nullopt;
    const char conv = fmt[i++];
    // Checked before an argument is taken. A percent sign after modifiers, as in %5%, also ends
    // here, since only %% is an escape.
    if (std::string_view("diuxXoceEfgGqsaA").find(conv) == std::string_view::npos) return std::nullopt;
    if (next >= args.size()) return std::nullopt;  // a directive without a value
    const FormatArg& arg = args[next++];
    switch (conv) {
      case 'd': case 'i': case 'u': case 'x': case 'X': case 'o': {
        const auto v = wholeNumber(arg);
        if (!v) return std::nullopt;
        out += formatInteger(*v, conv, dir);
        break;
      }
      case 'c': {
        const auto v = wholeNumber(arg);
        if (!v) return std::nullopt;
        // Only the low byte is kept: 321 gives the same character as 65, the letter A.
        out += pad(dir, "", std::string(1, static_cast<char>(static_cast<unsigned char>(*v))), false);
        break;
      }
      case 'e': case 'E': case 'f': case 'g': case 'G': case 'a': case 'A': {
        const auto v = realNumber(arg);
        if (!v) return std::nullopt;
        out += formatReal(*v, conv, dir);
        break;
      }
      case 'q': {
        if (dir.modified()) return std::nullopt;
        if (arg.kind == FormatArg::Kind::Bool || arg.kind == FormatArg::Kind::Absent) return std::nullopt;
        out += quoted(textOf(arg));
        break;
      }
      case 's': {
        std::string s = textOf(arg);
        // The cut comes before padding, so %5.2s of abc gives three spaces and ab. It counts
        // bytes, not characters.
        if (dir.precision && s.size() > static_cast<std::size_t>(*dir.precision))
          s.resize(static_cast<std::size_t>(*dir.precision));
        out += pad(dir, "", s, false);
        break;
      }
    }
  }
  return out;
}

namespace utils_detail {

// A null tag means an untagged line. The debug switch is tested by the templates that call this,
// not here, so a direct call writes even while debugging is off.
void debugLogWrite(const std::string_view* tag, std::string_view fmt, std::span<const FormatArg> args) {
  auto text = formatChecked(fmt, args);
  if (!text) {
    std::fwrite(kFormatErrorText.data(), 1, kFormatErrorText.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    return;
  }
  if (tag) {
    std::string line = "---[";
    line.append(*tag);
    line += "]---";
    line += *text;
    LOG(line);
  } else {
    LOG(*text);
  }
}

}  // namespace utils_detail

void printTable(const TablePtr& root) {
  if (!basedefine().is_debug) return;
  Print_Table(root);
}

int32_t hash(const ScriptValue& input) {
  // Unsigned arithmetic makes overflow wrap modulo 2^32. Bytes are read as 0 to 255, so the result
  // does not depend on whether char is signed: ab gives 31 * 97 + 98 = 3105.
  uint32_t h = 0;
  for (const char c : toText(input)) h = 31u * h + static_cast<unsigned char>(c);
  return static_cast<int32_t>(h);
}

glm::vec3 vec3(double x, double y, double z) {
  const double s = basedefine().globalscale;
  return glm::vec3(static_cast<float>(x * s), static_cast<float>(y * s), static_cast<float>(z * s));
}

double gScale(double num) { return num * basedefine().globalscale; }

ScriptValue deepCopy(const ScriptValue& orig) {
  // One map per call, so two calls on the same table give two independent copies.
  std::map<const ScriptTable*, TablePtr> copies;
  return deepCopyWith(orig, copies);
}

ScriptValue lightCopy(const ScriptValue& orig) {
  if (!orig.isTable()) return orig;
  TablePtr copy = ScriptTable::make();
  // Nested tables are not copied: both tables refer to the same inner ones, and a change inside
  // one shows through the other.
  for (const auto& [k, v] : orig.asTable()->entries()) copy->set(k, v);
  return copy;
}

// The same seed gives the same draw, so a caller continues the sequence by passing back the
// returned seed. Seed 1000 over 1 to 6 gives s = 2045001, reduced to 996425; the fraction is about
// 0.95, and floor(1 + 4.75 + 0.5) draws 6.
RandomDraw getRandom(double min, double max, double seed) {
  double s = 2045 * seed + 1;
  s = s - std::trunc(s / 1048576) * 1048576;
  // The fractional part in [0, 1): a negative s still draws inside [min, max].
  const double x = s / 1048576;
  const double t = x - std::floor(x);
  return {std::floor(min + (max - min) * t + 0.5), s};
}
