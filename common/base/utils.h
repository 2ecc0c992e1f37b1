#pragma once
// Debug-gated logging, the text hash, design-pixel scaling, table copies and the seeded generator.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include <glm/vec3.hpp>

#include "common/base/baseConstants.h"
#include "common/core/scripttable.h"

// One value handed to a printf-style format, with its kind checked against each directive.
struct FormatArg {
  enum class Kind { Number, Integer, Text, Bool, Absent };
  Kind kind = Kind::Absent;
  double number = 0;
  int64_t integer = 0;
  std::string text;
  bool boolean = false;

  static FormatArg absent() { return {}; }
  static FormatArg ofNumber(double v) { FormatArg a; a.kind = Kind::Number; a.number = v; return a; }
  static FormatArg ofInteger(int64_t v) { FormatArg a; a.kind = Kind::Integer; a.integer = v; return a; }
  static FormatArg ofText(std::string v) { FormatArg a; a.kind = Kind::Text; a.text = std::move(v); return a; }
  static FormatArg ofBool(bool v) { FormatArg a; a.kind = Kind::Bool; a.boolean = v; return a; }
};

FormatArg formatArg(const ScriptValue& v);

template <class T>
FormatArg formatArg(const T& v) {
  using D = std::decay_t<T>;
  if constexpr (std::is_array_v<T>) {
    return FormatArg::ofText(std::string(std::string_view(v)));
  } else if constexpr (std::is_same_v<D, FormatArg>) {
    return v;
  } else if constexpr (std::is_same_v<D, bool>) {
    return FormatArg::ofBool(v);
  } else if constexpr (std::is_same_v<D, char>) {
    return FormatArg::ofText(std::string(1, v));
  } else if constexpr (std::is_enum_v<D>) {
    return FormatArg::ofInteger(static_cast<int64_t>(v));
  } else if constexpr (std::is_integral_v<D>) {
    if constexpr (std::is_unsigned_v<D> && sizeof(D) >= sizeof(int64_t)) {
      if (v > static_cast<D>(INT64_MAX)) return FormatArg::ofNumber(static_cast<double>(v));
    }
    return FormatArg::ofInteger(static_cast<int64_t>(v));
  } else if constexpr (std::is_floating_point_v<D>) {
    return FormatArg::ofNumber(static_cast<double>(v));
  } else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
    return v ? FormatArg::ofText(v) : FormatArg::absent();
  } else if constexpr (std::is_convertible_v<const D&, std::string_view>) {
    return FormatArg::ofText(std::string(std::string_view(v)));
  } else if constexpr (std::is_same_v<D, std::nullopt_t> || std::is_same_v<D, std::nullptr_t>) {
    return FormatArg::absent();
  } else if constexpr (requires { v.has_value(); *v; }) {
    return v.has_value() ? formatArg(*v) : FormatArg::absent();
  } else {
    static_assert(sizeof(D) == 0, "debug_log: a value of this type has no format kind");
  }
}

// Formats fmt with printf-style directives (%d %i %u %x %X %o %c %e %E %f %g %G %q %s %a %A %%,
// flags "-+ #0", width and precision of up to two digits each). Nothing when a directive has no
// value, a value has the wrong kind, or a percent sign stands alone or before an unknown letter.
// %s takes any value (bool as true/false, absent as nil); numeric directives take numbers, the
// integer ones only whole numbers; %q takes text or a number and no modifiers.
std::optional<std::string> formatChecked(std::string_view fmt, std::span<const FormatArg> args);

// What debug_log writes to standard output when its format fails.
inline constexpr std::string_view kFormatErrorText = "some error when print format string";

namespace utils_detail {
void debugLogWrite(const std::string_view* tag, std::string_view fmt, std::span<const FormatArg> args);
}

// While basedefine().is_debug: the formatted text through LOG, or kFormatErrorText on standard
// output when it cannot be formatted. While off nothing is formatted.
template <class... Ts>
void debug_log(std::string_view fmt, const Ts&... values) {
  if (!basedefine().is_debug) return;
  const std::array<FormatArg, sizeof...(Ts)> args{formatArg(values)...};
  utils_detail::debugLogWrite(nullptr, fmt, args);
}

// The same, with "---[" tag "]---" before the formatted text.
template <class... Ts>
void debug_log_tag(std::string_view tag, std::string_view fmt, const Ts&... values) {
  if (!basedefine().is_debug) return;
  const std::array<FormatArg, sizeof...(Ts)> args{formatArg(values)...};
  utils_detail::debugLogWrite(&tag, fmt, args);
}

// The table dump of Print_Table, only while basedefine().is_debug.
void printTable(const TablePtr& root);

// 31 * h + byte over the value's text form, in 32-bit two's complement.
int32_t hash(const ScriptValue& input);

// Design pixels scaled by basedefine().globalscale at the moment of the call (z included).
glm::vec3 vec3(double x, double y, double z);
double gScale(double num);

// A non-table is returned as is. A table is copied with copied keys, copied values and a copied
// class link; a table met again (a cycle, or reached twice) maps to its one copy.
ScriptValue deepCopy(const ScriptValue& orig);
// A non-table is returned as is; a table gives a new table with the same keys and values, no link.
ScriptValue lightCopy(const ScriptValue& orig);

struct RandomDraw {
  double value;  // the drawn whole number
  double seed;   // the seed of the next draw
};
// Linear congruential step (x 2045 + 1, mod 2^20) scaled into [min, max], rounded half up.
RandomDraw getRandom(double min, double max, double seed);
