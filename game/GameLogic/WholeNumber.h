#pragma once
// The one rule for whole numbers in JSON from outside: the host's operations and the server's
// answers, pushes and chick lists. Their JSON writers may give a whole number as a real (2.0), so a
// real without a fraction counts as long as a double carries it exactly (up to 2^53); an integer
// counts over its whole range, so a 64-bit id or time stamp keeps every digit.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

namespace wholenumber {

// Largest whole number a JSON real carries exactly.
inline constexpr double kExactReal = 9007199254740992.0;  // 2^53

// A real with no fraction (of any size).
inline bool isWholeReal(double d) { return std::isfinite(d) && d == std::trunc(d); }

// A whole number: an integer in the range of int64, or a real with no fraction from -2^53 to 2^53.
inline std::optional<int64_t> of(const nlohmann::json& v) {
  if (v.is_number_unsigned()) {
    const uint64_t u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
    return static_cast<int64_t>(u);
  }
  if (v.is_number_integer()) return v.get<int64_t>();
  if (v.is_number_float()) {
    const double d = v.get<double>();
    if (isWholeReal(d) && std::fabs(d) <= kExactReal) return static_cast<int64_t>(d);
  }
  return std::nullopt;
}

// A whole number of 0 or more: an integer up to 2^64 - 1, or a real with no fraction from 0 to 2^53.
inline std::optional<uint64_t> unsignedOf(const nlohmann::json& v) {
  if (v.is_number_unsigned()) return v.get<uint64_t>();
  if (auto whole = of(v); whole && *whole >= 0) return static_cast<uint64_t>(*whole);
  return std::nullopt;
}

}  // namespace wholenumber
