#pragma once
// What the scripts' file-system module and file output need beyond the engine's file system
// (file_system.h): an attribute query, creating one folder and writing a whole file. Paths are
// engine paths under the same rules (a refused path names nothing). Only "root:", the writable
// folder, can be written to: "docs:" and "comm:" hold resources.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/file_system.h"

namespace platform {

// A result with no value of its own: ok, or the error's text.
struct FileResult {
  bool ok = false;
  std::string error;
  explicit operator bool() const { return ok; }
  static FileResult success() { return {true, {}}; }
  static FileResult failure(std::string why) { return {false, std::move(why)}; }
};

struct FileAttributes {
  // "file", "directory", "link", "socket", "named pipe", "char device", "block device" or "other"
  std::string mode;
  std::uintmax_t size = 0;       // bytes (0 for a folder)
  std::int64_t modification = 0; // the engine's time stamp, as FileSystem::timeStamp gives it
  std::string permissions;       // "rwxr-xr-x"
};

// Nothing when the path is refused or names nothing; `error` then holds "<path>: <why>".
std::optional<FileAttributes> fileAttributes(const FileSystem& files, std::string_view path,
                                             std::string* error = nullptr);
// One folder; its parent must exist. Fails when something is already there.
FileResult makeDirectory(const FileSystem& files, std::string_view path);
// The file created or emptied, then the bytes written as they are (no line-end translation).
FileResult writeWholeFile(const FileSystem& files, std::string_view path, std::string_view bytes);
// The real path behind a writable engine path ("root:" only), or nothing with `error` set.
std::optional<std::filesystem::path> resolveWritable(const FileSystem& files, std::string_view path,
                                                     std::string* error = nullptr);

}  // namespace platform
