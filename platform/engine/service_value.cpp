/*
 * Keeps a record's fields in two parallel vectors, where a name and its value share one index, and
 * finds names by linear scan.
 */
#include "platform/engine/service_value.h"

namespace platform {

ServiceRecord::ServiceRecord(std::initializer_list<std::pair<std::string, ServiceValue>> fields) {
  for (const auto& [name, value] : fields) set(name, value);
}

void ServiceRecord::set(const std::string& name, ServiceValue value) {
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) {
      values_[i] = std::move(value);
      return;
    }
  names_.push_back(name);
  values_.push_back(std::move(value));
}

// The pointer aims into values_, so a later set that adds a field can leave it dangling.
const ServiceValue* ServiceRecord::find(const std::string& name) const {
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return &values_[i];
  return nullptr;
}

// Order counts: {a, b} differs from {b, a}.
bool operator==(const ServiceRecord& a, const ServiceRecord& b) {
  return a.names_ == b.names_ && a.values_ == b.values_;
}

}  // namespace platform
