/*
 * Logs the starting state of the core classes and the names of standard nodes, then runs a small
 * tree through its full path: JSON value, text, load, one tick. The log is the only check made, as
 * no value is compared with an expected one. The caller receives the ticked tree with the
 * blackboard it used and can inspect both.
 */
#include "common/solvane/tests.h"

#include <string>

#include "common/core/utility.h"
#include "common/solvane/actions/Error.h"
#include "common/solvane/actions/Failer.h"
#include "common/solvane/actions/Runner.h"
#include "common/solvane/actions/Succeeder.h"
#include "common/solvane/actions/Wait.h"
#include "common/solvane/composites/MemPriority.h"
#include "common/solvane/composites/MemSequence.h"
#include "common/solvane/composites/Priority.h"
#include "common/solvane/composites/Sequence.h"
#include "common/solvane/decorators/Inverter.h"
#include "common/solvane/decorators/MaxTime.h"
#include "common/solvane/decorators/RepeatUntilFailure.h"
#include "common/solvane/decorators/RepeatUntilSuccess.h"
#include "common/solvane/decorators/Repeater.h"
#include "common/solvane/slv.h"

namespace slv {

namespace {

void label(const std::string& text) { LOG("---- " + text + " ----"); }

void field(const std::string& key, const std::string& value) { LOG(key + ": " + value); }

// Taking the base class by reference lets one function log a plain BaseNode and a Condition alike.
// The two JSON fields are printed as their compact text.
void baseFields(const BaseNode& n) {
  field("id", n.id.toText());
  field("name", n.name);
  field("title", n.title);
  field("description", n.description);
  field("parameters", n.parameters.dump());
  field("properties", n.properties.dump());
}

// Builds the tree as linked ids, not nested objects: the root names ...001, whose child is ...002,
// whose children are ...003 and ...004. Each node is stored under a key equal to its own "id", so
// changing an id means changing its key and the links to it as well.
nlohmann::json sampleTree() {
  // Fills the fields that all four nodes share. The links "child" and "children" are added
  // afterwards, since only the inner nodes have them.
  auto node = [](const char* id, const char* name, const char* title, nlohmann::json properties, int x, int y) {
    return nlohmann::json{{"id", id},           {"name", name},
                          {"title", title},     {"description", ""},
                          {"properties", std::move(properties)},
                          {"display", {{"x", x}, {"y", y}}}};
  };
  // The double braces make an object with one key, {"maxLoop": 5}.
  auto repeater = node("b1f3c9d2-0a41-4e8e-9d5c-7f21a6c0e001", "Repeater", "Repeater <maxLoop>x", {{"maxLoop", 5}}, 0, 0);
  repeater["child"] = "b1f3c9d2-0a41-4e8e-9d5c-7f21a6c0e002";
  auto sequence = node("b1f3c9d2-0a41-4e8e-9d5c-7f21a6c0e002", "Sequence", "Sequence", nlohmann::json::object(), 0, 120);
  // A braced list of two plain strings becomes a JSON array, because its elements are not key and
  // value pairs. The order of the ids is the order of the children.
  sequence["children"] = {"b1f3c9d2-0a41-4e8e-9d5c-7f21a6c0e003", "b1f3c9d2-0a41-4e8e-9d5c-7f21a6c0e004"};
  // Made an object explicitly, because a default JSON value is null and would be written as null
  // if it stayed empty.
  nlohmann::json nodes = nlohmann::json::object();
  nodes["b1f3c9d2-0a41-4e8e-9d5c-7f21a6c0e001"] = repeater;
  nodes["b1f3c9d2-0a41-4e8e-9d5c-7f21a6c0e002"] = sequence;
  nodes["b1f3c9d2-0a41-4e8e-9d5c-7f21a6c0e003"] =
      node("b1f3c9d2-0a41-4e8e-9d5c-7f21a6c0e003", "Failer", "Failer", nlohmann::json::object(), -80, 240);
  nodes["b1f3c9d2-0a41-4e8e-9d5c-7f21a6c0e004"] =
      node("b1f3c9d2-0a41-4e8e-9d5c-7f21a6c0e004", "Succeeder", "Succeeder", nlohmann::json::object(), 80, 240);
  return nlohmann::json{{"id", "5e0c7a10-3d2b-4c6f-8a91-2b4e6d8f0a00"},
                        {"title", "A behavior tree"},
                        {"description", ""},
                        {"root", "b1f3c9d2-0a41-4e8e-9d5c-7f21a6c0e001"},
                        {"properties", nlohmann::json::object()},
                        {"nodes", nodes},
                        {"display", {{"camera_x", 640}, {"camera_y", 360}, {"camera_z", 1}, {"x", 0}, {"y", -120}}},
                        {"custom_nodes", nlohmann::json::array()}};
}

}  // namespace

SelfTest selfTest() {
  label("solvane " + std::string(VERSION));

  Action action;
  label("Action");
  field("category", action.category);

  BaseNode base;
  label("BaseNode");
  baseFields(base);

  Condition condition;
  label("Condition");
  baseFields(condition);

  Composite composite;
  label("Composite");
  field("children", std::to_string(composite.children.size()));

  Decorator decorator;
  label("Decorator");
  // A new decorator may have no child, so the pointer is tested before its id is read; the tree's
  // root below is treated the same way.
  field("child", decorator.child ? decorator.child->id.toText() : "nil");

  BehaviorTree tree;
  label("BehaviorTree");
  field("id", tree.id.toText());
  field("title", tree.title);
  field("description", tree.description);
  field("properties", tree.properties.dump());
  field("root", tree.root ? tree.root->id.toText() : "nil");
  field("debug", tree.debug.has_value() ? "set" : "nil");

  Blackboard blackboard;
  label("Blackboard");
  field("_baseMemory", std::to_string(blackboard.baseMemory().size()) + " keys");
  field("_treeMemory", std::to_string(blackboard.treeMemory().size()) + " trees");

  label("standard nodes");
  field("name", Error().name);
  field("name", Failer().name);
  field("name", Runner().name);
  field("name", Succeeder().name);
  field("name", Wait().name);
  field("name", MemPriority().name);
  field("name", MemSequence().name);
  field("name", Priority().name);
  field("name", Sequence().name);
  field("name", Inverter().name);
  // The one node in this list that is built with parameters; the others use their defaults.
  field("name", MaxTime(nlohmann::json{{"maxTime", 0}}).name);
  field("name", Repeater().name);
  field("name", RepeatUntilFailure().name);
  field("name", RepeatUntilSuccess().name);

  label("sample tree");
  // Both objects live on the heap, so their addresses stay the same when the result is returned to
  // the caller.
  SelfTest out{std::make_unique<BehaviorTree>(), std::make_unique<Blackboard>()};
  const NodeRegistry none;
  // The value is written out as text first, so that load also has to parse it, as it would a tree
  // from a file.
  out.tree->load(sampleTree().dump(), &none);
  out.tree->tick(std::any(), out.blackboard.get());
  return out;
}

}  // namespace slv
