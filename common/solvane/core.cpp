/*
 * Builds behaviour trees from JSON and runs them against a target and a blackboard given by the
 * caller. load makes the nodes through factories, links them by key in a second pass, checks the
 * links, and only then puts them in place of the earlier nodes. init and tick make a Tick that
 * carries the tree, the blackboard, the node-state store and a run count; nodes run through _init
 * and _execute, which hold that count to a budget. Nodes keep state between ticks in memories
 * found by tree id and node id.
 */
#include "common/solvane/core.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

#include "common/core/utility.h"
#include "common/solvane/slv.h"
#include "platform/engine/json_reader.h"

namespace slv {

std::string Id::toText() const { return isText() ? text() : std::to_string(number()); }

// ---- Blackboard ----

const Blackboard::Memory* Blackboard::memoryFor(const Id* tree, const Id* node) const {
  // Without a tree the base memory is meant, whatever `node` is. An unknown tree or node gives
  // null; unlike memory, this lookup creates nothing.
  if (!tree) return &baseMemory_;
  auto t = treeMemory_.find(*tree);
  if (t == treeMemory_.end()) return nullptr;
  if (!node) return &t->second.values;
  auto n = t->second.nodeMemory.find(*node);
  return n == t->second.nodeMemory.end() ? nullptr : &n->second;
}

// Makes a missing tree record or node memory on the way, so the caller can write to the result at
// once.
Blackboard::Memory& Blackboard::memory(const Id* tree, const Id* node) {
  if (!tree) return baseMemory_;
  TreeRecord& record = treeMemory_[*tree];
  if (!node) return record.values;
  return record.nodeMemory[*node];
}

// A null memory, as memoryFor gives for an unknown tree or node, reads like a missing key.
const std::any* Blackboard::findIn(const Memory* memory, std::string_view key) {
  if (!memory) return nullptr;
  auto it = memory->find(key);
  return it == memory->end() ? nullptr : &it->second;
}

// An empty value erases the key instead of being stored; erasing a missing key does nothing.
void Blackboard::store(Memory& memory, std::string_view key, std::any value) {
  auto it = memory.find(key);
  if (!value.has_value()) {
    if (it != memory.end()) memory.erase(it);
    return;
  }
  if (it != memory.end())
    it->second = std::move(value);
  else
    memory.emplace(std::string(key), std::move(value));
}

// The old value is looked up with key_, since key has been moved from, and before the body sets
// the new one.
KeyBinding::KeyBinding(Blackboard& blackboard, std::string key, std::any value)
    : blackboard_(blackboard), key_(std::move(key)), saved_(blackboard.get(key_)) {
  blackboard_.set(key_, std::move(value));
}

// Puts back the value read at construction. Bindings of the same key must therefore end in the
// reverse order of their making, or an older value replaces a newer one.
KeyBinding::~KeyBinding() { blackboard_.set(key_, std::move(saved_)); }

// ---- nodes ----

BaseNode::BaseNode() : id(createUUID()), title(name) {}

namespace {

// Counts a run against the tick's budget; false once the budget is spent.
bool spendRun(Tick& tick) {
  // Run number kMaxRuns still goes ahead and the next is refused; refused runs are counted too.
  return ++tick.runs <= BehaviorTree::kMaxRuns;
}

}  // namespace

// Calls tick alone; the _enter, _open, _tick, _close and _exit steps are not taken from here.
Status BaseNode::_execute(Tick& tick) {
  if (!spendRun(tick)) {
    overrun(tick);
    // ERROR makes a Sequence or Priority return at once, so a spent budget unwinds them quickly.
    return ERROR;
  }
  // The parameter hides the method of the same name, hence `this->`.
  return this->tick(tick);
}

void BaseNode::_init(Tick& tick) {
  if (!spendRun(tick)) {
    overrun(tick);
    return;
  }
  init(tick);
}

void BaseNode::overrun(Tick& tick) {
  // The flag sits on the tree, so many refused nodes give one warning; without a tree there is
  // neither flag nor id to report.
  if (!tick.tree || tick.tree->warnedRuns_) return;
  tick.tree->warnedRuns_ = true;
  WARNING("BehaviorTree " + tick.tree->id.toText() + " : more than " + std::to_string(BehaviorTree::kMaxRuns) +
          " node runs in one init or tick (trees run together share them); the nodes past them do not run");
}

void BaseNode::_enter(Tick& tick) {
  tick._enterNode(*this);
  enter(tick);
}

void BaseNode::_open(Tick& tick) {
  tick._openNode(*this);
  // Set before the hook, so open() already sees the node as open; _close likewise clears it before
  // close().
  isOpen = true;
  open(tick);
}

Status BaseNode::_tick(Tick& tick) {
  tick._tickNode(*this);
  return this->tick(tick);
}

void BaseNode::_close(Tick& tick) {
  tick._closeNode(*this);
  isOpen = false;
  close(tick);
}

void BaseNode::_exit(Tick& tick) {
  tick._exitNode(*this);
  exit(tick);
}

// Both ids form the address, so equal node ids in trees with different ids do not share state. The
// tick needs its tree and nodestage set, as makeTick does.
Blackboard::Memory& BaseNode::stateMemory(Tick& tick) const { return tick.nodestage->memoryOf(tick.tree->id, id); }

// The same address in the caller's blackboard: this state goes with the blackboard, while
// stateMemory stays with the tree's own store.
Blackboard::Memory& BaseNode::blackboardMemory(Tick& tick) const {
  return tick.blackboard->memoryOf(tick.tree->id, id);
}

// A missing key and a value of another type both read as 0, so a stored 0 cannot be told from
// none. The cast is exact: a stored int reads as 0 too.
double BaseNode::numberAt(const Blackboard::Memory& memory, std::string_view key) {
  auto it = memory.find(key);
  if (it == memory.end()) return 0.0;
  const double* v = std::any_cast<double>(&it->second);
  return v ? *v : 0.0;
}

// The parameter turns an int argument into a double, the one type that numberAt reads back.
void BaseNode::setNumber(Blackboard::Memory& memory, std::string_view key, double value) {
  auto it = memory.find(key);
  if (it != memory.end())
    it->second = value;
  else
    memory.emplace(std::string(key), value);
}

Action::Action() : category(ACTION) {}

Condition::Condition() = default;

Composite::Composite() = default;

// Children go through _init so that each counts against the budget. An override has to call this,
// as MemComposite does, or the children are not initialised.
void Composite::init(Tick& tick) {
  for (BaseNode* c : children) c->_init(tick);
}

Decorator::Decorator() = default;

void Decorator::init(Tick& tick) {
  // The child may be null: load leaves it so when the link names no node.
  if (child) child->_init(tick);
}

// Takes a finite number, or a string that is a number from end to end: "250" gives 250, while
// "250ms", " 250" and "" give nothing.
std::optional<double> numberProperty(const nlohmann::json& properties, std::string_view key) {
  if (!properties.is_object()) return std::nullopt;
  auto it = properties.find(key);
  if (it == properties.end()) return std::nullopt;
  if (it->is_number()) {
    const double v = it->get<double>();
    return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
  }
  if (!it->is_string()) return std::nullopt;
  const std::string& s = it->get_ref<const std::string&>();
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  // The parser takes "inf" and "nan" too: a limit of "inf" would repeat a child for ever in one tick.
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

// ---- tree ----

BehaviorTree::BehaviorTree() : id(createUUID()) {}

namespace {

const char kNoBlackboard[] = "The blackboard parameter is obligatory and must be an instance of slv.Blackboard";

// The links of every node, walked without recursion: a node that is its own ancestor, or a chain
// longer than the limit, raises an error naming the key.
void checkLinks(const std::map<std::string, std::unique_ptr<BaseNode>, std::less<>>& nodes, std::size_t maxDepth) {
  // Leads from a node back to its key in the JSON, which the errors name.
  std::unordered_map<const BaseNode*, const std::string*> keyOf;
  for (const auto& [key, node] : nodes) keyOf.emplace(node.get(), &key);
  auto linksOf = [](const BaseNode* n, std::vector<const BaseNode*>& out) {
    out.clear();
    if (auto* d = dynamic_cast<const Decorator*>(n)) {
      if (d->child) out.push_back(d->child);
    } else if (auto* c = dynamic_cast<const Composite*>(n)) {
      out.assign(c->children.begin(), c->children.end());
    }
  };
  // Open nodes lie on the path being walked, so a link to one closes a cycle. Done nodes have
  // their height and visits; a link to one is just a shared node.
  enum class Mark { Open, Done };
  std::unordered_map<const BaseNode*, Mark> mark;
  std::unordered_map<const BaseNode*, std::size_t> height;  // nodes on the longest chain from here down
  // Nodes a tick from here may visit: a node linked from several parents is visited once per link,
  // so a few hundred shared nodes could otherwise make one tick run for ever.
  std::unordered_map<const BaseNode*, std::size_t> visits;
  struct Frame {
    const BaseNode* node;
    std::vector<const BaseNode*> links;
    // The link to follow next, so that the frame goes on where it left off once a child is done.
    std::size_t next = 0;
  };
  std::vector<Frame> stack;
  for (const auto& [key, start] : nodes) {
    // Already walked from an earlier start.
    if (mark.count(start.get())) continue;
    stack.push_back({start.get(), {}});
    linksOf(start.get(), stack.back().links);
    mark[start.get()] = Mark::Open;
    while (!stack.empty()) {
      Frame& f = stack.back();
      if (f.next < f.links.size()) {
        // Advanced before the push below: push_back may move the frames, after which f must not be
        // used.
        const BaseNode* c = f.links[f.next++];
        auto m = mark.find(c);
        if (m == mark.end()) {
          mark[c] = Mark::Open;
          stack.push_back({c, {}});
          linksOf(c, stack.back().links);
        } else if (m->second == Mark::Open) {
          throw std::runtime_error("Error : BehaviorTree.load : Cyclic link at node : " + *keyOf.at(c) + ".");
        }
        continue;
      }
      // Every link is Done by now, so its height and visits are known. In a chain of three the
      // last node has height 1, the first 3.
      std::size_t h = 1;
      for (const BaseNode* c : f.links) h = std::max(h, height[c] + 1);
      if (h > maxDepth)
        throw std::runtime_error("Error : BehaviorTree.load : Links deeper than " + std::to_string(maxDepth) +
                                 " levels at node : " + *keyOf.at(f.node) + ".");
      // Counts the node itself plus the visits of each link: two links to the same leaf give 1 + 1
      // + 1 = 3.
      std::size_t v = 1;
      // Capped one above the limit: the sum cannot overflow, however often sharing doubles it, and
      // still fails the test below.
      for (const BaseNode* c : f.links) v = std::min(v + visits[c], BehaviorTree::kMaxVisits + 1);
      if (v > BehaviorTree::kMaxVisits)
        throw std::runtime_error("Error : BehaviorTree.load : More than " + std::to_string(BehaviorTree::kMaxVisits) +
                                 " node visits a tick at node : " + *keyOf.at(f.node) + ".");
      height[f.node] = h;
      visits[f.node] = v;
      mark[f.node] = Mark::Done;
      stack.pop_back();
    }
  }
}

}  // namespace

void BehaviorTree::load(const nlohmann::json& input, const NodeRegistry* names, const std::any& target) {
  nlohmann::json decoded;
  const nlohmann::json* data = &input;
  // A string is taken as JSON text; `decoded` lives to the end of load because `data` points into
  // it.
  if (input.is_string()) {
    decoded = decodeJson(input.get_ref<const std::string&>());
    data = &decoded;
  }
  const bool isObject = data->is_object();
  if (isObject) {
    auto t = data->find("title");
    if (t != data->end() && t->is_string()) title = t->get<std::string>();
    auto d = data->find("description");
    if (d != data->end() && d->is_string()) description = d->get<std::string>();
    auto p = data->find("properties");
    if (p != data->end() && p->is_object()) properties = *p;
  }
  const auto nodeEntries = isObject ? data->find("nodes") : data->end();
  if (!isObject || nodeEntries == data->end() || !nodeEntries->is_object())
    throw std::runtime_error("input file is not a valid tree");

  const nlohmann::json noProperties = nlohmann::json::object();
  std::map<std::string, std::unique_ptr<BaseNode>, std::less<>> made;
  for (const auto& [key, entry] : nodeEntries->items()) {
    auto n = entry.is_object() ? entry.find("name") : entry.end();
    // A missing name is reported as "nil" and one that is no string by its kind; neither can find
    // a factory.
    const nlohmann::json* nameValue = n != entry.end() ? &*n : nullptr;
    const std::string name = !nameValue ? std::string("nil")
                             : nameValue->is_string() ? nameValue->get<std::string>()
                                                      : std::string(platform::jsonreader::kindOf(*nameValue));
    // The caller's names come first, so a name that is also a built-in class gets the caller's
    // factory.
    const NodeFactory* make = names && nameValue && nameValue->is_string() ? names->find(name) : nullptr;
    if (!make && nameValue && nameValue->is_string()) make = classes().find(name);
    if (!make) throw std::runtime_error("Error : BehaviorTree.load : Invalid node name : " + name + ".");

    // From here on the entry is an object: any other kind has no name and was refused above.
    auto p = entry.find("properties");
    const bool hasProperties = p != entry.end() && p->is_object();
    std::unique_ptr<BaseNode> node = (*make)(hasProperties ? *p : noProperties, target);
    auto i = entry.find("id");
    // The id addresses the node's memory and may differ from the key, which is what links and the
    // root go by. Without a string here the node keeps the id it was made with.
    if (i != entry.end() && i->is_string()) node->id = Id(i->get<std::string>());
    auto t = entry.find("title");
    if (t != entry.end() && t->is_string()) node->title = t->get<std::string>();
    auto d = entry.find("description");
    if (d != entry.end() && d->is_string()) node->description = d->get<std::string>();
    if (hasProperties) node->properties = *p;
    made[key] = std::move(node);
  }

  // Finds the node for a link; a key that is no string or is unknown gives null. A composite
  // leaves such a link out, a decorator is left without a child.
  auto filed = [&made](const nlohmann::json& key) -> BaseNode* {
    if (!key.is_string()) return nullptr;
    auto it = made.find(key.get_ref<const std::string&>());
    return it == made.end() ? nullptr : it->second.get();
  };
  // A second pass, because a link may name a node that comes later in the JSON.
  for (const auto& [key, entry] : nodeEntries->items()) {
    BaseNode* node = made.find(key)->second.get();
    auto c = entry.find("child");
    auto cs = entry.find("children");
    auto* decorator = dynamic_cast<Decorator*>(node);
    auto* composite = dynamic_cast<Composite*>(node);
    const bool stray = (c != entry.end() && !decorator) || (cs != entry.end() && !composite);
    if (stray)
      WARNING("BehaviorTree.load : node " + key + " (" + node->name + ") takes no such links; they are ignored");
    if (c != entry.end() && decorator) decorator->child = filed(*c);
    if (cs != entry.end() && composite && cs->is_array())
      for (const auto& k : *cs)
        if (BaseNode* n = filed(k)) composite->children.push_back(n);
  }

  BaseNode* newRoot = nullptr;
  auto r = data->find("root");
  if (r != data->end()) newRoot = filed(*r);
  // Walks every node made, not just those below the root, so a cycle in a part that the root does
  // not reach is refused as well.
  checkLinks(made, kMaxLinkDepth);

  if (r == data->end())
    WARNING("BehaviorTree.load : the tree names no root; it runs nothing");
  else if (!newRoot)
    WARNING("BehaviorTree.load : root " + (r->is_string() ? r->get<std::string>() : std::string(platform::jsonreader::kindOf(*r))) +
            " names no node; the tree runs nothing");
  // Reached only when nothing above threw, so a refused input leaves the earlier nodes and root in
  // place. The earlier nodes are destroyed here, which ends pointers got from node(). newRoot
  // stays valid: moving the map does not move the nodes.
  nodes_ = std::move(made);
  root = newRoot;
  lastStatus_.reset();
}

std::optional<nlohmann::json> BehaviorTree::dump() const {
  if (!root) return std::nullopt;
  nlohmann::json out = nlohmann::json::object();
  out["title"] = title;
  out["description"] = description;
  // The root's id keeps its kind: text is written as a string, a number as a number.
  if (root->id.isText())
    out["root"] = root->id.text();
  else
    out["root"] = root->id.number();
  out["properties"] = properties;
  out["nodes"] = nlohmann::json::object();
  out["custom_nodes"] = nlohmann::json::array();
  return out;
}

// The Tick holds only the addresses of target and blackboard, so both must outlive it. With `runs`
// given, counting goes on from there instead of from 0.
Tick BehaviorTree::makeTick(const std::any& target, Blackboard* blackboard, const std::size_t* runs) {
  if (!blackboard) throw std::runtime_error(kNoBlackboard);
  Tick t;
  t.runs = runs ? *runs : 0;
  t.tree = this;
  t.debug = &debug;
  t.target = &target;
  t.blackboard = blackboard;
  t.nodestage = &nodestage;
  return t;
}

void BehaviorTree::init(const std::any& target, Blackboard* blackboard, std::size_t* runs) {
  Tick t = makeTick(target, blackboard, runs);
  if (root) root->_init(t);
  // Hands the count back, so trees run one after another share a budget: if the first spends 400
  // runs, the next starts at 400.
  if (runs) *runs = t.runs;
}

void BehaviorTree::tick(const std::any& target, Blackboard* blackboard, std::size_t* runs) {
  Tick t = makeTick(target, blackboard, runs);
  // Cleared first, so a tree without a root does not keep the status of an earlier tick.
  lastStatus_.reset();
  if (root) lastStatus_ = root->_execute(t);
  if (runs) *runs = t.runs;
}

// Looks up the key from the JSON, not the node's id. The tree keeps ownership, and the pointer
// holds until the next successful load.
BaseNode* BehaviorTree::node(std::string_view key) const {
  auto it = nodes_.find(key);
  return it == nodes_.end() ? nullptr : it->second.get();
}

}  // namespace slv
