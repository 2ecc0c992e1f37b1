/*
 * Turns the text of an atlas or skeleton file into plain data, or into an error text and no data.
 * An atlas is read line by line, with a flag telling whether the next line must open a page. A
 * skeleton is read into a JSON tree while MemberOrder listens to the parse events; parseSkeleton
 * then takes animation and skin names from that record and the animations' contents from the tree.
 * The lookups at the end of this chain return pointers into the data, so these live no longer than
 * the object searched.
 */
#include "platform/spine/spine_data.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/engine/file_system.h"
#include "platform/engine/json_reader.h"

namespace platform::spine {

namespace {

// Strips the carriage return too, so lines ending in CR LF parse like plain ones. The result is a
// view into the given text.
std::string_view trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// The largest numeric "time" anywhere below `j`; key frames without one stand at 0. Recursive: `j`
// comes from the bounded reader, so its depth is too.
double largestTime(const nlohmann::json& j) {
  // Starting at 0 means negative times never count: key frames at -1, 0.5 and 1.25 give 1.25.
  double best = 0;
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() == "time" && it->is_number()) {
        const double t = it->get<double>();
        if (std::isfinite(t)) best = std::max(best, t);
      } else {
        // A "time" member that is not a number also lands here, so an object that happens to have
        // that name is still searched.
        best = std::max(best, largestTime(*it));
      }
    }
  } else if (j.is_array()) {
    for (const auto& e : j) best = std::max(best, largestTime(e));
  }
  return best;
}

// Names from an array of objects with a "name"; false (with `error`) on a bad element or a repeat.
bool namesOf(const nlohmann::json& list, const char* what, std::vector<std::string>& out, std::string& error) {
  // On failure, out keeps the names read before the bad element, so the caller must discard it.
  std::set<std::string> seen;
  for (const auto& e : list) {
    if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) {
      error = std::string(what) + " without a name";
      return false;
    }
    std::string name = e["name"].get<std::string>();
    if (!seen.insert(name).second) {
      error = std::string("repeated ") + what + " " + name;
      return false;
    }
    out.push_back(std::move(name));
  }
  return true;
}

// A plain tree keeps an object's keys sorted. The file order of the root's "animations" and "skins"
// members is noted while the text is parsed: skins are listed in file order, and of several bad
// animations the first in the file is named. A key written twice keeps its first place (and its
// last value, as in the tree); a member written twice at the root counts by its last writing.
class MemberOrder {
 public:
  std::vector<std::string> animations, skins;

  // Root keys, and the start and end of an object that is a root member's value, arrive at depth
  // 1; that object's own keys arrive at depth 2. Deeper keys, such as those inside a single
  // animation, are passed over.
  bool operator()(int depth, nlohmann::json::parse_event_t event, const nlohmann::json& parsed) {
    using Event = nlohmann::json::parse_event_t;
    if (depth == 1 && event == Event::key) {
      rootKey_ = parsed.get<std::string>();
    } else if (depth == 1 && event == Event::object_start) {
      filling_ = rootKey_ == "animations" ? &animations : rootKey_ == "skins" ? &skins : nullptr;
      // For a root with "skins" {"a", "b"} and later "skins" {"c"}, this leaves only "c", matching
      // the tree, which holds the later value.
      if (filling_) filling_->clear();
      seen_.clear();
    } else if (depth == 1 && event == Event::object_end) {
      filling_ = nullptr;
    } else if (depth == 2 && event == Event::key && filling_) {
      std::string key = parsed.get<std::string>();
      if (seen_.insert(key).second) filling_->push_back(std::move(key));
    }
    // Returning false would make the parser drop the value from the tree.
    return true;
  }

 private:
  // The latest root key; an object that opens at depth 1 is its value.
  std::string rootKey_;
  // Points at one of the two lists above while its object is open, otherwise null.
  std::vector<std::string>* filling_ = nullptr;
  std::set<std::string> seen_;
};

}  // namespace

// Region names may repeat, since parseAtlas does not reject that; the first in page order wins.
const AtlasRegion* Atlas::findRegion(std::string_view name) const {
  for (const auto& page : pages)
    for (const auto& region : page.regions)
      if (region.name == name) return &region;
  return nullptr;
}

std::optional<double> SkeletonData::animationLength(std::string_view name) const {
  // The map's default comparison takes only std::string keys, hence the copy of the view.
  auto it = animations.find(std::string(name));
  if (it == animations.end()) return std::nullopt;
  return it->second;
}

bool SkeletonData::hasSkin(std::string_view name) const {
  return std::find(skins.begin(), skins.end(), name) != skins.end();
}

const Bone* SkeletonData::findBone(std::string_view name) const {
  for (const auto& bone : bones)
    if (bone.name == name) return &bone;
  return nullptr;
}

// The colon decides only when there is no slash; a path with neither, such as "b.atlas", gives an
// empty folder.
std::string folderOf(std::string_view path) {
  const auto slash = path.rfind('/');
  if (slash != std::string_view::npos) return std::string(path.substr(0, slash));
  const auto colon = path.find(':');
  return colon == std::string_view::npos ? std::string() : std::string(path.substr(0, colon + 1));
}

std::optional<Atlas> parseAtlas(std::string_view text, std::string_view atlasPath, std::string& error) {
  Atlas atlas;
  const std::string folder = folderOf(atlasPath);
  bool expectPage = true;
  size_t lineNo = 0;
  size_t pos = 0;
  // The comparison includes the size, so text without a final newline still has its last line
  // read, and empty text counts as one blank line and ends in "no page". The loop stops because
  // pos then becomes size + 1.
  while (pos <= text.size()) {
    auto end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = trim(text.substr(pos, end - pos));
    pos = end + 1;
    ++lineNo;
    if (line.empty()) {
      expectPage = true;
      continue;
    }
    const auto colon = line.find(':');
    if (expectPage) {
      // A property line straight after a blank line is caught here, instead of being taken for an
      // image name.
      if (colon != std::string_view::npos) {
        error = "line " + std::to_string(lineNo) + ": page image name expected";
        return std::nullopt;
      }
      AtlasPage page;
      page.name = std::string(line);
      page.path = FileSystem::joinPath(folder, line);
      atlas.pages.push_back(std::move(page));
      expectPage = false;
      continue;
    }
    // A page exists by now: expectPage turns false only after one has been added.
    AtlasPage& page = atlas.pages.back();
    if (colon == std::string_view::npos) {
      page.regions.push_back({std::string(line), {}});
      continue;
    }
    // Splits at the first colon, so "a: b:c" gives key "a" and value "b:c". The value may be
    // empty, and a repeated key keeps its last value.
    const std::string key(trim(line.substr(0, colon)));
    const std::string value(trim(line.substr(colon + 1)));
    if (key.empty()) {
      error = "line " + std::to_string(lineNo) + ": property without a key";
      return std::nullopt;
    }
    (page.regions.empty() ? page.properties : page.regions.back().properties)[key] = value;
  }
  if (atlas.pages.empty()) {
    error = "no page";
    return std::nullopt;
  }
  return atlas;
}

std::optional<SkeletonData> parseSkeleton(std::string_view json, std::string& error) {
  // Must start empty: further down, an empty error after a failed check means that namesOf gave no
  // reason and the member had the wrong type.
  error.clear();
  std::string why;
  MemberOrder order;
  const std::optional<nlohmann::json> read = jsonreader::readWithEvents(
      json, [&order](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        return order(depth, event, parsed);
      },
      &why);
  if (!read) {
    error = "not JSON: " + why;
    return std::nullopt;
  }
  const nlohmann::json& root = *read;
  if (!root.is_object()) {
    error = "not a JSON object";
    return std::nullopt;
  }
  SkeletonData data;
  if (auto animations = root.find("animations"); animations != root.end()) {
    if (!animations->is_object()) {
      error = "\"animations\" is not an object";
      return std::nullopt;
    }
    for (const std::string& name : order.animations) {
      const auto found = animations->find(name);
      if (found == animations->end()) continue;  // every noted key is there; never throw on a file
      const nlohmann::json& animation = *found;
      if (!animation.is_object()) {
        error = "animation " + name + " is not an object";
        return std::nullopt;
      }
      data.animations[name] = largestTime(animation);
    }
  }
  if (auto skins = root.find("skins"); skins != root.end()) {
    if (skins->is_object()) {
      // For an object, only the member names matter; their contents are not checked.
      data.skins = std::move(order.skins);
    } else if (!skins->is_array() || !namesOf(*skins, "skin", data.skins, error)) {
      if (error.empty()) error = "\"skins\" is neither an object nor an array";
      return std::nullopt;
    }
  }
  if (auto bones = root.find("bones"); bones != root.end()) {
    std::vector<std::string> names;
    if (!bones->is_array() || !namesOf(*bones, "bone", names, error)) {
      if (error.empty()) error = "\"bones\" is not an array";
      return std::nullopt;
    }
    for (size_t i = 0; i < names.size(); ++i) data.bones.push_back({names[i], static_cast<int>(i)});
  }
  return data;
}

}  // namespace platform::spine
