/*
 * Builds text and image widgets on demand, attaches each to one root node and files it in a map
 * that owns it from then on. The running numbers serve as map keys and only grow, so a later
 * widget never replaces an earlier one. A separate check logs the results of the host's integer
 * operations.
 */
#include "common/base/test.h"

#include <glm/vec4.hpp>

#include "common/base/utils.h"

Test::Test() = default;

void Test::_appTextNodeCallback() { debug_log("_appTextNodeCallback called"); }

void Test::testAppTextNode(const std::string& str, glm::vec3 pos) {
  auto node = std::make_unique<BaseAppTextNode>();
  node->CreateResource(str, 12, glm::vec4(85, 184, 61, 255), std::nullopt, 250, BaseAppTextNode::ALIGNMENT_LEFT,
                       true, &Test::_appTextNodeCallback);
  node->SetShow(true);
  node->SetLocalPosition(pos);
  node->SetLayer(100);
  root_node.AttachNode(*node);
  // The move leaves node empty, so every call on the widget, attaching included, has to come
  // before it.
  text[text_id] = std::move(node);
  ++text_id;
}

void Test::testNetImage(const std::optional<std::string>& defaultimg, const std::optional<std::string>& url,
                        std::optional<double> size, std::optional<double> radius, glm::vec3 pos) {
  debug_log("do test net image");
  auto node = std::make_unique<BaseNetImageNode>();
  node->CreateResource(defaultimg, url, size, radius, &root_node);
  node->SetLocalPosition(pos);
  node->SetShow(true);
  node->SetLayer(101);
  // The widget's node is its current picture's: after a download that completed inside
  // CreateResource it is already below the root node, and attaching again changes nothing.
  root_node.AttachNode(*node);
  net_image[net_image_id] = std::move(node);
  ++net_image_id;
}

void Test::setRootLocation(glm::vec3 pos) { root_node.SetLocalPosition(pos); }

void Test::testMath() {
  debug_log("test math function");
  // The %s directive accepts any value kind, so these lines do not depend on the type the bridge
  // returns. By arithmetic, and, or and xor of 100 and 200 are 64, 236 and 172; the shifts give
  // 400 and 25.
  debug_log("math cand for 100&200 result:%s", app_invoker.cand(100, 200));
  debug_log("math cor for 100|200 result:%s", app_invoker.cor(100, 200));
  debug_log("math cxor for 100^200 result:%s", app_invoker.cxor(100, 200));
  debug_log("math cnot for 100 result:%s", app_invoker.cnot(100));
  debug_log("math clshift for 100<<2 result:%s", app_invoker.clshift(100, 2));
  debug_log("math crshift for 100>>2 result:%s", app_invoker.crshift(100, 2));
  debug_log("math ctohex for 100 result:%s", app_invoker.ctohex(100));
}
