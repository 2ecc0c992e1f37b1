#pragma once
// The entry protocol: what the engine and the host know of a script entry. They call it by the names
// of its operations; callbacks that an entry registers with the engine carry its handle and an
// operation name, and the engine finds the entry by the handle and the operation by the name.
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/engine/entry_handle.h"
#include "platform/engine/service_value.h"
#include "platform/engine/touch.h"

namespace platform {

class EntryProtocol {
 public:
  virtual ~EntryProtocol() = default;

  // Set by the engine before Initialize; no script assigns it.
  EntryHandle Agent = 0;

  // Whether the entry offers the operation of that name (hosts call only what an entry offers).
  virtual bool hasOperation(std::string_view name) const = 0;

  virtual bool Initialize() = 0;
  virtual void OnResizeView(int x, int y, int width, int height) = 0;
  virtual void Abort() = 0;

  // Engine callbacks registered by name: operations without arguments ("Update", "OnTimeCallback")
  // and touch operations. An unknown name throws std::logic_error "entry has no operation <name>".
  virtual void callOperation(std::string_view name) = 0;
  virtual void callTouchOperation(std::string_view name, const TouchEvent& touch) = 0;

  // Host calls; an entry that does not offer one throws as above.
  virtual bool OnData(const std::string& /*json*/) { return missing("OnData"); }
  virtual bool OnPause() { return missing("OnPause"); }
  virtual bool OnResume() { return missing("OnResume"); }
  // True when a callback ran; nothing when the id is not in the registry.
  virtual std::optional<bool> onAppTaskFinish(int64_t /*opid*/, bool /*is_success*/,
                                              const std::optional<std::string>& /*rststr*/) {
    missing("onAppTaskFinish");
    return std::nullopt;
  }
  // A worker service's answer, handed over by the run loop on the script thread: runs what the
  // entry registered under `index` with the results; its first result.
  virtual ServiceValue CallbackFunction(std::int64_t /*index*/, const ServiceArgs& /*results*/) {
    missing("CallbackFunction");
  }

 protected:
  [[noreturn]] static bool missing(std::string_view name) {
    throw std::logic_error("entry has no operation " + std::string(name));
  }
};

// The entries the engine drives, by handle.
class EntryRegistry {
 public:
  // Gives the entry its handle (its Agent); an entry is attached once.
  EntryHandle attach(EntryProtocol& entry) {
    if (entry.Agent != 0 && find(entry.Agent) == &entry) return entry.Agent;
    const EntryHandle handle = next_++;
    entries_[handle] = &entry;
    entry.Agent = handle;
    return handle;
  }
  void detach(EntryProtocol& entry) {
    auto it = entries_.find(entry.Agent);
    if (it != entries_.end() && it->second == &entry) entries_.erase(it);
  }
  EntryProtocol* find(EntryHandle handle) const {
    auto it = entries_.find(handle);
    return it == entries_.end() ? nullptr : it->second;
  }

 private:
  std::map<EntryHandle, EntryProtocol*> entries_;
  EntryHandle next_ = 1;
};

}  // namespace platform
