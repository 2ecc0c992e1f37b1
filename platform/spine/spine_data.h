#pragma once
// The skeletal-animation runtime's file data: the atlas (texture pages and their regions) and the
// skeleton (animations with their lengths, skins, bones). Parsing never throws on bad input: it
// gives nothing and says why.
//
// Atlas text: pages separated by blank lines. A page starts with its image file name (relative to
// the atlas's folder); then "key: value" lines belong to the page, or, after a region name, to that
// region; any other line names a region.
//
// Skeleton JSON: an object. "animations" (optional) is an object whose members are the animations;
// an animation's length is the largest key-frame "time" (seconds) found anywhere inside it, 0 when
// it has none. "skins" (optional) is an object whose members are the skins, or an array of objects
// each with a "name". "bones" (optional) is an array of objects each with a "name". Anything else is
// not read. A member of the wrong type, a skin or bone without a name, or a repeated name makes the
// file bad.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::spine {

struct AtlasRegion {
  std::string name;
  std::map<std::string, std::string> properties;
};

struct AtlasPage {
  std::string name;  // as written in the atlas
  std::string path;  // the image's engine path, beside the atlas
  std::map<std::string, std::string> properties;
  std::vector<AtlasRegion> regions;
};

struct Atlas {
  std::vector<AtlasPage> pages;
  const AtlasRegion* findRegion(std::string_view name) const;
};

struct Bone {
  std::string name;
  int index = 0;  // place in the skeleton's bone list
};

struct SkeletonData {
  std::map<std::string, double> animations;  // name -> length in seconds
  std::vector<std::string> skins;            // in file order
  std::vector<Bone> bones;                   // in file order

  std::optional<double> animationLength(std::string_view name) const;
  bool hasSkin(std::string_view name) const;
  const Bone* findBone(std::string_view name) const;
};

// The folder part of an engine path ("docs:a/b.atlas" gives "docs:a", "docs:b.atlas" gives "docs:").
std::string folderOf(std::string_view path);

// `atlasPath` places the page images. Does not check that they exist.
std::optional<Atlas> parseAtlas(std::string_view text, std::string_view atlasPath, std::string& error);
std::optional<SkeletonData> parseSkeleton(std::string_view json, std::string& error);

}  // namespace platform::spine
