#pragma once
// The engine's file system over three folders chosen when the engine starts: "docs:" (the package's
// own resources), "comm:" (the platform's shared resources) and "root:" (the writable folder the
// host writes into). An engine path is one of these prefixes and a path relative to its folder.
// A path that is not of that form, or that would leave its folder (.., an absolute part, a link
// that points outside), is refused: it names no file, and the refusal is logged as a warning. The
// folders are made real once, by setRoots; on every use each part of a path below its folder is
// looked at, a link anywhere there followed to where it leads.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/log.h"

namespace platform {

class FileSystem {
 public:
  struct Roots {
    std::filesystem::path docs;
    std::filesystem::path comm;
    std::filesystem::path root;
  };

  // Each folder must exist: otherwise std::invalid_argument "file system folder does not exist: <folder>"
  // ("file system folder is not a folder: <path>" for a file).
  // Refusals go to `log` when one is given.
  void setRoots(const Roots& roots, LogSink* log = nullptr);
  bool configured() const { return configured_; }
  const Roots& roots() const { return roots_; }

  // The real path behind an engine path, or nothing when the path is refused.
  std::optional<std::filesystem::path> resolve(std::string_view path) const;

  bool exists(std::string_view path) const;
  // The file's last write time (nanoseconds of the file clock); only compared for equality.
  std::optional<std::int64_t> timeStamp(std::string_view path) const;
  // What tells one content of a regular file from the next without reading it: where it really
  // is, its last write time (nanoseconds) and its size, from one look at the file. Nothing when the
  // path is refused, missing or not a regular file.
  struct FileStamp {
    std::filesystem::path real;
    std::int64_t time = 0;
    std::uintmax_t size = 0;
    bool operator==(const FileStamp&) const = default;
  };
  std::optional<FileStamp> stamp(std::string_view path) const;
  // The whole file as bytes; nothing when it is refused, missing or not a regular file.
  std::optional<std::string> readFile(std::string_view path) const;
  // The same for a file of at most `maxBytes`, with the reason in `error` when there is nothing
  // ("is larger than N bytes", "is a folder, not a file", "is refused: " and the refusal's reason ...).
  std::optional<std::string> readFile(std::string_view path, std::size_t maxBytes, std::string* error) const;
  // Regular files directly in `folder` whose names match `wildcard` ("?" one character, "*" any
  // run); 0 for a refused or missing folder or a wildcard with a "/".
  std::size_t countFiles(std::string_view folder, std::string_view wildcard) const;

  // Joins a folder path and a name with exactly one "/" between them ("docs:" + "a" gives "docs:a").
  static std::string joinPath(std::string_view folder, std::string_view name);
  static bool matchWildcard(std::string_view pattern, std::string_view name);

 private:
  void refuse(std::string_view path, std::string_view why) const;

 public:
  struct Look;  // what the walk through the links saw last (file_system.cpp)

 private:
  // resolve, keeping what the last look on the way saw of the place reached, and the reason of a
  // refusal in `why` when one is given.
  std::optional<std::filesystem::path> walk(std::string_view path, Look& look, std::string* why = nullptr) const;
  static bool regularFile(const std::filesystem::path& real, Look& look);

  Roots roots_;
  Roots canonical_;
  bool configured_ = false;
  LogSink* log_ = nullptr;
};

}  // namespace platform
