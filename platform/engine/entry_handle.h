#pragma once
#include <cstdint>

namespace platform {

// The engine's handle of an entry; 0 is no entry.
using EntryHandle = std::uint64_t;

}  // namespace platform
