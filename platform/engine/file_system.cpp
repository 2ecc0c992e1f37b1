#include "platform/engine/file_system.h"

#include "platform/engine/bounded_file.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace platform {

namespace fs = std::filesystem;

void FileSystem::setRoots(const Roots& roots, LogSink* log) {
  Roots canonical;
  for (auto [from, to] : {std::pair{&roots.docs, &canonical.docs}, std::pair{&roots.comm, &canonical.comm},
                          std::pair{&roots.root, &canonical.root}}) {
    std::error_code ec;
    if (!from->empty() && fs::exists(*from, ec) && !fs::is_directory(*from, ec))
      throw std::invalid_argument("file system folder is not a folder: " + from->string());
    if (from->empty() || !fs::is_directory(*from, ec))
      throw std::invalid_argument("file system folder does not exist: " + from->string());
    *to = fs::canonical(*from);
  }
  roots_ = roots;
  canonical_ = canonical;
  log_ = log;
  configured_ = true;
}

void FileSystem::refuse(std::string_view path, std::string_view why) const {
  if (log_) log_->write(LogLevel::Warning, "file system refused path " + std::string(path) + ": " + std::string(why));
}

namespace {
bool within(const fs::path& inner, const fs::path& outer) {
  auto i = inner.begin();
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

// Where an absolute path really leads, following every link on the way, dangling ones included: a
// file written through a link that points nowhere yet is created at the link's target. Nothing
// for a chain of more than 40 links or a part that cannot be looked at.
std::optional<fs::path> realLocation(const fs::path& path, int& hops) {
  fs::path cur = path.root_path();
  for (const auto& part : path.relative_path()) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      cur = cur.parent_path();
      continue;
    }
    fs::path next = cur / part;
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(next, ec);
    if (st.type() == fs::file_type::none) return std::nullopt;
    if (fs::is_symlink(st)) {
      if (++hops > 40) return std::nullopt;
      fs::path target = fs::read_symlink(next, ec);
      if (ec) return std::nullopt;
      if (target.is_relative()) target = cur / target;
      auto real = realLocation(target, hops);
      if (!real) return std::nullopt;
      next = std::move(*real);
    }
    cur = std::move(next);
  }
  return cur;
}
}  // namespace

std::optional<fs::path> FileSystem::resolve(std::string_view path) const {
  if (!configured_) {
    refuse(path, "no folders set");
    return std::nullopt;
  }
  const auto colon = path.find(':');
  if (colon == std::string_view::npos) {
    refuse(path, "no folder prefix");
    return std::nullopt;
  }
  const std::string_view prefix = path.substr(0, colon);
  const fs::path* base = nullptr;
  if (prefix == "docs") base = &canonical_.docs;
  else if (prefix == "comm") base = &canonical_.comm;
  else if (prefix == "root") base = &canonical_.root;
  if (!base) {
    refuse(path, "unknown folder");
    return std::nullopt;
  }
  std::string rel(path.substr(colon + 1));
  if (rel.find('\0') != std::string::npos) {
    refuse(path, "bad character");
    return std::nullopt;
  }
  for (char& c : rel)
    if (c == '\\') c = '/';
  if (!rel.empty() && rel.front() == '/') {
    refuse(path, "absolute path");
    return std::nullopt;
  }
  // Lexically first: no part may climb above the folder.
  std::vector<std::string> parts;
  std::stringstream in(rel);
  for (std::string part; std::getline(in, part, '/');) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (parts.empty()) {
        refuse(path, "leaves its folder");
        return std::nullopt;
      }
      parts.pop_back();
      continue;
    }
    if (part.find(':') != std::string::npos) {
      refuse(path, "bad character");
      return std::nullopt;
    }
    parts.push_back(part);
  }
  fs::path full = *base;
  for (const auto& p : parts) full /= p;
  // Then through the links on disk, those that point nowhere yet included.
  int hops = 0;
  auto real = realLocation(full, hops);
  if (!real || !within(*real, *base)) {
    refuse(path, "leaves its folder");
    return std::nullopt;
  }
  return real;
}

bool FileSystem::exists(std::string_view path) const {
  auto real = resolve(path);
  std::error_code ec;
  return real && fs::exists(*real, ec);
}

std::optional<std::int64_t> FileSystem::timeStamp(std::string_view path) const {
  auto real = resolve(path);
  if (!real) return std::nullopt;
  std::error_code ec;
  auto t = fs::last_write_time(*real, ec);
  if (ec) return std::nullopt;
  return static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count());
}

std::optional<std::string> FileSystem::readFile(std::string_view path) const {
  auto real = resolve(path);
  std::error_code ec;
  if (!real || !fs::is_regular_file(*real, ec)) return std::nullopt;
  std::ifstream file(*real, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream out;
  out << file.rdbuf();
  if (file.bad()) return std::nullopt;
  return out.str();
}

std::optional<std::string> FileSystem::readFile(std::string_view path, std::size_t maxBytes, std::string* error) const {
  auto real = resolve(path);
  if (!real) {
    if (error) *error = "is refused";
    return std::nullopt;
  }
  return readBoundedFile(*real, maxBytes, error);
}

std::size_t FileSystem::countFiles(std::string_view folder, std::string_view wildcard) const {
  if (wildcard.find('/') != std::string_view::npos || wildcard.find('\\') != std::string_view::npos) {
    refuse(wildcard, "wildcard with a folder");
    return 0;
  }
  auto real = resolve(folder);
  std::error_code ec;
  if (!real || !fs::is_directory(*real, ec)) return 0;
  std::size_t count = 0;
  for (const auto& entry : fs::directory_iterator(*real, ec)) {
    std::error_code fec;
    if (entry.is_regular_file(fec) && matchWildcard(wildcard, entry.path().filename().string())) ++count;
  }
  return count;
}

std::string FileSystem::joinPath(std::string_view folder, std::string_view name) {
  std::string out(folder);
  while (!name.empty() && (name.front() == '/' || name.front() == '\\')) name.remove_prefix(1);
  if (!out.empty() && out.back() != '/' && out.back() != '\\' && out.back() != ':') out.push_back('/');
  out.append(name);
  return out;
}

bool FileSystem::matchWildcard(std::string_view pattern, std::string_view name) {
  // Iterative match with one back-track point for the last "*".
  std::size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace platform
