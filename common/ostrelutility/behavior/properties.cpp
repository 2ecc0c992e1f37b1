/*
 * Turns loosely typed JSON properties into texts, numbers and vectors. A value of the wrong kind
 * gives an empty optional and no message, so the node constructors choose the default and whether
 * to warn.
 */
#include "common/ostrelutility/behavior/properties.h"

#include "common/core/utility.h"
#include "platform/engine/textsplit.h"

namespace ostrelbehavior {

std::optional<std::string> textProperty(const nlohmann::json& properties, std::string_view key) {
  if (!properties.is_object()) return std::nullopt;
  auto it = properties.find(key);
  if (it == properties.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// With a count of 3, "1,2,3" gives three numbers and "1,2" gives nothing. A JSON array is refused
// as well, since only texts are parsed.
std::optional<std::vector<double>> numbersOf(const nlohmann::json& value, std::size_t count) {
  if (!value.is_string()) return std::nullopt;
  const std::optional<ScriptVector> v = tovector(value.get_ref<const std::string&>());
  if (!v || vectorSize(*v) != count) return std::nullopt;
  std::vector<double> out;
  for (std::size_t i = 0; i < count; ++i) out.push_back(vectorComponent(*v, i));
  return out;
}

std::optional<LeadingNumbers> leadingNumbersOf(const nlohmann::json& value, std::size_t count) {
  if (!value.is_string()) return std::nullopt;
  const std::vector<std::string> pieces = platform::splitText(value.get_ref<const std::string&>(), ',');
  if (pieces.size() < count) return std::nullopt;
  LeadingNumbers out;
  for (std::size_t i = 0; i < count; ++i) {
    const std::optional<ScriptVector> v = tovector(pieces[i]);
    // Each piece has to be exactly one number. With a count of 2, "5,6,x" gives 5 and 6 with more
    // set, and the x is never parsed.
    if (!v || vectorSize(*v) != 1) return std::nullopt;
    out.numbers.push_back(vectorComponent(*v, 0));
  }
  out.more = pieces.size() > count;
  return out;
}

std::optional<glm::vec3> vectorProperty(const nlohmann::json& properties, std::string_view key) {
  if (!properties.is_object()) return std::nullopt;
  auto it = properties.find(key);
  if (it == properties.end()) return std::nullopt;
  // Absent and malformed look the same to the caller, which then keeps its default position.
  auto n = numbersOf(*it, 3);
  if (!n) return std::nullopt;
  return glm::vec3((*n)[0], (*n)[1], (*n)[2]);
}

void nodeWarning(std::string_view node, std::string_view message) {
  WARNING(std::string(node) + ": " + std::string(message));
}

}  // namespace ostrelbehavior
