#include "platform/engine/file_ops.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace platform {

namespace fs = std::filesystem;

namespace {

std::string fail(std::string_view path, std::string_view why) { return std::string(path) + ": " + std::string(why); }

std::string permissionText(fs::perms p) {
  const std::pair<fs::perms, char> bits[] = {
      {fs::perms::owner_read, 'r'},  {fs::perms::owner_write, 'w'},  {fs::perms::owner_exec, 'x'},
      {fs::perms::group_read, 'r'},  {fs::perms::group_write, 'w'},  {fs::perms::group_exec, 'x'},
      {fs::perms::others_read, 'r'}, {fs::perms::others_write, 'w'}, {fs::perms::others_exec, 'x'}};
  std::string out;
  for (auto [bit, c] : bits) out.push_back((p & bit) != fs::perms::none ? c : '-');
  return out;
}

std::string modeText(fs::file_type t) {
  switch (t) {
    case fs::file_type::regular: return "file";
    case fs::file_type::directory: return "directory";
    case fs::file_type::symlink: return "link";
    case fs::file_type::socket: return "socket";
    case fs::file_type::fifo: return "named pipe";
    case fs::file_type::character: return "char device";
    case fs::file_type::block: return "block device";
    default: return "other";
  }
}

}  // namespace

std::optional<FileAttributes> fileAttributes(const FileSystem& files, std::string_view path, std::string* error) {
  auto real = files.resolve(path);
  if (!real) {
    if (error) *error = fail(path, "not a permitted engine path");
    return std::nullopt;
  }
  std::error_code ec;
  const fs::file_status st = fs::status(*real, ec);
  if (ec || !fs::exists(st)) {
    if (error) *error = fail(path, ec ? ec.message() : std::strerror(ENOENT));
    return std::nullopt;
  }
  FileAttributes out;
  out.mode = modeText(st.type());
  out.permissions = permissionText(st.permissions());
  if (st.type() == fs::file_type::regular) out.size = fs::file_size(*real, ec);
  out.modification = files.timeStamp(path).value_or(0);
  return out;
}

std::optional<fs::path> resolveWritable(const FileSystem& files, std::string_view path, std::string* error) {
  if (path.substr(0, 5) != "root:") {
    if (error) *error = fail(path, "only \"root:\" paths can be written");
    return std::nullopt;
  }
  auto real = files.resolve(path);
  if (!real) {
    if (error) *error = fail(path, "not a permitted engine path");
    return std::nullopt;
  }
  return real;
}

FileResult makeDirectory(const FileSystem& files, std::string_view path) {
  std::string error;
  auto real = resolveWritable(files, path, &error);
  if (!real) return FileResult::failure(error);
  if (::mkdir(real->c_str(), 0777) != 0) return FileResult::failure(fail(path, std::strerror(errno)));
  return FileResult::success();
}

FileResult writeWholeFile(const FileSystem& files, std::string_view path, std::string_view bytes) {
  std::string error;
  auto real = resolveWritable(files, path, &error);
  if (!real) return FileResult::failure(error);
  std::FILE* file = std::fopen(real->c_str(), "wb");
  if (!file) return FileResult::failure(fail(path, std::strerror(errno)));
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const int writeErrno = errno;
  const bool closed = std::fclose(file) == 0;
  if (!written) return FileResult::failure(fail(path, std::strerror(writeErrno)));
  if (!closed) return FileResult::failure(fail(path, std::strerror(errno)));
  return FileResult::success();
}

}  // namespace platform
