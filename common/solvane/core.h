#pragma once
// The behaviour-tree core: statuses, node ids, the blackboard, the record every init and tick
// carries, the node base classes, the table of node classes by name that a load reads, and the tree
// with its loader. A node's execution is its tick alone; nodes that remember something between
// ticks keep it in the node-state store the tick carries, so a scope can swap that store per person.
#include <any>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace slv {

// Their numeric order is part of the contract: scopes that run a child several times keep the least.
enum Status : int { SUCCESS = 1, FAILURE = 2, RUNNING = 3, ERROR = 4 };

constexpr Status least(Status a, Status b) { return a < b ? a : b; }

// A node or tree id: an integer from the id counter, or the text a tree file gives a node.
class Id {
 public:
  explicit Id(long long number) : value_(number), hash_(std::hash<Value>{}(value_)) {}
  explicit Id(std::string text) : value_(std::move(text)), hash_(std::hash<Value>{}(value_)) {}

  bool isText() const { return value_.index() == 1; }
  long long number() const { return std::get<0>(value_); }
  const std::string& text() const { return std::get<1>(value_); }
  // "7" for a number, the text itself for a text.
  std::string toText() const;

  friend bool operator==(const Id&, const Id&) = default;
  friend auto operator<=>(const Id&, const Id&) = default;
  // Kept with the id: the state stores look ids up on every tick.
  std::size_t hash() const { return hash_; }

 private:
  using Value = std::variant<long long, std::string>;
  Value value_;
  std::size_t hash_;
};

struct IdHash {
  std::size_t operator()(const Id& id) const { return id.hash(); }
};

// Three levels of memory kept apart: base memory (no scope), one record per tree scope, and one map
// per node scope inside its tree's record. Storing an empty value removes the key.
class Blackboard {
 public:
  using Memory = std::map<std::string, std::any, std::less<>>;
  struct TreeRecord {
    std::unordered_map<Id, Memory, IdHash> nodeMemory;
    std::vector<Id> openNodes;
    int traversalDepth = 0;
    int traversalCycle = 0;
    // What is stored with this tree scope and no node scope.
    Memory values;
  };

  // Nothing (a null pointer, an empty value) for a key never stored.
  const std::any* find(std::string_view key) const { return findIn(memoryFor(nullptr, nullptr), key); }
  const std::any* find(std::string_view key, const Id& tree) const { return findIn(memoryFor(&tree, nullptr), key); }
  const std::any* find(std::string_view key, const Id& tree, const Id& node) const {
    return findIn(memoryFor(&tree, &node), key);
  }
  template <class... Scopes>
  std::any get(std::string_view key, const Scopes&... scopes) const {
    const std::any* v = find(key, scopes...);
    return v ? *v : std::any();
  }
  // The value when it is stored and of type T.
  template <class T, class... Scopes>
  const T* getAs(std::string_view key, const Scopes&... scopes) const {
    return std::any_cast<T>(find(key, scopes...));
  }

  void set(std::string_view key, std::any value) { store(memory(nullptr, nullptr), key, std::move(value)); }
  void set(std::string_view key, std::any value, const Id& tree) { store(memory(&tree, nullptr), key, std::move(value)); }
  void set(std::string_view key, std::any value, const Id& tree, const Id& node) {
    store(memory(&tree, &node), key, std::move(value));
  }

  // A node's own map under a tree scope, made on first use; it stays in place for the life of the
  // blackboard, so a node can read and write it around the ticks of its children.
  Memory& memoryOf(const Id& tree, const Id& node) { return memory(&tree, &node); }

  const Memory& baseMemory() const { return baseMemory_; }
  const std::unordered_map<Id, TreeRecord, IdHash>& treeMemory() const { return treeMemory_; }

 private:
  const Memory* memoryFor(const Id* tree, const Id* node) const;
  Memory& memory(const Id* tree, const Id* node);
  static const std::any* findIn(const Memory* memory, std::string_view key);
  static void store(Memory& memory, std::string_view key, std::any value);

  Memory baseMemory_;
  std::unordered_map<Id, TreeRecord, IdHash> treeMemory_;
};

// Binds a base-memory key for the life of the object: the value it held before goes back when the
// object ends (the key is removed when it held none), so bindings nest and survive an exception.
class KeyBinding {
 public:
  KeyBinding(Blackboard& blackboard, std::string key, std::any value);
  ~KeyBinding();
  KeyBinding(const KeyBinding&) = delete;
  KeyBinding& operator=(const KeyBinding&) = delete;

 private:
  Blackboard& blackboard_;
  std::string key_;
  std::any saved_;
};

class BehaviorTree;
class BaseNode;

// Made anew for every init and tick of a tree. `nodestage` is the node-state store in force: the
// tree's own, or a person's while a scope runs its child for that person.
struct Tick {
  BehaviorTree* tree = nullptr;
  const std::any* debug = nullptr;
  const std::any* target = nullptr;
  Blackboard* blackboard = nullptr;
  Blackboard* nodestage = nullptr;
  // Node inits and executions this init or tick has run so far (BaseNode::_init, _execute).
  std::size_t runs = 0;

  // Hooks of the open/close steps, which the execution path never takes.
  void _enterNode(BaseNode&) {}
  void _openNode(BaseNode&) {}
  void _tickNode(BaseNode&) {}
  void _closeNode(BaseNode&) {}
  void _exitNode(BaseNode&) {}
};

class BaseNode {
 public:
  BaseNode();
  virtual ~BaseNode() = default;
  BaseNode(const BaseNode&) = delete;
  BaseNode& operator=(const BaseNode&) = delete;

  Id id;
  // The class name, set by each class's constructor.
  std::string name;
  std::string title;
  std::string description;
  // The class's documented parameters with their defaults; nothing reads them.
  nlohmann::json parameters = nlohmann::json::object();
  // Replaced by the loader with the file's.
  nlohmann::json properties = nlohmann::json::object();
  bool isOpen = false;

  // A node's execution is its tick, nothing else. Past the tick's run budget
  // (BehaviorTree::kMaxRuns) it is an ERROR and the node does not run.
  Status _execute(Tick& tick);
  // The node's init, counted against the same budget: past it the node is not initialised.
  void _init(Tick& tick);
  void _enter(Tick& tick);
  void _open(Tick& tick);
  Status _tick(Tick& tick);
  void _close(Tick& tick);
  void _exit(Tick& tick);

  // Resets what the node keeps between ticks and loads its objects; passed down the tree.
  virtual void init(Tick&) {}
  virtual void enter(Tick&) {}
  virtual void open(Tick&) {}
  // A node class that does nothing has no status to give.
  virtual Status tick(Tick&) { return ERROR; }
  virtual void close(Tick&) {}
  virtual void exit(Tick&) {}

 protected:
  // This node's map in the node-state store in force when called, and in the tick's blackboard,
  // both under this tree and this node. A node takes its map before it runs its children: a
  // scope below may leave another store in force.
  Blackboard::Memory& stateMemory(Tick& tick) const;
  Blackboard::Memory& blackboardMemory(Tick& tick) const;
  // The number under key; 0 when none is stored.
  static double numberAt(const Blackboard::Memory& memory, std::string_view key);
  static void setNumber(Blackboard::Memory& memory, std::string_view key, double value);

 private:
  // One warning a tree when its budget is spent.
  static void overrun(Tick& tick);
};

class Action : public BaseNode {
 public:
  Action();
  std::string category;
};

class Condition : public BaseNode {
 public:
  Condition();
};

class Composite : public BaseNode {
 public:
  Composite();
  // In the order of the file; not owned.
  std::vector<BaseNode*> children;
  void init(Tick& tick) override;
};

class Decorator : public BaseNode {
 public:
  Decorator();
  // Not owned; none until the loader links it.
  BaseNode* child = nullptr;
  void init(Tick& tick) override;
};

// A finite number property, or a text that holds one whole; nothing for anything else.
std::optional<double> numberProperty(const nlohmann::json& properties, std::string_view key);

// Makes a node from the file's "properties" (an object, empty when the file gives none) and the
// target handed to the load.
using NodeFactory = std::function<std::unique_ptr<BaseNode>(const nlohmann::json& properties, const std::any& target)>;

// Node classes by name, as a load looks them up.
class NodeRegistry {
 public:
  void add(std::string name, NodeFactory make) { classes_[std::move(name)] = std::move(make); }
  // A class constructed from the properties and the target, from the properties, or from nothing.
  template <class T>
  void add(std::string name) {
    static_assert(std::is_base_of_v<BaseNode, T>);
    add(std::move(name), []([[maybe_unused]] const nlohmann::json& properties,
                             [[maybe_unused]] const std::any& target) -> std::unique_ptr<BaseNode> {
      if constexpr (std::is_constructible_v<T, const nlohmann::json&, const std::any&>)
        return std::make_unique<T>(properties, target);
      else if constexpr (std::is_constructible_v<T, const nlohmann::json&>)
        return std::make_unique<T>(properties);
      else
        return std::make_unique<T>();
    });
  }
  const NodeFactory* find(std::string_view name) const {
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : &it->second;
  }
  std::size_t size() const { return classes_.size(); }

 private:
  std::map<std::string, NodeFactory, std::less<>> classes_;
};

class BehaviorTree {
 public:
  // Links deeper than this are refused by load: far beyond any real tree, and init and tick walk
  // the links recursively.
  static constexpr std::size_t kMaxLinkDepth = 256;
  // Far beyond any real tree (an effect package's trees hold a few hundred nodes).
  static constexpr std::size_t kMaxVisits = 65536;
  // Node runs (inits and executions) one init or tick may make. Repeaters and person scopes run a
  // child several times, so what they claim multiplies beyond what the links show; the budget keeps
  // the cost of a tick bounded whatever they claim.
  static constexpr std::size_t kMaxRuns = kMaxVisits;

  BehaviorTree();
  BehaviorTree(const BehaviorTree&) = delete;
  BehaviorTree& operator=(const BehaviorTree&) = delete;

  Id id;
  std::string title = "The behavior tree";
  std::string description = "Default description";
  nlohmann::json properties = nlohmann::json::object();
  // Where stateful nodes keep their state between ticks, under this tree's id and the node's.
  Blackboard nodestage;
  BaseNode* root = nullptr;
  // Handed to every tick; nothing reads it.
  std::any debug;

  // `input` is the editor's tree as an object, or its JSON text (a JSON string value). Classes are
  // looked up in `names` first, then among the library's own. On an error nothing of the previous
  // nodes and root changes.
  void load(const nlohmann::json& input, const NodeRegistry* names = nullptr, const std::any& target = {});
  // The tree's fields with the root's id and empty "nodes" and "custom_nodes"; nothing without a root.
  std::optional<nlohmann::json> dump() const;
  // Both raise an error when no blackboard is given; a tree without a root runs nothing.
  // `runs`, when given, is a count of node runs shared with other trees: the init or tick counts on
  // from it and adds its own, so trees run with one count share one budget.
  void init(const std::any& target, Blackboard* blackboard, std::size_t* runs = nullptr);
  void tick(const std::any& target, Blackboard* blackboard, std::size_t* runs = nullptr);
  // What the root gave on the last tick, for whoever runs the tree to report; tick itself gives no
  // result. None before the first tick, after a load, or when the tree has no root.
  std::optional<Status> lastStatus() const { return lastStatus_; }

  // The loaded nodes by their key in the file.
  BaseNode* node(std::string_view key) const;
  std::size_t nodeCount() const { return nodes_.size(); }

 private:
  Tick makeTick(const std::any& target, Blackboard* blackboard, const std::size_t* runs);

  std::map<std::string, std::unique_ptr<BaseNode>, std::less<>> nodes_;
  std::optional<Status> lastStatus_;
  bool warnedRuns_ = false;
  friend class BaseNode;
};

}  // namespace slv
