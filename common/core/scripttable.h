#pragma once
// A script table: values held by shared reference with an identity, entries kept in insertion
// (iteration) order, and an optional class link (the class of an object). Dumps and copies walk it,
// so a table may be reached twice, contain itself, or be linked to its class.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

class ScriptTable;
using TablePtr = std::shared_ptr<ScriptTable>;

// nil, bool, number, text or table.
class ScriptValue {
 public:
  enum class Kind { Nil, Bool, Number, Text, Table };

  ScriptValue() = default;
  ScriptValue(std::nullptr_t) {}
  template <class T>
    requires std::is_arithmetic_v<T>
  ScriptValue(T v) {
    if constexpr (std::is_same_v<T, bool>)
      value_ = v;
    else
      value_ = static_cast<double>(v);
  }
  ScriptValue(const char* s) {
    if (s) value_ = std::string(s);
  }
  ScriptValue(std::string s) : value_(std::move(s)) {}
  ScriptValue(std::string_view s) : value_(std::string(s)) {}
  ScriptValue(TablePtr t) {
    if (t) value_ = std::move(t);
  }

  Kind kind() const { return static_cast<Kind>(value_.index()); }
  bool isNil() const { return kind() == Kind::Nil; }
  bool isTable() const { return kind() == Kind::Table; }

  bool asBool() const { return std::get<bool>(value_); }
  double asNumber() const { return std::get<double>(value_); }
  const std::string& asText() const { return std::get<std::string>(value_); }
  const TablePtr& asTable() const { return std::get<TablePtr>(value_); }

  // Raw equality: tables by identity, everything else by value.
  friend bool operator==(const ScriptValue& a, const ScriptValue& b) { return a.value_ == b.value_; }

  // A total order used to index keys (kind first, tables by address).
  bool lessThan(const ScriptValue& other) const;

 private:
  std::variant<std::monostate, bool, double, std::string, TablePtr> value_;
};

// The text form of a value: numbers in their text form, "true"/"false", "nil", and
// "table: 0x..." (its identity) for a table.
std::string toText(const ScriptValue& value);

class ScriptTable {
 public:
  using Entry = std::pair<ScriptValue, ScriptValue>;

  static TablePtr make() { return std::make_shared<ScriptTable>(); }

  // Stores value under key; a nil value removes the entry. A new key goes to the end of the
  // iteration order, an existing one keeps its place. A nil or NaN key raises
  // "table index is nil" / "table index is NaN".
  void set(const ScriptValue& key, ScriptValue value);
  // nil when the key is absent.
  ScriptValue get(const ScriptValue& key) const;
  bool has(const ScriptValue& key) const { return index_.count(key) != 0; }

  // Entries in iteration order.
  const std::vector<Entry>& entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  // Drops every entry and the class link. Shared references are not collected, so the owner of a
  // table that reaches itself breaks the cycle this way when it is done with it.
  void clear() {
    entries_.clear();
    index_.clear();
    classLink_.reset();
  }

  // The class of an object (shared, not owned by one instance).
  const TablePtr& classLink() const { return classLink_; }
  void setClassLink(TablePtr link) { classLink_ = std::move(link); }

 private:
  struct KeyLess {
    bool operator()(const ScriptValue& a, const ScriptValue& b) const { return a.lessThan(b); }
  };
  std::vector<Entry> entries_;
  std::map<ScriptValue, std::size_t, KeyLess> index_;
  TablePtr classLink_;
};
