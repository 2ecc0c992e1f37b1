#pragma once
// A developer's harness for the host-dependent widgets: host-rendered texts and downloaded images
// under one root node at chosen positions, and the host's 32-bit integer operations written to the
// debug log. Nothing in the game makes one; a developer makes it by hand and calls its operations.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <glm/vec3.hpp>

#include "common/base/appinvoker.h"
#include "common/base/render/baseapptextnode.h"
#include "common/base/render/basenetimagenode.h"
#include "common/ostrelutility/ostrelnode/trasnnode.h"

class Test {
 public:
  // Digits, Latin letters, CJK characters and two emoji: the mix a host's text renderer must take.
  static constexpr const char* kDefaultText = "124哈哈gg!🤣😖哦哦12342435";

  Test();
  Test(const Test&) = delete;
  Test& operator=(const Test&) = delete;

  // The ready function of the harness's texts; bound to no instance.
  static void _appTextNodeCallback();

  // A text at size 12 in (85, 184, 61, 255), width 250, left aligned, single line, host's font;
  // shown at pos in layer 100 under the root node, filed under the next text number.
  void testAppTextNode(const std::string& str = kDefaultText, glm::vec3 pos = glm::vec3(100, -100, 0));
  // A downloaded image of size x size with corner radius, the default image meanwhile; shown at
  // pos in layer 101 under the root node, filed under the next image number.
  void testNetImage(const std::optional<std::string>& defaultimg, const std::optional<std::string>& url,
                    std::optional<double> size = 100, std::optional<double> radius = 50,
                    glm::vec3 pos = glm::vec3(100, 100, 0));
  // Moves the root node, and with it every node made so far.
  void setRootLocation(glm::vec3 pos = glm::vec3(100, 100, 0));
  // One debug line per integer operation of the host bridge, after "test math function".
  void testMath();

  TransNode root_node;
  AppInvoker app_invoker;
  // Kept for the harness's life: nothing is ever removed.
  std::map<int, std::unique_ptr<BaseAppTextNode>> text;
  int text_id = 1;
  std::map<int, std::unique_ptr<BaseNetImageNode>> net_image;
  int net_image_id = 1;
};
