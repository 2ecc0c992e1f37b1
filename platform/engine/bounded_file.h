#pragma once
// Reads a file named from outside (a command line, a package) without trusting what it is: only a
// regular file, and only up to a size its caller states, so an endless stream (/dev/zero), a pipe or
// a folder is refused with a reason instead of being read for ever or taken as an empty text.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// The whole file when it is a regular file of at most `maxBytes`; nothing otherwise, with the reason
// in `error`: "does not exist", "is a folder, not a file", "is not a regular file", "is larger than
// 4194304 bytes" or the system's reason.
std::optional<std::string> readBoundedFile(const std::filesystem::path& file, std::size_t maxBytes,
                                           std::string* error = nullptr);

}  // namespace platform
