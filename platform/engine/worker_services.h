#pragma once
// The engine's worker-service system. A service is made on the script thread from a module path in
// dotted form ("a.b.module"): C++ service modules are registered under such paths, and a service
// loads a fresh instance of its module into a script state of its own, which it keeps for its life.
// Calls made on a service name an operation of the module and pass arguments (copies, see
// service_value.h); the service runs them one at a time, in the order they were made, on one of the
// engine's worker threads, with its own state current. A work call (`Call`) returns at once; a call
// whose result the caller uses (`Invoke`) waits until the worker ran it and hands the result back.
//
// A service answers through an agent: `ServiceAgent::CallbackFunction(index, results)` on the worker
// queues the answer, and the run loop hands it to that entry's `CallbackFunction` on the script
// thread between entry calls, never inside the call that started the work.
//
// Each script state has a service context that a module can pause and resume (the particle update
// pauses it while its workers run). While it is paused the run loop still delivers answers, but
// neither the next frame nor the drawing of the paused one runs until it is resumed.
//
// Waking a sleeping worker costs the waking thread a system call, so calls made on the script thread
// are handed to the workers once, when its entry call ends: the run loop calls wakeWorkers() after
// each frame's work and each other entry call, when it delivers answers and before it waits for one;
// a result call (`Invoke`) and waitForAnswer() hand over at once. Code that calls services outside
// the run loop's calls has them handed over at the next of those, or calls wakeWorkers() itself.
//
// Threaded mode (the default, what the desktop build runs) starts its worker threads with the first
// service. Deterministic mode, for tests, runs no thread: queued calls run on the calling thread
// when asked (`RunNext`, `RunQueued`), and a result call runs its service's earlier calls and itself
// at once. Choose the mode before the first service is made (engine.emplace<WorkerServices>(...)).
// The engine joins the workers before it tears its services down; calls still queued then are
// dropped, and calls made afterwards do nothing.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/engine/entry_handle.h"
#include "platform/engine/script_state.h"
#include "platform/engine/service_value.h"

namespace platform {

// A service module: its operations by name. One instance per service, made with the service's
// state current and destroyed with it; its operations run on a worker thread, one at a time, so its
// fields need no lock.
class ServiceModule {
 public:
  using Operation = std::function<ServiceValue(const ServiceArgs&)>;

  virtual ~ServiceModule() = default;

  bool hasOperation(std::string_view name) const { return operations_.find(name) != operations_.end(); }
  // An unknown name throws std::logic_error "service module has no operation <name>".
  ServiceValue call(std::string_view name, const ServiceArgs& args);

 protected:
  // Operations without a result return nil.
  void define(std::string name, Operation operation) { operations_[std::move(name)] = std::move(operation); }

 private:
  std::map<std::string, Operation, std::less<>> operations_;
};

using ServiceModuleFactory = std::function<std::unique_ptr<ServiceModule>()>;

// An answer on its way to an entry.
struct ServiceAnswer {
  EntryHandle agent = 0;
  std::int64_t index = 0;
  ServiceArgs results;
};

// What a trace of the system sees: a call as it is queued (on the calling thread) and an answer as
// it is queued (on the worker).
struct ServiceTraceEvent {
  enum class Kind { Call, Invoke, Answer };
  Kind kind = Kind::Call;
  std::string path;       // calls: the service's module path
  std::string operation;  // calls
  EntryHandle agent = 0;  // answers
  std::int64_t index = 0; // answers
  ServiceArgs values;     // the call's arguments or the answer's results
};
using ServiceTrace = std::function<void(const ServiceTraceEvent&)>;

namespace detail {
struct WorkerCore;
}

class Service : public std::enable_shared_from_this<Service> {
 public:
  ~Service();
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  const std::string& modulePath() const { return path_; }

  // A work call: queued behind this service's earlier calls; returns at once. From the script thread
  // it waits for the next hand-over (WorkerServices::wakeWorkers); from inside an operation it goes
  // to the workers at once.
  void Call(std::string operation, ServiceArgs args = {});
  // A call whose result the caller uses: queued behind the earlier calls, waits until it ran and
  // returns its result (deterministic mode: runs the earlier calls and this one here). Nil when the
  // operation raised an error (logged) or the system has shut down. Called from inside one of this
  // service's own operations it would wait for ever: std::logic_error.
  ServiceValue Invoke(std::string operation, ServiceArgs args = {});

  // The service's own script state (the module's globals live there).
  ScriptState& state() { return *state_; }

 private:
  friend class WorkerServices;
  friend struct detail::WorkerCore;
  struct PendingCall {
    std::uint64_t seq = 0;
    std::string operation;
    ServiceArgs args;
    std::shared_ptr<std::promise<ServiceValue>> result;  // only for result calls
  };

  Service(std::shared_ptr<detail::WorkerCore> core, std::string path, std::unique_ptr<ScriptState> state);
  // False when the system has shut down.
  bool enqueue(std::string operation, ServiceArgs args, std::shared_ptr<std::promise<ServiceValue>> result);
  void run(PendingCall& call);

  std::shared_ptr<detail::WorkerCore> core_;
  std::string path_;
  std::unique_ptr<ScriptState> state_;
  std::unique_ptr<ServiceModule> module_;
  // Guarded by the core's mutex.
  std::deque<PendingCall> calls_;
  bool queued_ = false;   // waiting in the core's ready list
  bool running_ = false;  // one of its calls runs now
};

// A script state's service context (one per state): pausing it holds the state's frames back.
// Used on the script thread only.
class ServiceContext {
 public:
  void Pause() { paused_ = true; }
  void Resume() { paused_ = false; }
  bool isPaused() const { return paused_; }

 private:
  bool paused_ = false;
};

class WorkerServices {
 public:
  enum class Mode { Threaded, Deterministic };
  struct Options {
    Mode mode = Mode::Threaded;
    // 0: the machine's choice (half its hardware threads, 1 to 4).
    int workers = 0;
    // Wake a worker for every call as it is queued, as the system once did: the benchmarks measure
    // the hand-over against it.
    bool wakePerCall = false;
  };

  WorkerServices() : WorkerServices(Options{}) {}
  explicit WorkerServices(Options options);
  ~WorkerServices();
  WorkerServices(const WorkerServices&) = delete;
  WorkerServices& operator=(const WorkerServices&) = delete;

  // Registers a module under its dotted path; again replaces it (services made before keep theirs).
  void RegisterModule(const std::string& path, ServiceModuleFactory factory);
  // Makes a service of the module at `path` with a script state of its own on the current engine
  // (the module is made with that state current). Null, with an ERROR line, for a path no module is
  // registered under, a module that failed to load, or after shutdown.
  std::shared_ptr<Service> CreateService(const std::string& path);
  // The number of worker threads (the number of services that run side by side).
  int GetWorkerCount() const { return workers_; }
  Mode mode() const { return mode_; }
  // The current script state's service context.
  ServiceContext& GetCurrentContext();

  // Threaded mode: hands the calls queued since the last hand-over to the workers, waking sleeping
  // ones (one system call at most). Nothing to hand over costs a lock. Deterministic mode: nothing.
  void wakeWorkers();

  // Deterministic mode: runs the oldest queued call of any service; false when none is queued.
  // Threaded mode: std::logic_error.
  bool RunNext();
  // Deterministic mode: runs calls until none is queued (calls they make included); how many ran.
  std::size_t RunQueued();
  // Calls queued or running.
  std::size_t outstandingCalls() const;

  // Queues an answer for the run loop (any thread). Dropped after shutdown.
  void answer(ServiceAgent agent, std::int64_t index, ServiceArgs results);
  // Takes the queued answers whose agent `which` selects, in the order they were given.
  std::vector<ServiceAnswer> takeAnswers(const std::function<bool(EntryHandle)>& which);
  // Threaded mode: hands over what is queued, then waits until an answer that `which` selects is
  // queued (true), or until no call is queued or running and none is (false: nothing can come).
  // Deterministic mode never waits.
  bool waitForAnswer(const std::function<bool(EntryHandle)>& which);

  // Sees every call and answer from now on, in the order they are queued. It runs under the
  // system's lock on whichever thread queues, so it must only record what it sees and never call
  // into the system. An empty one stops the trace.
  void setTrace(ServiceTrace trace);

  // Joins the workers; queued calls are dropped (a waiting result call gets nil). The engine calls
  // it before it tears its services down; again does nothing.
  void shutdown();

 private:
  void startWorkers();

  Mode mode_;
  int workers_;
  std::shared_ptr<detail::WorkerCore> core_;
  mutable std::mutex modules_mutex_;
  std::map<std::string, ServiceModuleFactory> modules_;
  std::vector<std::thread> threads_;
  bool started_ = false;
};

}  // namespace platform
