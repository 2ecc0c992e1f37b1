/*
 * Keeps frame and touch registrations in two separate vectors, each holding a given pair of handle
 * and name at most once. Registering validates the pair and searches before it appends; removal
 * and lookup search by the same pair without validating, so a bad pair is simply not found.
 */
#include "platform/engine/callbacks.h"

#include <algorithm>
#include <stdexcept>

namespace platform {

namespace {
void check(EntryHandle agent, const std::string& name) {
  if (agent == 0 || name.empty()) throw std::invalid_argument("callback needs an entry handle and a name");
}

template <class T>
auto findIn(std::vector<T>& list, EntryHandle agent, const std::string& name) {
  return std::find_if(list.begin(), list.end(), [&](const T& c) { return c.agent == agent && c.name == name; });
}
}  // namespace

void EngineCallbacks::RegisterUpdateCallback(EntryHandle agent, const std::string& name, bool synchronous) {
  check(agent, name);
  auto it = findIn(frame_, agent, name);
  if (it != frame_.end()) {
    // Updating in place keeps the callback's position in the registration order; erasing and
    // appending would move it to the end.
    it->synchronous = synchronous;
    return;
  }
  frame_.push_back({agent, name, synchronous});
}

bool EngineCallbacks::UnregisterUpdateCallback(EntryHandle agent, const std::string& name) {
  auto it = findIn(frame_, agent, name);
  if (it == frame_.end()) return false;
  frame_.erase(it);
  return true;
}

void EngineCallbacks::RegisterTouchCallback(EntryHandle agent, const std::string& name) {
  check(agent, name);
  if (findIn(touch_, agent, name) == touch_.end()) touch_.push_back({agent, name});
}

bool EngineCallbacks::UnregisterTouchCallback(EntryHandle agent, const std::string& name) {
  auto it = findIn(touch_, agent, name);
  if (it == touch_.end()) return false;
  touch_.erase(it);
  return true;
}

const FrameCallback* EngineCallbacks::findFrameCallback(EntryHandle agent, const std::string& name) const {
  // The pointer returned goes into the vector itself, so a later registration or removal can leave
  // it dangling; use it before changing the list.
  for (const auto& c : frame_)
    if (c.agent == agent && c.name == name) return &c;
  return nullptr;
}

const TouchCallback* EngineCallbacks::findTouchCallback(EntryHandle agent, const std::string& name) const {
  for (const auto& c : touch_)
    if (c.agent == agent && c.name == name) return &c;
  return nullptr;
}

}  // namespace platform
