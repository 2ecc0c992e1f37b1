/*
 * Checks the library's core: how ids are drawn, how a tree is built from JSON and what it refuses,
 * how init and tick drive the nodes, and how the blackboard keeps its scopes apart. Most tests
 * load a small tree, look nodes up by their key in the file, then run init and tick against a
 * blackboard and read the counters of scripted leaves. A World stands behind each test that builds
 * nodes, because it supplies the id counter and the log that the checks read. Load errors arrive
 * as exceptions and are compared as text, so the wording of the messages is part of what is fixed
 * here.
 */
#include "common/solvane/core.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "common/solvane/actions/Succeeder.h"
#include "common/solvane/composites/Sequence.h"
#include "common/solvane/decorators/Inverter.h"
#include "common/solvane/slv.h"
#include "tests/support/log_messages.h"
#include "tests/support/solvane_fixture.h"
#include "tests/support/world.h"

namespace {

using nlohmann::json;
using testsupport::NodeHarness;
using testsupport::ScriptedNode;
using testsupport::World;

// The editor's form: a priority over a sequence (a limited repeater over a leaf, a wait) and an
// inverter; some nodes carry editor ids, one has no "id" and one no "properties".
const char kTree[] = R"({
  "id": "t-1", "title": "Effect tree", "description": "two branches", "root": "a",
  "properties": {"k": "v"},
  "display": {"camera_x": 1, "camera_y": 2, "camera_z": 1, "x": 0, "y": 0},
  "custom_nodes": [],
  "nodes": {
    "a": {"id": "a", "name": "Priority", "title": "Top", "description": "d", "properties": {}, "children": ["b", "f"]},
    "b": {"id": "b", "name": "Sequence", "properties": {}, "children": ["c", "e"]},
    "c": {"id": "c", "name": "Repeater", "properties": {"maxLoop": 2}, "child": "d"},
    "d": {"name": "Succeeder", "properties": {}, "display": {"x": 3, "y": 4}},
    "e": {"id": "e", "name": "Wait", "properties": {"milliseconds": 1000}},
    "f": {"id": "f", "name": "Inverter", "child": "g"},
    "g": {"id": "g", "name": "Failer", "properties": {"note": "x"}}
  }
})";

// Turns the outcome of a load into a text that can be compared. Only std::runtime_error is caught,
// so a parser exception that load let through unchanged would fail the test instead of being taken
// for a message. Without a registry the names resolve to the library's own classes.
std::string loadError(slv::BehaviorTree& tree, const json& input, const slv::NodeRegistry* names = nullptr) {
  try {
    tree.load(input, names);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "(no error)";
}

// The keys of a node's links in the tree's file ("-" for a decorator without a child).
std::vector<std::string> childKeys(const slv::BehaviorTree& tree, const slv::BaseNode* n) {
  // Finds the key by comparing node addresses, as a node does not have to carry its key as its id.
  // It tries just the keys of kTree, so a node under another key would also come out as "-".
  auto keyOf = [&tree](const slv::BaseNode* c) {
    for (const char* k : {"a", "b", "c", "d", "e", "f", "g"})
      if (c && tree.node(k) == c) return std::string(k);
    return std::string("-");
  };
  std::vector<std::string> out;
  // A decorator gives exactly one entry and a composite one for each child in order; a leaf
  // matches neither cast and gives an empty list.
  if (auto* d = dynamic_cast<const slv::Decorator*>(n)) out.push_back(keyOf(d->child));
  if (auto* c = dynamic_cast<const slv::Composite*>(n))
    for (auto* k : c->children) out.push_back(keyOf(k));
  return out;
}

TEST(SolvaneIds, OneCounterPerScriptStateSharedByTreesAndNodes) {
  for (int round = 0; round < 2; ++round) {  // a fresh state starts again at 1
    // The World is declared before the tree and the nodes, so the counter is there when they are
    // constructed and they are destroyed before it goes.
    World w;
    slv::BehaviorTree tree;
    slv::Succeeder a;
    slv::Sequence b;
    slv::Inverter c;
    slv::BaseNode d;
    EXPECT_EQ(tree.id, slv::Id(1LL));
    EXPECT_EQ(a.id, slv::Id(2LL));
    EXPECT_EQ(b.id, slv::Id(3LL));
    EXPECT_EQ(c.id, slv::Id(4LL));
    EXPECT_EQ(d.id, slv::Id(5LL));
    // Five objects have taken 1 to 5, and a direct call draws from the same counter, so it gives
    // 6.
    EXPECT_EQ(slv::createUUID(), 6);
    EXPECT_EQ(slv::createUUID(), 7);
  }
  World w;
  slv::BehaviorTree tree;  // 1; the seven nodes take 2 to 8 in key order
  // Wrapping the text in json makes a JSON string value, not an object, so this goes through
  // load's own decoding.
  tree.load(json(kTree));
  EXPECT_EQ(tree.id, slv::Id(1LL));
  EXPECT_EQ(tree.node("d")->id, slv::Id(5LL));  // no "id": the counter's stays
  EXPECT_EQ(tree.node("c")->id, slv::Id(std::string("c")));
  // c is the third key and drew 4 when it was constructed; the file's id then replaced it. The
  // drawn number is spent all the same, which is why the next one is 9 although only d still shows
  // its own.
  EXPECT_NE(tree.node("c")->id, slv::Id(4LL));
  EXPECT_EQ(slv::createUUID(), 9);
}

TEST(SolvaneLoad, TableAndTextGiveTheSameTree) {
  World w;
  slv::BehaviorTree fromText, fromTable;
  fromText.load(json(kTree));  // a JSON string value is decoded as the editor's text
  fromTable.load(json::parse(kTree));
  for (auto* t : {&fromText, &fromTable}) {
    EXPECT_EQ(t->title, "Effect tree");
    EXPECT_EQ(t->description, "two branches");
    EXPECT_EQ(t->properties, json({{"k", "v"}}));
    ASSERT_EQ(t->nodeCount(), 7u);
    ASSERT_EQ(t->root, t->node("a"));
  }
  for (const char* key : {"a", "b", "c", "d", "e", "f", "g"}) {
    const slv::BaseNode* x = fromText.node(key);
    const slv::BaseNode* y = fromTable.node(key);
    ASSERT_TRUE(x && y) << key;
    EXPECT_EQ(x->name, y->name) << key;
    EXPECT_EQ(x->title, y->title) << key;
    EXPECT_EQ(x->description, y->description) << key;
    EXPECT_EQ(x->properties, y->properties) << key;
    EXPECT_EQ(x->parameters, y->parameters) << key;
    // d has no id in the file, so the two trees differ here. The trees take 1 and 2, the first
    // load gives its nodes 3 to 9 and the second 10 to 16, which makes d 6 in one and 13 in the
    // other.
    if (std::string(key) != "d") {
      EXPECT_EQ(x->id, y->id) << key;
    }
    EXPECT_EQ(childKeys(fromText, x), childKeys(fromTable, y)) << key;
  }
  // Fields of the node entry replace the class's; absent ones leave them.
  EXPECT_EQ(fromText.node("a")->title, "Top");
  EXPECT_EQ(fromText.node("a")->description, "d");
  // The entry for e has no title, so the class's stays, with its placeholder not filled in from
  // the properties.
  EXPECT_EQ(fromText.node("e")->title, "Wait <milliseconds>ms");
  EXPECT_EQ(fromText.node("g")->properties, json({{"note", "x"}}));
  EXPECT_EQ(fromText.node("f")->properties, json::object());  // no "properties"
  EXPECT_EQ(childKeys(fromText, fromText.node("a")), (std::vector<std::string>{"b", "f"}));
  EXPECT_EQ(childKeys(fromText, fromText.node("b")), (std::vector<std::string>{"c", "e"}));
  EXPECT_EQ(childKeys(fromText, fromText.node("f")), (std::vector<std::string>{"g"}));
  EXPECT_EQ(childKeys(fromText, fromText.node("c")), (std::vector<std::string>{"d"}));
}

// Records what its constructor was handed.
struct Probe : slv::Action {
  Probe(const json& properties, const std::any& target) : got(properties), hadTarget(target.has_value()) {
    name = "Succeeder";
  }
  slv::Status tick(slv::Tick&) override { return slv::RUNNING; }
  json got;
  bool hadTarget;
};

TEST(SolvaneLoad, TheGivenRegistryWinsAndEveryConstructorGetsAnObject) {
  World w;
  slv::NodeRegistry names;
  names.add<Probe>("Succeeder");
  slv::BehaviorTree tree;
  // The last argument is the target handed on to the constructors; its value does not matter, only
  // that the probes see one.
  tree.load(json::parse(R"({"root": "s", "nodes": {
    "s": {"name": "Sequence", "children": ["p", "q"]},
    "p": {"name": "Succeeder"},
    "q": {"name": "Succeeder", "properties": {"n": 1}}}})"),
            &names, std::any(7));
  auto* p = dynamic_cast<Probe*>(tree.node("p"));
  auto* q = dynamic_cast<Probe*>(tree.node("q"));
  ASSERT_TRUE(p && q);
  // The entry for p has no "properties", yet its constructor receives an empty object and not
  // null, so node classes can look up keys without checking the type first.
  EXPECT_TRUE(p->got.is_object() && p->got.empty());
  EXPECT_EQ(q->got, json({{"n", 1}}));
  EXPECT_TRUE(q->hadTarget);
  EXPECT_NE(dynamic_cast<slv::Sequence*>(tree.node("s")), nullptr);  // not in the registry: the library's

  slv::BehaviorTree plain;  // no registry: the library's own
  plain.load(json::parse(R"({"root": "p", "nodes": {"p": {"name": "Succeeder"}}})"));
  EXPECT_NE(dynamic_cast<slv::Succeeder*>(plain.root), nullptr);
}

TEST(SolvaneLoad, ErrorsKeepThePreviousRoot) {
  World w;
  slv::BehaviorTree tree;
  // A good tree is loaded first, so that there is a root and a node count for the failing loads to
  // leave alone.
  tree.load(json::parse(R"({"root": "s", "nodes": {"s": {"name": "Succeeder"}}})"));
  slv::BaseNode* const before = tree.root;
  struct Case {
    const char* input;
    const char* error;
  };
  // The first three inputs have no usable "nodes" object. In the next four the node's name cannot
  // be resolved: an entry that is not an object counts as having no name, and a name of the wrong
  // type is reported by its type. The last is cut off in the middle and fails while it is being
  // decoded.
  const Case cases[] = {
      {R"({"title": "T2", "root": "x"})", "input file is not a valid tree"},
      {R"({"nodes": [1, 2]})", "input file is not a valid tree"},
      {R"([1])", "input file is not a valid tree"},
      {R"({"root": "x", "nodes": {"x": {"name": "Nope"}}})", "Error : BehaviorTree.load : Invalid node name : Nope."},
      {R"({"root": "x", "nodes": {"x": {"title": "no name"}}})", "Error : BehaviorTree.load : Invalid node name : nil."},
      {R"({"root": "x", "nodes": {"x": 5}})", "Error : BehaviorTree.load : Invalid node name : nil."},
      {R"({"root": "x", "nodes": {"x": {"name": 3}}})", "Error : BehaviorTree.load : Invalid node name : a number."},
      {R"({"nodes": )", "invalid JSON: "},
  };
  for (const auto& c : cases) {
    // The input goes in as a JSON string, so that the broken text reaches load's decoder and does
    // not already throw in the test.
    const std::string e = loadError(tree, json(c.input));
    // Just the beginning is compared, because the message for broken JSON goes on with the
    // parser's own details.
    EXPECT_EQ(e.substr(0, std::string(c.error).size()), c.error) << c.input;
    EXPECT_EQ(tree.root, before) << c.input;
    EXPECT_EQ(tree.nodeCount(), 1u) << c.input;
  }
  // A failed load is not undone as a whole: the root and the nodes stay, but the title of the
  // first case has replaced the old one. The later cases carry no title, so it is still there
  // after the loop.
  EXPECT_EQ(tree.title, "T2");  // taken before the missing "nodes" was found
}

TEST(SolvaneLoad, CyclesAndOverDeepLinksAreRefusedNamingTheKey) {
  World w;
  slv::BehaviorTree tree;
  tree.load(json::parse(R"({"root": "s", "nodes": {"s": {"name": "Succeeder"}}})"));
  slv::BaseNode* const before = tree.root;
  // The shortest cycle, a node that is its own child.
  EXPECT_EQ(loadError(tree, json::parse(R"({"root": "a", "nodes": {"a": {"name": "Inverter", "child": "a"}}})")),
            "Error : BehaviorTree.load : Cyclic link at node : a.");
  // The keys are walked as m, n, r, s. From m the way leads over n to r and back to m, so m is
  // named even though r is the root.
  EXPECT_EQ(loadError(tree, json::parse(R"({"root": "r", "nodes": {
      "r": {"name": "Sequence", "children": ["s", "m"]}, "s": {"name": "Succeeder"},
      "m": {"name": "Priority", "children": ["s", "n"]}, "n": {"name": "Inverter", "child": "r"}}})")),
            "Error : BehaviorTree.load : Cyclic link at node : m.");  // the walk starts in key order
  // A cycle the root never reaches is refused as well.
  EXPECT_EQ(loadError(tree, json::parse(R"({"root": "s", "nodes": {"s": {"name": "Succeeder"},
      "x": {"name": "Inverter", "child": "y"}, "y": {"name": "Inverter", "child": "x"}}})")),
            "Error : BehaviorTree.load : Cyclic link at node : x.");
  EXPECT_EQ(tree.root, before);

  // A chain of inverters: k0 over k1 over ... down to a leaf.
  auto chain = [](std::size_t length) {
    // A chain of length 3 is k0 over k1 over the leaf k2. The length has to be at least 1, since
    // the leaf's key is made from length - 1.
    json nodes = json::object();
    for (std::size_t i = 0; i + 1 < length; ++i)
      nodes["k" + std::to_string(i)] = {{"name", "Inverter"}, {"child", "k" + std::to_string(i + 1)}};
    nodes["k" + std::to_string(length - 1)] = {{"name", "Succeeder"}};
    return json{{"root", "k0"}, {"nodes", nodes}};
  };
  // Depth counts nodes, not links: 256 nodes in a row still load and 257 are refused. k0 is the
  // first key in order and stands at the top of the whole chain, so it is the one named.
  const std::size_t limit = slv::BehaviorTree::kMaxLinkDepth;
  EXPECT_EQ(loadError(tree, chain(limit + 1)),
            "Error : BehaviorTree.load : Links deeper than 256 levels at node : k0.");
  EXPECT_EQ(tree.root, before);
  EXPECT_EQ(loadError(tree, chain(limit)), "(no error)");
  // The deepest tree that loads is also initialised and ticked, since both go down through all 256
  // levels.
  slv::Blackboard bb;
  tree.init({}, &bb);
  tree.tick({}, &bb);
  EXPECT_EQ(tree.nodeCount(), limit);

  // A node shared by two parents is no cycle.
  EXPECT_EQ(loadError(tree, json::parse(R"({"root": "r", "nodes": {"r": {"name": "Sequence", "children": ["a", "b"]},
      "a": {"name": "Inverter", "child": "s"}, "b": {"name": "Inverter", "child": "s"}, "s": {"name": "Succeeder"}}})")),
            "(no error)");

  // Shared nodes doubling at each level: a tick would visit 2^levels nodes.
  auto doubling = [](std::size_t levels) {
    // Builds only levels + 1 nodes, but each sequence lists the next one twice, so a tick would
    // make 2^(levels + 1) - 1 visits. With 15 levels that is 65535, just within the limit; with 16
    // it is 131071.
    json nodes = json::object();
    for (std::size_t i = 0; i < levels; ++i) {
      const std::string next = "d" + std::to_string(i + 1);
      nodes["d" + std::to_string(i)] = {{"name", "Sequence"}, {"children", {next, next}}};
    }
    nodes["d" + std::to_string(levels)] = {{"name", "Succeeder"}};
    return json{{"root", "d0"}, {"nodes", nodes}};
  };
  EXPECT_EQ(loadError(tree, doubling(15)), "(no error)");  // 65535 visits
  EXPECT_EQ(loadError(tree, doubling(16)),
            "Error : BehaviorTree.load : More than 65536 node visits a tick at node : d0.");
  // With 200 levels the full count would not fit in 64 bits and walking every path would not end
  // in practice, so the check has to give up or share results early. The depth of 201 is below the
  // link limit and is not what refuses the tree. The 44 characters stop before the named node,
  // which is left open.
  EXPECT_EQ(loadError(tree, doubling(200)).substr(0, 44), "Error : BehaviorTree.load : More than 65536 ");
}

TEST(SolvaneLoad, StrayLinksAndMissingKeys) {
  World w;
  slv::BehaviorTree tree;
  tree.load(json::parse(R"({"root": "r", "nodes": {
    "r": {"name": "Sequence", "children": ["gone", "i", "a"], "child": "a"},
    "i": {"name": "Inverter", "child": "gone"},
    "a": {"name": "Succeeder", "children": ["i"], "child": "i"}}})"));
  // The stray "child" of the sequence must not turn up among its children, and the unknown "gone"
  // must not leave a null entry there.
  auto* r = dynamic_cast<slv::Composite*>(tree.root);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->children.size(), 2u);  // "gone" names no node: skipped
  EXPECT_EQ(r->children[0], tree.node("i"));
  // A decorator has a single link and nothing to skip to, so an unknown key leaves its child null.
  EXPECT_EQ(dynamic_cast<slv::Decorator*>(tree.node("i"))->child, nullptr);
  // One warning for each node whose kind takes no such link.
  const auto warnings = w.log().find("takes no such links");
  // Node a has both "children" and "child", which it cannot take, but is reported once. Links to
  // unknown keys are not counted among these warnings.
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[0].level, platform::LogLevel::Warning);
  EXPECT_TRUE(w.log().contains("node a (Succeeder)"));
  EXPECT_TRUE(w.log().contains("node r (Sequence)"));

  NodeHarness h;  // the inverter left without a child gives ERROR, so the sequence does too
  // The root is executed directly because tick returns no status. The inverter is the first child
  // left, so the sequence stops there and a is not run.
  EXPECT_EQ(tree.root->_execute(h.tick), slv::ERROR);
}

TEST(SolvaneTree, RootNamingNoNodeRunsNothingWithOneWarning) {
  World w;
  for (const char* input : {R"({"root": "x", "nodes": {"s": {"name": "Succeeder"}}})",
                            R"({"nodes": {"s": {"name": "Succeeder"}}})"}) {
    // Cleared for each input, so that the single warning is counted over this tree's load, init
    // and tick together.
    w.log().clear();
    slv::BehaviorTree tree;
    tree.load(json::parse(input));
    // A root that names no node, or none given at all, is not a load error; the tree is kept
    // without a root and the later calls have to cope with null.
    EXPECT_EQ(tree.root, nullptr);
    slv::Blackboard bb;
    tree.init({}, &bb);
    tree.tick({}, &bb);
    EXPECT_EQ(w.log().lines().size(), 1u) << input;
    EXPECT_EQ(w.log().lines().at(0).level, platform::LogLevel::Warning);
    EXPECT_FALSE(tree.dump().has_value());
  }
}

TEST(SolvaneTree, InitAndTickNeedABlackboardAndTickRunsOnlyTicks) {
  World w;
  slv::NodeRegistry names;
  // The factory leaves the script out, and such a leaf gives SUCCESS. Registering it under a name
  // of its own lets the JSON place a counting node anywhere in the tree.
  names.add("Leaf", [](const json&, const std::any&) { return std::make_unique<ScriptedNode>(); });
  slv::BehaviorTree tree;
  tree.load(json::parse(R"({"root": "r", "nodes": {"r": {"name": "Inverter", "child": "l"}, "l": {"name": "Leaf"}}})"),
            &names);
  auto* leaf = dynamic_cast<ScriptedNode*>(tree.node("l"));
  // The first round calls init and the second tick, both without a blackboard. The ADD_FAILURE
  // line is reached only when the call did not throw.
  for (int which = 0; which < 2; ++which) {
    try {
      which == 0 ? tree.init({}, nullptr) : tree.tick({}, nullptr);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "The blackboard parameter is obligatory and must be an instance of slv.Blackboard");
    }
  }
  // The check comes before any node is touched, so neither refused call has left a trace in the
  // leaf.
  EXPECT_EQ(leaf->inits, 0);
  EXPECT_EQ(leaf->ticks, 0u);
  slv::Blackboard bb;
  tree.init({}, &bb);
  tree.tick({}, &bb);
  tree.tick({}, &bb);
  EXPECT_EQ(leaf->inits, 1);
  EXPECT_EQ(leaf->ticks, 2u);
  // The node's tick is called without the opening and closing hooks around it, so nothing may rely
  // on them for setup or cleanup, and isOpen stays false on the root as well.
  EXPECT_EQ(leaf->hooks, 0);  // no enter, open, close or exit
  EXPECT_FALSE(leaf->isOpen);
  EXPECT_FALSE(tree.root->isOpen);
}

// tick gives no result; the root's status of the last tick stays on the tree for the driver.
TEST(SolvaneTree, TheLastTickStatusIsKeptUntilTheNextTickOrLoad) {
  World w;
  slv::NodeRegistry names;
  names.add("Leaf", [](const json&, const std::any&) {
    return std::make_unique<ScriptedNode>(std::vector{slv::SUCCESS, slv::RUNNING});
  });
  slv::BehaviorTree tree;
  tree.load(json::parse(R"({"root": "r", "nodes": {"r": {"name": "Inverter", "child": "l"}, "l": {"name": "Leaf"}}})"),
            &names);
  slv::Blackboard bb;
  tree.init({}, &bb);
  EXPECT_EQ(tree.lastStatus(), std::nullopt);
  tree.tick({}, &bb);
  // The leaf's first status is SUCCESS, which the inverter above it turns into FAILURE; RUNNING in
  // the next tick passes through unchanged.
  EXPECT_EQ(tree.lastStatus(), slv::FAILURE) << "the root's, not the leaf's";
  tree.tick({}, &bb);
  EXPECT_EQ(tree.lastStatus(), slv::RUNNING);
  // This load succeeds but leaves no root, so it checks two things: the old status is dropped by
  // the load itself, and the tick after it does not set a new one.
  tree.load(json::parse(R"({"root": "x", "nodes": {"s": {"name": "Succeeder"}}})"));
  EXPECT_EQ(tree.lastStatus(), std::nullopt) << "a new load";
  tree.tick({}, &bb);
  EXPECT_EQ(tree.lastStatus(), std::nullopt) << "no root";
}

TEST(SolvaneTree, DumpGivesTheTreeFieldsAndTheRootId) {
  World w;
  slv::BehaviorTree tree;
  tree.load(json(kTree));
  // The nodes are left out and come back as an empty object. The file's own "id" and "display" are
  // missing too: the tree keeps the id it drew, and "root" is the id of the root node.
  EXPECT_EQ(*tree.dump(), json::parse(R"({"title": "Effect tree", "description": "two branches", "root": "a",
      "properties": {"k": "v"}, "nodes": {}, "custom_nodes": []})"));
}

TEST(SolvaneBlackboard, LevelsAndScopesNeverSeeEachOthersKeys) {
  World w;
  slv::Blackboard bb;
  // Scopes are picked by tree id and node id. One node id is a text and the other a number,
  // because both kinds occur: text from the file, numbers from the counter.
  const slv::Id t1(1LL), t2(2LL), n1(std::string("n")), n2(3LL);
  bb.set("k", 1.0);
  bb.set("k", 2.0, t1);
  bb.set("k", 3.0, t2);
  bb.set("k", 4.0, t1, n1);
  bb.set("k", 5.0, t1, n2);
  bb.set("k", 6.0, t2, n1);
  EXPECT_EQ(*bb.getAs<double>("k"), 1.0);
  EXPECT_EQ(*bb.getAs<double>("k", t1), 2.0);
  EXPECT_EQ(*bb.getAs<double>("k", t2), 3.0);
  EXPECT_EQ(*bb.getAs<double>("k", t1, n1), 4.0);
  EXPECT_EQ(*bb.getAs<double>("k", t1, n2), 5.0);
  EXPECT_EQ(*bb.getAs<double>("k", t2, n1), 6.0);

  bb.set("only", std::string("tree"), t1);
  EXPECT_EQ(bb.find("only", t1, n1), nullptr);  // tree scope alone and with a node scope live apart
  EXPECT_EQ(bb.find("only"), nullptr);
  EXPECT_EQ(bb.find("only", t2), nullptr);
  EXPECT_EQ(*bb.getAs<std::string>("only", t1), "tree");
  // Reading a key or a scope that was never written gives an empty value or null, not an error, so
  // callers have to test the result.
  EXPECT_FALSE(bb.get("never", t1, n1).has_value());
  EXPECT_EQ(bb.find("k", slv::Id(9LL)), nullptr);
  // The tree record's own fields are no keys.
  EXPECT_EQ(bb.find("nodeMemory", t1), nullptr);

  bb.set("k", std::any(), t1, n1);  // storing no value removes the key
  EXPECT_EQ(bb.find("k", t1, n1), nullptr);
  EXPECT_EQ(*bb.getAs<double>("k", t1, n2), 5.0);
  // Asking for the wrong type gives null as well, so it cannot be told apart from a missing key
  // through getAs alone.
  EXPECT_EQ(bb.getAs<std::string>("k"), nullptr);  // another type: nothing
}

TEST(SolvaneBlackboard, BindingsNestAndPutBackWhatWasThere) {
  World w;
  slv::Blackboard bb;
  bb.set("outer", 1.0);
  {
    // A binding sets the key when it is constructed and restores the earlier state when its block
    // ends. Here "scope" goes from nothing to 1, to 2, back to 1 and back to nothing, while
    // "outer" goes from 1 to 9 and back.
    slv::KeyBinding a(bb, "scope", 1.0);
    {
      slv::KeyBinding b(bb, "scope", 2.0);
      slv::KeyBinding c(bb, "outer", 9.0);
      EXPECT_EQ(*bb.getAs<double>("scope"), 2.0);
      EXPECT_EQ(*bb.getAs<double>("outer"), 9.0);
    }
    EXPECT_EQ(*bb.getAs<double>("scope"), 1.0);
    EXPECT_EQ(*bb.getAs<double>("outer"), 1.0);
  }
  EXPECT_EQ(bb.find("scope"), nullptr);  // it held nothing before
  // Only "outer" is left: a key that was absent before is removed again, not kept with an empty
  // value.
  EXPECT_EQ(bb.baseMemory().size(), 1u);
}

TEST(SolvaneCore, StatusOrderAndTheLibrarysNames) {
  // The numeric order carries meaning, since least picks the smaller value. Moving a status would
  // change which of two results wins, for instance FAILURE over RUNNING.
  EXPECT_LT(slv::SUCCESS, slv::FAILURE);
  EXPECT_LT(slv::FAILURE, slv::RUNNING);
  EXPECT_LT(slv::RUNNING, slv::ERROR);
  EXPECT_EQ(slv::SUCCESS, 1);
  EXPECT_EQ(slv::ERROR, 4);
  EXPECT_EQ(slv::least(slv::RUNNING, slv::FAILURE), slv::FAILURE);
  EXPECT_EQ(slv::least(slv::SUCCESS, slv::ERROR), slv::SUCCESS);
  EXPECT_EQ(slv::VERSION, "0.2.0");
  World w;
  slv::Action a;
  EXPECT_EQ(a.category, "action");
  EXPECT_EQ(a.title, "");
  EXPECT_TRUE(a.properties.is_object() && a.properties.empty());
  EXPECT_EQ(slv::Decorator().child, nullptr);
  EXPECT_EQ(slv::BehaviorTree().title, "The behavior tree");
  EXPECT_EQ(slv::BehaviorTree().description, "Default description");
  for (const char* n : {"BaseNode", "Action", "Condition", "Composite", "Decorator", "Error", "Failer", "Loger",
                        "Runner", "Succeeder", "Wait", "MemPriority", "MemSequence", "Priority", "Selector",
                        "Sequence", "Inverter", "Limiter", "MaxTime", "Repeater", "RepeatUntilFailure",
                        "RepeatUntilSuccess"}) {
    const slv::NodeFactory* make = slv::classes().find(n);
    ASSERT_NE(make, nullptr) << n;
    // The five base classes can be created by name too, but leave their own name empty; the others
    // must report the name they are registered under.
    EXPECT_EQ((*make)(json::object(), {})->name, std::string(n) == "BaseNode" || std::string(n) == "Action" ||
                                                         std::string(n) == "Condition" || std::string(n) == "Composite" ||
                                                         std::string(n) == "Decorator"
                                                     ? ""
                                                     : n);
  }
  // The list above has 22 names, so this also catches a class that was registered without being
  // added there.
  EXPECT_EQ(slv::classes().size(), 22u);
}

TEST(SolvaneCore, InitReachesEveryNodeBelowStatefulOnes) {
  World w;
  slv::NodeRegistry names;
  names.add("Leaf", [](const json&, const std::any&) { return std::make_unique<ScriptedNode>(); });
  json nodes = json::object();
  json top = json::array();
  int k = 0;
  for (const char* name : {"MemSequence", "MemPriority", "Limiter", "Repeater", "RepeatUntilFailure",
                           "RepeatUntilSuccess", "MaxTime", "Inverter", "Sequence", "Priority", "Selector"}) {
    const std::string key = "n" + std::to_string(k++);
    const std::string leaf = key + "leaf";
    // Every entry gets the same properties, though only MaxTime needs the limit; without it that
    // class logs a message on construction.
    json entry = {{"name", name}, {"properties", {{"maxTime", 1000}}}};
    // Composites take a "children" list and decorators a single "child". The wrong key would be
    // ignored with a warning, and the leaf would stay unlinked with an init count of 0. The rfind
    // test at position 0 matches names that begin with "Mem".
    if (std::string(name).rfind("Mem", 0) == 0 || std::string(name) == "Sequence" || std::string(name) == "Priority" ||
        std::string(name) == "Selector")
      entry["children"] = {leaf};
    else
      entry["child"] = leaf;
    nodes[key] = entry;
    nodes[leaf] = {{"name", "Leaf"}};
    top.push_back(key);
  }
  nodes["root"] = {{"name", "Selector"}, {"children", top}};
  slv::BehaviorTree tree;
  tree.load(json{{"root", "root"}, {"nodes", nodes}}, &names);
  slv::Blackboard bb;
  tree.init({}, &bb);
  // A node with state of its own has to reset it and still pass init on to what lies below;
  // exactly 1 also rules out a leaf that is reached twice.
  for (int i = 0; i < k; ++i)
    EXPECT_EQ(dynamic_cast<ScriptedNode*>(tree.node("n" + std::to_string(i) + "leaf"))->inits, 1) << i;
}

}  // namespace

// A repeater may claim any number of runs in one tick; the tick stops at its budget, each tick
// has a budget of its own, and the tree warns once.
TEST(SolvaneTree, OneTickRunsAtMostTheRunBudgetWhateverARepeaterClaims) {
  // The root's own run counts as well, so a repeater at the root leaves budget - 1 runs for its
  // leaf. The next run of the leaf is refused with ERROR, a status repeaters do not repeat, and
  // that ends the tick.
  const std::size_t budget = slv::BehaviorTree::kMaxRuns;
  struct Case {
    const char* repeater;
    slv::Status leaf;
    double maxLoop;
    std::size_t leafTicks;  // in one tick
  };
  for (const Case& c : {Case{"Repeater", slv::SUCCESS, 2.0 * budget, budget - 1},
                        Case{"RepeatUntilFailure", slv::SUCCESS, 2.0 * budget, budget - 1},
                        Case{"RepeatUntilSuccess", slv::FAILURE, 2.0 * budget, budget - 1},
                        // Within the budget nothing is cut: the root and the leaf's runs fill it exactly.
                        Case{"Repeater", slv::SUCCESS, budget - 1.0, budget - 1},
                        Case{"Repeater", slv::FAILURE, 100, 100}}) {
    World w;
    slv::NodeRegistry names;
    names.add("Leaf", [&c](const json&, const std::any&) {
      return std::make_unique<ScriptedNode>(std::vector<slv::Status>{c.leaf});
    });
    slv::BehaviorTree tree;
    tree.load(json{{"root", "r"},
                   {"nodes", {{"r", {{"name", c.repeater}, {"properties", {{"maxLoop", c.maxLoop}}}, {"child", "l"}}},
                              {"l", {{"name", "Leaf"}}}}}},
              &names);
    auto* leaf = dynamic_cast<ScriptedNode*>(tree.node("l"));
    slv::Blackboard bb;
    tree.init({}, &bb);
    tree.tick({}, &bb);
    EXPECT_EQ(leaf->ticks, c.leafTicks) << c.repeater << " " << c.maxLoop;
    const bool cut = c.maxLoop > budget;
    // The repeater resumes from its count: a second tick runs again, up to the limit.
    tree.tick({}, &bb);
    const std::size_t limit = static_cast<std::size_t>(c.maxLoop);
    // A cut repeater gets another budget - 1 runs in the second tick, which is still 2 short of
    // the 2 * budget it claims. One that was not cut has reached its limit already, so its leaf
    // does not run again: with a limit of 100 the count stays at 100.
    EXPECT_EQ(leaf->ticks, cut ? 2 * c.leafTicks : std::min(limit, 2 * c.leafTicks)) << c.repeater << " " << c.maxLoop;
    const auto warnings = w.log().find("node runs in one init or tick");
    // Both ticks are cut, yet there is one warning, as it is given once for the tree. Filling the
    // budget exactly gives none.
    ASSERT_EQ(warnings.size(), cut ? 1u : 0u) << c.repeater << " " << c.maxLoop;
    if (cut) {
      EXPECT_EQ(warnings[0].level, platform::LogLevel::Warning);
      EXPECT_TRUE(w.log().contains("more than " + std::to_string(budget) + " node runs"));
    }
  }
}

// Past the budget a node is not run: its execution is an ERROR and its init does not happen.
TEST(SolvaneTree, PastTheBudgetExecutionIsAnErrorAndInitIsSkipped) {
  NodeHarness h;
  auto& leaf = h.make<ScriptedNode>();
  // One run is left. The first execution takes it; the init and the second execution are refused
  // but still counted, which gives kMaxRuns + 2 at the end. Init and execution share the one
  // counter.
  h.tick.runs = slv::BehaviorTree::kMaxRuns - 1;
  EXPECT_EQ(leaf._execute(h.tick), slv::SUCCESS);
  leaf._init(h.tick);
  EXPECT_EQ(leaf._execute(h.tick), slv::ERROR);
  EXPECT_EQ(leaf.ticks, 1u);
  EXPECT_EQ(leaf.inits, 0);
  EXPECT_EQ(h.tick.runs, slv::BehaviorTree::kMaxRuns + 2);
}
