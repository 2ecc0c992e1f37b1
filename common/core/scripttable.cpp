/*
 * Implements the ordering and text form of script values and the keyed storage of tables. A table
 * keeps its entries in a vector, which gives the iteration order, and a map from key to vector
 * position, which gives the lookup. Every change in set must leave both in step: each key's stored
 * position has to be the place of its entry.
 */
#include "common/core/scripttable.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "common/core/utility.h"

bool ScriptValue::lessThan(const ScriptValue& other) const {
  // Different kinds are ordered by kind alone, so the number 1 and the text "1" are separate keys.
  if (value_.index() != other.value_.index()) return value_.index() < other.value_.index();
  switch (kind()) {
    case Kind::Nil: return false;
    case Kind::Bool: return !asBool() && other.asBool();
    case Kind::Number: return asNumber() < other.asNumber();
    case Kind::Text: return asText() < other.asText();
    case Kind::Table: return std::less<const ScriptTable*>()(asTable().get(), other.asTable().get());
  }
  return false;
}

std::string toText(const ScriptValue& value) {
  switch (value.kind()) {
    case ScriptValue::Kind::Nil: return "nil";
    case ScriptValue::Kind::Bool: return value.asBool() ? "true" : "false";
    case ScriptValue::Kind::Number: return numberText(value.asNumber());
    case ScriptValue::Kind::Text: return value.asText();
    case ScriptValue::Kind::Table: {
      char buf[48];
      std::snprintf(buf, sizeof buf, "table: %p", static_cast<const void*>(value.asTable().get()));
      return buf;
    }
  }
  return "nil";
}

void ScriptTable::set(const ScriptValue& key, ScriptValue value) {
  if (key.isNil()) throw std::invalid_argument("table index is nil");
  // NaN compares false with every number, which would break the strict order the index map relies
  // on.
  if (key.kind() == ScriptValue::Kind::Number && std::isnan(key.asNumber()))
    throw std::invalid_argument("table index is NaN");
  auto it = index_.find(key);
  if (value.isNil()) {
    if (it == index_.end()) return;
    const std::size_t pos = it->second;
    index_.erase(it);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(pos));
    // Entries behind the removed one have moved down a place. Removing the first of a, b, c turns
    // the positions of b and c from 1 and 2 into 0 and 1.
    for (auto& [k, p] : index_)
      if (p > pos) --p;
    return;
  }
  if (it != index_.end()) {
    entries_[it->second].second = std::move(value);
    return;
  }
  index_.emplace(key, entries_.size());
  entries_.emplace_back(key, std::move(value));
}

ScriptValue ScriptTable::get(const ScriptValue& key) const {
  auto it = index_.find(key);
  return it == index_.end() ? ScriptValue() : entries_[it->second].second;
}
