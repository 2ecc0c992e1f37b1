#pragma once
// Values that cross between the script thread and a worker service: calls' arguments, results and
// answers. They are copies: nil, booleans, numbers, texts, lists and records (a script object
// crosses as a plain record of its fields, without its class) arrive with the same contents and
// share nothing with what they were copied from; engine objects (textures, emitters) and the agent
// arrive as the same objects. A value owns what it holds, so a copy handed to another thread needs
// no lock.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine/entry_handle.h"

namespace platform {

class ServiceValue;
using ServiceArgs = std::vector<ServiceValue>;

// Fields by name in the order they were added; a second value under one name replaces the first.
class ServiceRecord {
 public:
  ServiceRecord() = default;
  ServiceRecord(std::initializer_list<std::pair<std::string, ServiceValue>> fields);

  void set(const std::string& name, ServiceValue value);
  // Null when the record has no such field.
  const ServiceValue* find(const std::string& name) const;
  std::size_t size() const { return names_.size(); }
  const std::vector<std::string>& names() const { return names_; }
  const ServiceArgs& values() const { return values_; }

  friend bool operator==(const ServiceRecord& a, const ServiceRecord& b);

 private:
  std::vector<std::string> names_;
  ServiceArgs values_;
};

// An engine object: shared, never copied.
struct ServiceObject {
  std::shared_ptr<void> object;
  std::type_index type = std::type_index(typeid(void));
  friend bool operator==(const ServiceObject& a, const ServiceObject& b) { return a.object == b.object; }
};

// The engine's handle of an entry table, through which a service answers.
struct ServiceAgent {
  EntryHandle handle = 0;
  // From a service's operation: answers `index` with the results through the engine's worker-service
  // system of the current state (worker_services.h); the entry hears it on the script thread.
  void CallbackFunction(std::int64_t index, std::vector<ServiceValue> results) const;
  void CallbackFunction(std::int64_t index) const;
  friend bool operator==(const ServiceAgent&, const ServiceAgent&) = default;
};

class ServiceValue {
 public:
  enum class Kind { Nil, Bool, Number, Text, List, Record, Object, Agent };

  ServiceValue() = default;
  ServiceValue(std::nullptr_t) {}
  template <class T>
    requires std::is_arithmetic_v<T>
  ServiceValue(T v) {
    if constexpr (std::is_same_v<T, bool>)
      value_ = v;
    else
      value_ = static_cast<double>(v);
  }
  ServiceValue(const char* s) {
    if (s) value_ = std::string(s);
  }
  ServiceValue(std::string s) : value_(std::move(s)) {}
  ServiceValue(ServiceArgs list) : value_(std::move(list)) {}
  ServiceValue(ServiceRecord record) : value_(std::move(record)) {}
  ServiceValue(ServiceAgent agent) : value_(agent) {}
  // An engine object; a null pointer is nil.
  template <class T>
  ServiceValue(std::shared_ptr<T> object) {
    if (object) value_ = ServiceObject{std::shared_ptr<void>(std::move(object)), std::type_index(typeid(T))};
  }

  static ServiceValue list(ServiceArgs items) { return ServiceValue(std::move(items)); }

  Kind kind() const { return static_cast<Kind>(value_.index()); }
  bool isNil() const { return kind() == Kind::Nil; }

  // The wrong kind throws std::bad_variant_access.
  bool asBool() const { return std::get<bool>(value_); }
  double asNumber() const { return std::get<double>(value_); }
  std::int64_t asInteger() const { return static_cast<std::int64_t>(asNumber()); }
  const std::string& asText() const { return std::get<std::string>(value_); }
  const ServiceArgs& asList() const { return std::get<ServiceArgs>(value_); }
  const ServiceRecord& asRecord() const { return std::get<ServiceRecord>(value_); }
  ServiceAgent asAgent() const { return std::get<ServiceAgent>(value_); }
  // The object when it is one of exactly type T (the type it was wrapped as), else null.
  template <class T>
  std::shared_ptr<T> asObject() const {
    const auto* o = std::get_if<ServiceObject>(&value_);
    if (!o || o->type != std::type_index(typeid(T))) return nullptr;
    return std::static_pointer_cast<T>(o->object);
  }

  // Contents for copies, identity for engine objects.
  friend bool operator==(const ServiceValue& a, const ServiceValue& b) { return a.value_ == b.value_; }

 private:
  std::variant<std::monostate, bool, double, std::string, ServiceArgs, ServiceRecord, ServiceObject, ServiceAgent> value_;
};

}  // namespace platform
