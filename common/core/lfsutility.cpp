/*
 * Answers questions about paths and creates folders on the current engine's file system. The
 * functions that touch the disk pass their path through normalize first, so the later steps look
 * for "/" alone. exists is built on the attribute query, and rmkdir combines exists and dirname to
 * climb to the nearest folder that is already there, then creates folders on the way back down.
 */
#include "common/core/lfsutility.h"

#include <stdexcept>

#include "platform/engine/script_runtime.h"
#include "platform/engine/script_state.h"

namespace lfsutility {

namespace {
const platform::FileSystem& files() { return platform::currentEngine().get<platform::FileSystem>(); }
}  // namespace

bool isWindows() { return platform::currentEngine().get<platform::ScriptRuntime>().directorySeparator() == '\\'; }

std::string normalize(std::string_view path) {
  std::string out(path);
  if (isWindows())
    for (char& c : out)
      if (c == '\\') c = '/';
  return out;
}

std::optional<platform::FileAttributes> attributes(std::string_view path, std::string* error) {
  std::string p = normalize(path);
  // Windows will not stat "D:/folder/" but will "D:/folder/.".
  if (isWindows() && !p.empty() && p.back() == '/') p.push_back('.');
  return platform::fileAttributes(files(), p, error);
}

std::optional<AttributeValue> attributes(std::string_view path, std::string_view request, std::string* error) {
  // The name is checked before the disk is asked, so an unknown name raises even for a path that
  // does not exist.
  if (request != "mode" && request != "permissions" && request != "size" && request != "modification")
    throw std::invalid_argument("invalid attribute name '" + std::string(request) + "'");
  auto all = attributes(path, error);
  if (!all) return std::nullopt;
  if (request == "mode") return AttributeValue(all->mode);
  if (request == "permissions") return AttributeValue(all->permissions);
  if (request == "size") return AttributeValue(static_cast<std::int64_t>(all->size));
  return AttributeValue(all->modification);
}

bool exists(std::string_view path) { return attributes(path, "mode").has_value(); }

// Cuts from the right: "root:a/b/" loses its final slash, then "b", leaving "root:a/". The scan
// also stops at ":", so "root:" is its own parent.
std::string dirname(std::string_view oldpath) {
  const std::string p = normalize(oldpath);
  std::size_t end = p.size();
  while (end > 0 && p[end - 1] == '/') --end;                         // the slashes after the name
  while (end > 0 && p[end - 1] != '/' && p[end - 1] != ':') --end;  // the name
  if (end == 0) return std::string(oldpath);
  return p.substr(0, end);
}

platform::FileResult rmkdir(std::string_view path) {
  const std::string p = normalize(path);
  if (exists(p)) return platform::FileResult::success();
  const std::string parent = dirname(p);
  // dirname returns its input for a top folder or a single bare name. This check ends the
  // recursion there, since no shorter parent is left to try.
  if (parent == p) return platform::FileResult::failure("mkdir: unable to create root directory");
  platform::FileResult up = rmkdir(parent);
  if (!up) return platform::FileResult::failure(up.error + " (creating " + p + ")");
  return platform::makeDirectory(files(), p);
}

}  // namespace lfsutility
