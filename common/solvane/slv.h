#pragma once
// The library's namespace: version, category names, the id counter and the node classes by name,
// one counter and one class table per script state. The table holds the node base classes and
// every standard node under its class name.
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/solvane/core.h"

namespace slv {

inline constexpr std::string_view VERSION = "0.2.0";
inline constexpr std::string_view COMPOSITE = "composite";
inline constexpr std::string_view DECORATOR = "decorator";
inline constexpr std::string_view ACTION = "action";
inline constexpr std::string_view CONDITION = "condition";

// The current value of the script state's counter (first 1), which then moves on by 1.
long long createUUID();

// JSON text from outside, through the bounded reader; raises "invalid JSON: " and the reason.
nlohmann::json decodeJson(std::string_view text);

const NodeRegistry& classes();

}  // namespace slv
