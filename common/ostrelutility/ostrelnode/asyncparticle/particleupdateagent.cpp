/*
 * Runs inside a worker service and updates particle emitters there. Calls arrive by name:
 * Initialize stores where to report, Scheduled queues pairs, and AsyncUpdate works through the
 * queue and then reports once through the stored agent and callback index. Initialize must
 * therefore come before the first AsyncUpdate.
 */
#include "common/ostrelutility/ostrelnode/asyncparticle/particleupdateagent.h"

#include <exception>
#include <string>

#include "common/core/utility.h"
#include "common/ostrelutility/ostrelnode/particlenode.h"
#include "platform/engine/engine.h"
#include "platform/engine/script_runtime.h"
#include "platform/engine/script_state.h"

using platform::ServiceArgs;
using platform::ServiceValue;

namespace {
// A missing argument reads as a default value, so callers test its kind instead of the argument
// count; the static keeps the returned reference valid.
const ServiceValue& arg(const ServiceArgs& args, std::size_t i) {
  static const ServiceValue nil;
  return i < args.size() ? args[i] : nil;
}
}  // namespace

ParticleUpdateAgent::ParticleUpdateAgent() {
  define("Initialize", [this](const ServiceArgs& args) {
    const ServiceValue& a = arg(args, 0);
    const ServiceValue& i = arg(args, 1);
    if (a.kind() == ServiceValue::Kind::Agent) agent = a.asAgent();
    if (i.kind() == ServiceValue::Kind::Number) callbackindex = i.asInteger();
    Schedulelist.clear();
    return ServiceValue();
  });
  // (emitter, span), or a frame's pairs at once: a list of (emitter, span) lists, in order.
  define("Scheduled", [this](const ServiceArgs& args) {
    const ServiceValue& first = arg(args, 0);
    // A single pair starts with the emitter object, a batch with a list, so the kind of the first
    // argument tells them apart.
    if (first.kind() != ServiceValue::Kind::List) {
      Scheduled(args);
      return ServiceValue();
    }
    const ServiceArgs& pairs = first.asList();
    Schedulelist.reserve(Schedulelist.size() + pairs.size());
    for (const ServiceValue& pair : pairs)
      if (pair.kind() == ServiceValue::Kind::List) Scheduled(pair.asList());
    return ServiceValue();
  });
  define("AsyncUpdate", [this](const ServiceArgs&) {
    AsyncUpdate();
    return ServiceValue();
  });
  define("Clear", [](const ServiceArgs&) {
    platform::currentEngine().get<platform::ScriptRuntime>().FullGarbageCollection();
    return ServiceValue();
  });
}

void ParticleUpdateAgent::Register() {
  platform::currentEngine().get<platform::WorkerServices>().RegisterModule(
      kParticleUpdateAgentPath, [] { return std::make_unique<ParticleUpdateAgent>(); });
}

void ParticleUpdateAgent::Scheduled(const ServiceArgs& pair) {
  const ServiceValue& span = arg(pair, 1);
  Schedulelist.emplace_back(arg(pair, 0).asObject<ScheduledEmitter>(),
                            span.kind() == ServiceValue::Kind::Number ? span.asNumber() : kDefaultParticleSpan);
}

void ParticleUpdateAgent::AsyncUpdate() {
  // Taking the queue out first leaves the member empty for the next frame's pairs.
  auto list = std::move(Schedulelist);
  Schedulelist.clear();
  for (auto& [entry, span] : list) {
    // The lock is released before the report, so the emitter never dies on this thread.
    std::shared_ptr<platform::ParticleEmitter> e = entry ? entry->emitter.lock() : nullptr;
    if (!e) continue;
    // Caught per emitter, so one failing update neither stops those after it nor prevents the
    // report.
    try {
      e->Update(span);
    } catch (const std::exception& ex) {
      ERROR(std::string("particle update of emitter ") + std::to_string(e->id()) + " failed: " + ex.what());
    } catch (...) {
      ERROR("particle update of emitter " + std::to_string(e->id()) + " failed");
    }
  }
  // Drops the scheduled entries before reporting, so none is still held here once the script
  // context can resume.
  list.clear();
  // The script context stays paused until every agent has reported, so report whatever happened.
  agent.CallbackFunction(callbackindex);
}
