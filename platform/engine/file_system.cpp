#include "platform/engine/file_system.h"

#include "platform/engine/bounded_file.h"

#include <cerrno>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <sys/stat.h>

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

// What the walk's last look saw of the place it ended on (that place is no link: links are
// followed), so that a caller need not look at it again.
struct FileSystem::Look {
  bool taken = false;  // false: the walk ended without looking (on a "..", or on the folder itself)
  bool found = false;
  struct ::stat st {};
};

namespace {

// Whether the real path `inner` is `outer` or below it.
bool within(std::string_view inner, std::string_view outer) {
  if (outer == "/") return !inner.empty() && inner.front() == '/';
  return inner.substr(0, outer.size()) == outer && (inner.size() == outer.size() || inner[outer.size()] == '/');
}

// The names of a path between its slashes, "." and empty ones left out.
std::vector<std::string_view> namesOf(std::string_view path) {
  std::vector<std::string_view> names;
  for (std::size_t at = 0; at <= path.size();) {
    std::size_t slash = path.find('/', at);
    if (slash == std::string_view::npos) slash = path.size();
    const std::string_view name = path.substr(at, slash - at);
    at = slash + 1;
    if (!name.empty() && name != ".") names.push_back(name);
  }
  return names;
}

// Where `names` below the real folder `from` really lead, following every link on the way,
// dangling ones included: a file written through a link that points nowhere yet is created at the
// link's target. `from` itself is not looked at again (it is a checked folder, or the real place
// reached so far), so only the names below it cost a look each. Nothing for a chain of more than
// 40 links or a name that cannot be looked at.
std::optional<std::string> realLocation(std::string from, const std::vector<std::string_view>& names, int& hops,
                                        FileSystem::Look& last) {
  last = {};
  std::string cur = std::move(from);
  for (const std::string_view name : names) {
    if (name == "..") {
      const std::size_t slash = cur.rfind('/');
      cur.resize(slash == 0 || slash == std::string::npos ? 1 : slash);
      last.taken = false;
      continue;
    }
    const std::size_t before = cur.size();
    if (cur.back() != '/') cur.push_back('/');
    cur.append(name);
    struct ::stat st {};
    if (::lstat(cur.c_str(), &st) != 0) {
      // Not there (yet): the rest of the path names nothing on disk either.
      if (errno != ENOENT && errno != ENOTDIR) return std::nullopt;
      last = {true, false, {}};
    } else if (S_ISLNK(st.st_mode)) {
      if (++hops > 40) return std::nullopt;
      std::error_code ec;
      const std::string target = fs::read_symlink(cur, ec).native();
      if (ec || target.empty()) return std::nullopt;
      cur.resize(before);
      // An absolute target is walked from the top; a relative one from where the link stands.
      auto real = realLocation(target.front() == '/' ? std::string("/") : std::move(cur), namesOf(target), hops, last);
      if (!real) return std::nullopt;
      cur = std::move(*real);
    } else {
      last = {true, true, st};
    }
  }
  return cur;
}

}  // namespace

std::optional<fs::path> FileSystem::resolve(std::string_view path) const {
  Look look;
  return walk(path, look);
}

std::optional<fs::path> FileSystem::walk(std::string_view path, Look& look, std::string* why) const {
  const auto refused = [&](std::string_view reason) {
    refuse(path, reason);
    if (why) *why = reason;
    return std::nullopt;
  };
  if (!configured_) return refused("no folders set");
  const auto colon = path.find(':');
  // A file's own path is the likely slip: say what is wanted instead.
  if (colon == std::string_view::npos)
    return refused("no folder prefix (an engine path begins with docs:, comm: or root:)");
  const std::string_view prefix = path.substr(0, colon);
  const fs::path* base = nullptr;
  if (prefix == "docs") base = &canonical_.docs;
  else if (prefix == "comm") base = &canonical_.comm;
  else if (prefix == "root") base = &canonical_.root;
  if (!base) return refused("unknown folder (an engine path begins with docs:, comm: or root:)");
  std::string rel(path.substr(colon + 1));
  if (rel.find('\0') != std::string::npos) return refused("bad character");
  for (char& c : rel)
    if (c == '\\') c = '/';
  if (!rel.empty() && rel.front() == '/') return refused("absolute path");
  // Lexically first: no name may climb above the folder.
  std::vector<std::string_view> names;
  for (const std::string_view name : namesOf(rel)) {
    if (name == "..") {
      if (names.empty()) return refused("leaves its folder");
      names.pop_back();
      continue;
    }
    if (name.find(':') != std::string_view::npos) return refused("bad character");
    names.push_back(name);
  }
  // Then through the links on disk below the folder (made real by setRoots), those that point
  // nowhere yet included.
  int hops = 0;
  auto real = realLocation(base->native(), names, hops, look);
  if (!real || !within(*real, base->native())) return refused("leaves its folder");
  return fs::path(std::move(*real));
}

bool FileSystem::exists(std::string_view path) const {
  Look look;
  auto real = walk(path, look);
  if (!real) return false;
  if (look.taken) return look.found;
  std::error_code ec;
  return fs::exists(*real, ec);
}

std::optional<std::int64_t> FileSystem::timeStamp(std::string_view path) const {
  auto real = resolve(path);
  if (!real) return std::nullopt;
  std::error_code ec;
  auto t = fs::last_write_time(*real, ec);
  if (ec) return std::nullopt;
  return static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count());
}

// The regular file's status, from the walk's last look when it took one.
bool FileSystem::regularFile(const fs::path& real, Look& look) {
  if (!look.taken) {
    look.taken = true;
    look.found = ::stat(real.c_str(), &look.st) == 0;
  }
  return look.found && S_ISREG(look.st.st_mode);
}

std::optional<FileSystem::FileStamp> FileSystem::stamp(std::string_view path) const {
  Look look;
  auto real = walk(path, look);
  if (!real || !regularFile(*real, look)) return std::nullopt;
  const auto& st = look.st;
  const std::int64_t time = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  return FileStamp{std::move(*real), time, static_cast<std::uintmax_t>(st.st_size)};
}

std::optional<std::string> FileSystem::readFile(std::string_view path) const {
  Look look;
  auto real = walk(path, look);
  if (!real || !regularFile(*real, look)) return std::nullopt;
  std::ifstream file(*real, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream out;
  out << file.rdbuf();
  if (file.bad()) return std::nullopt;
  return out.str();
}

std::optional<std::string> FileSystem::readFile(std::string_view path, std::size_t maxBytes, std::string* error) const {
  Look look;
  std::string why;
  auto real = walk(path, look, &why);
  if (!real) {
    if (error) *error = "is refused: " + why;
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
