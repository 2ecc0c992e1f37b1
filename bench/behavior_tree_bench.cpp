// One tick of a loaded behaviour tree, and the load of its JSON text, for trees of 1 to 8 effect
// branches (24 to 185 nodes; 4 branches make 93). Each branch mixes composites, decorators and
// actions, stateful ones included, and every node of the tree is visited on every tick.
#include <benchmark/benchmark.h>

#include <any>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/solvane/core.h"
#include "platform/engine/calendar_clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/script_state.h"

namespace {

using nlohmann::json;

// The editor's form, with editor-like ids as keys.
class TreeFile {
 public:
  explicit TreeFile(int branches) {
    std::vector<std::string> tops;
    for (int b = 0; b < branches; ++b) tops.push_back(branch());
    root_ = add("Selector", json::object(), tops);
  }
  std::string text() const {
    return json{{"id", "tree-0000"}, {"title", "bench"}, {"root", root_}, {"nodes", nodes_}, {"custom_nodes", json::array()}}
        .dump();
  }
  std::size_t size() const { return nodes_.size(); }

 private:
  std::string add(const char* name, json properties, const std::vector<std::string>& links = {}, bool decorator = false) {
    char key[48];
    std::snprintf(key, sizeof key, "5f1c0de2-7a3b-4c9d-8e6f-%012d", next_++);
    json entry = {{"id", key}, {"name", name}, {"title", name}, {"description", ""}, {"properties", std::move(properties)},
                 {"display", {{"x", 0}, {"y", 0}}}};
    if (decorator)
      entry["child"] = links.at(0);
    else if (!links.empty())
      entry["children"] = links;
    nodes_[key] = entry;
    return key;
  }
  std::string leaf(const char* name) { return add(name, json::object()); }
  std::string over(const char* name, json properties, const std::string& child) {
    return add(name, std::move(properties), {child}, true);
  }
  // 23 nodes; SUCCESS once the calendar has moved past the waits' start.
  std::string branch() {
    const auto none = json::object();
    return add("MemSequence", none,
               {over("Inverter", none, leaf("Failer")),
                add("Priority", none, {leaf("Failer"), over("Inverter", none, leaf("Succeeder")), leaf("Succeeder")}),
                over("MaxTime", {{"maxTime", 1e9}}, add("Sequence", none, {leaf("Succeeder"), add("Wait", {{"milliseconds", 0}})})),
                over("Limiter", {{"maxLoop", 1e12}}, over("Repeater", none, leaf("Succeeder"))),
                add("Selector", none, {leaf("Succeeder"), over("RepeatUntilFailure", none, leaf("Failer")), leaf("Runner")}),
                add("MemPriority", none, {leaf("Failer"), leaf("Succeeder")})});
  }

  json nodes_ = json::object();
  std::string root_;
  int next_ = 0;
};

void BM_TreeTick(benchmark::State& bench) {
  platform::Engine engine;
  platform::ScriptState state(engine);
  platform::StateScope scope(state);
  auto& clock = engine.get<platform::CalendarClock>();
  const TreeFile file(static_cast<int>(bench.range(0)));
  slv::BehaviorTree tree;
  tree.load(file.text());
  slv::Blackboard blackboard;
  const std::any target;
  clock.set(1767225600);
  tree.init(target, &blackboard);
  tree.tick(target, &blackboard);  // the waits start here
  clock.set(1767225610);
  for (auto _ : bench) {
    tree.tick(target, &blackboard);
    benchmark::ClobberMemory();
  }
  bench.counters["nodes"] = static_cast<double>(file.size());
  bench.SetItemsProcessed(bench.iterations() * static_cast<long long>(file.size()));
}
BENCHMARK(BM_TreeTick)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);

void BM_TreeLoad(benchmark::State& bench) {
  platform::Engine engine;
  platform::ScriptState state(engine);
  platform::StateScope scope(state);
  const TreeFile file(static_cast<int>(bench.range(0)));
  const json text = file.text();
  for (auto _ : bench) {
    slv::BehaviorTree tree;
    tree.load(text);
    benchmark::DoNotOptimize(tree.root);
  }
  bench.counters["nodes"] = static_cast<double>(file.size());
  bench.counters["bytes"] = static_cast<double>(text.get_ref<const std::string&>().size());
}
BENCHMARK(BM_TreeLoad)->Arg(4)->Unit(benchmark::kMicrosecond);

// The same load from the decoded table: the building of the nodes without the reading of the text.
void BM_TreeLoadTable(benchmark::State& bench) {
  platform::Engine engine;
  platform::ScriptState state(engine);
  platform::StateScope scope(state);
  const TreeFile file(static_cast<int>(bench.range(0)));
  const json table = json::parse(file.text());
  for (auto _ : bench) {
    slv::BehaviorTree tree;
    tree.load(table);
    benchmark::DoNotOptimize(tree.root);
  }
  bench.counters["nodes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_TreeLoadTable)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace
