#pragma once
// Reading the effect nodes' properties as the editor writes them (mostly texts).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

namespace ostrelbehavior {

// The text under key; nothing when absent or not a text.
std::optional<std::string> textProperty(const nlohmann::json& properties, std::string_view key);
// The numbers of a text of exactly `count` comma-separated numbers; nothing otherwise.
std::optional<std::vector<double>> numbersOf(const nlohmann::json& value, std::size_t count);
// The first `count` numbers of a text of `count` or more comma-separated pieces, and whether more
// pieces follow them (unread); nothing when the text has fewer pieces or one of the first is no number.
struct LeadingNumbers {
  std::vector<double> numbers;
  bool more = false;
};
std::optional<LeadingNumbers> leadingNumbersOf(const nlohmann::json& value, std::size_t count);
std::optional<glm::vec3> vectorProperty(const nlohmann::json& properties, std::string_view key);
// "<class>: <message>" as a WARNING.
void nodeWarning(std::string_view node, std::string_view message);

}  // namespace ostrelbehavior
