#include "platform/engine/worker_services.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "platform/engine/log.h"

namespace platform {

namespace detail {

struct WorkerCore {
  WorkerCore(WorkerServices::Mode m, bool perCall) : mode(m), wakePerCall(perCall) {}

  const WorkerServices::Mode mode;
  std::mutex mutex;
  std::condition_variable work;     // a service became ready, or the system stops
  std::condition_variable answers;  // an answer came, or no call is left
  const bool wakePerCall;
  bool stopping = false;
  // Services the script thread made ready since the last hand-over: their calls wait for the next
  // wake (a wake costs the waking thread a system call, so it comes once a frame).
  std::size_t unwoken = 0;
  std::uint64_t next_seq = 1;
  std::size_t outstanding = 0;  // calls queued or running
  std::deque<std::shared_ptr<Service>> ready;
  std::deque<ServiceAnswer> queued_answers;
  ServiceTrace trace;  // under the mutex

  // Takes the front call of a ready service (under the lock); the service runs it next.
  Service::PendingCall take(const std::shared_ptr<Service>& service) {
    Service::PendingCall call = std::move(service->calls_.front());
    service->calls_.pop_front();
    service->running_ = true;
    return call;
  }
  // After a call ran (under the lock).
  void finished(const std::shared_ptr<Service>& service) {
    service->running_ = false;
    --outstanding;
    if (!service->calls_.empty() && !service->queued_) {
      service->queued_ = true;
      ready.push_back(service);
      // The worker that ran it takes the front of the list next, and wakes another for more.
    }
    if (outstanding == 0) answers.notify_all();
  }
  // Wakes sleeping workers for the services made ready since the last hand-over; called without
  // the lock, so that a woken worker does not block on it at once.
  void wake() {
    std::size_t n = 0;
    {
      std::lock_guard<std::mutex> lock(mutex);
      n = std::min(unwoken, ready.size());
      unwoken = 0;
    }
    // One worker: a worker that takes a service wakes the others while more are ready, so the
    // waking thread pays for one wake however many services are ready.
    if (n > 0) work.notify_one();
  }
};

}  // namespace detail

namespace {
// The service whose operation runs on this thread, so it cannot wait for itself.
thread_local const Service* t_running = nullptr;

struct RunningScope {
  explicit RunningScope(const Service* s) : previous(t_running) { t_running = s; }
  ~RunningScope() { t_running = previous; }
  const Service* previous;
};
}  // namespace

// ---- modules ------------------------------------------------------------------------------------

ServiceValue ServiceModule::call(std::string_view name, const ServiceArgs& args) {
  auto it = operations_.find(name);
  if (it == operations_.end()) throw std::logic_error("service module has no operation " + std::string(name));
  return it->second(args);
}

void ServiceAgent::CallbackFunction(std::int64_t index) const { CallbackFunction(index, {}); }

void ServiceAgent::CallbackFunction(std::int64_t index, std::vector<ServiceValue> results) const {
  currentEngine().get<WorkerServices>().answer(*this, index, std::move(results));
}

// ---- services -----------------------------------------------------------------------------------

Service::Service(std::shared_ptr<detail::WorkerCore> core, std::string path, std::unique_ptr<ScriptState> state)
    : core_(std::move(core)), path_(std::move(path)), state_(std::move(state)) {}

Service::~Service() {
  // The module goes with its own state current, before the state.
  StateScope scope(*state_);
  module_.reset();
}

bool Service::enqueue(std::string operation, ServiceArgs args, std::shared_ptr<std::promise<ServiceValue>> result) {
  std::lock_guard<std::mutex> lock(core_->mutex);
  if (core_->stopping) return false;
  if (core_->trace)
    core_->trace({result ? ServiceTraceEvent::Kind::Invoke : ServiceTraceEvent::Kind::Call, path_, operation, 0, 0, args});
  calls_.push_back({core_->next_seq++, std::move(operation), std::move(args), std::move(result)});
  ++core_->outstanding;
  if (!running_ && !queued_) {
    queued_ = true;
    core_->ready.push_back(shared_from_this());
    // A call made inside an operation is on a worker, which is awake anyway: no frame end comes
    // there to hand it over.
    if (t_running || core_->wakePerCall)
      core_->work.notify_one();
    else
      ++core_->unwoken;
  }
  return true;
}

void Service::Call(std::string operation, ServiceArgs args) { enqueue(std::move(operation), std::move(args), nullptr); }

ServiceValue Service::Invoke(std::string operation, ServiceArgs args) {
  if (t_running == this) throw std::logic_error("service " + path_ + " cannot wait for its own call " + operation);
  if (core_->mode == WorkerServices::Mode::Deterministic) {
    // This service's earlier calls first, then this one, here. While it runs here the service stays
    // out of the ready list; calls made meanwhile queue behind.
    auto self = shared_from_this();
    {
      std::lock_guard<std::mutex> lock(core_->mutex);
      if (core_->stopping) return {};
      if (core_->trace) core_->trace({ServiceTraceEvent::Kind::Invoke, path_, operation, 0, 0, args});
      if (queued_) {
        auto& r = core_->ready;
        r.erase(std::remove(r.begin(), r.end(), self), r.end());
        queued_ = false;
      }
      running_ = true;
    }
    for (;;) {
      PendingCall call;
      {
        std::lock_guard<std::mutex> lock(core_->mutex);
        if (calls_.empty()) break;
        call = std::move(calls_.front());
        calls_.pop_front();
      }
      run(call);
      call = {};
      std::lock_guard<std::mutex> lock(core_->mutex);
      --core_->outstanding;
    }
    auto promise = std::make_shared<std::promise<ServiceValue>>();
    auto future = promise->get_future();
    PendingCall call{0, std::move(operation), std::move(args), promise};
    run(call);
    {
      std::lock_guard<std::mutex> lock(core_->mutex);
      running_ = false;
      if (!calls_.empty() && !queued_) {
        queued_ = true;
        core_->ready.push_back(self);
      }
    }
    return future.get();
  }
  auto promise = std::make_shared<std::promise<ServiceValue>>();
  auto future = promise->get_future();
  if (!enqueue(std::move(operation), std::move(args), std::move(promise))) return {};
  // The caller waits: this call, and every one queued before it, goes now.
  core_->wake();
  try {
    return future.get();
  } catch (const std::future_error&) {
    return {};  // dropped at shutdown
  }
}

void Service::run(PendingCall& call) {
  StateScope scope(*state_);
  RunningScope running(this);
  ServiceValue result;
  try {
    result = module_->call(call.operation, call.args);
  } catch (const std::exception& e) {
    state_->engine().log().write(LogLevel::Error, "service " + path_ + " error in " + call.operation + ": " + e.what());
  } catch (...) {
    state_->engine().log().write(LogLevel::Error, "service " + path_ + " error in " + call.operation + ": unknown error");
  }
  if (call.result) call.result->set_value(std::move(result));
}

// ---- the system ---------------------------------------------------------------------------------

namespace {
int defaultWorkers() {
  const unsigned hw = std::thread::hardware_concurrency();
  return std::clamp(static_cast<int>(hw / 2), 1, 4);
}
}  // namespace

WorkerServices::WorkerServices(Options options)
    : mode_(options.mode),
      workers_(options.workers > 0 ? options.workers : defaultWorkers()),
      core_(std::make_shared<detail::WorkerCore>(options.mode, options.wakePerCall)) {}

WorkerServices::~WorkerServices() { shutdown(); }

void WorkerServices::RegisterModule(const std::string& path, ServiceModuleFactory factory) {
  std::lock_guard<std::mutex> lock(modules_mutex_);
  modules_[path] = std::move(factory);
}

std::shared_ptr<Service> WorkerServices::CreateService(const std::string& path) {
  Engine& engine = currentEngine();
  ServiceModuleFactory factory;
  {
    std::lock_guard<std::mutex> lock(modules_mutex_);
    auto it = modules_.find(path);
    if (it != modules_.end()) factory = it->second;
  }
  if (!factory) {
    engine.log().write(LogLevel::Error, "no service module " + path);
    return nullptr;
  }
  {
    std::lock_guard<std::mutex> lock(core_->mutex);
    if (core_->stopping) return nullptr;
  }
  std::shared_ptr<Service> service(new Service(core_, path, std::make_unique<ScriptState>(engine)));
  try {
    StateScope scope(service->state());
    service->module_ = factory();
  } catch (const std::exception& e) {
    engine.log().write(LogLevel::Error, "service module " + path + " failed to load: " + e.what());
    return nullptr;
  }
  if (!service->module_) {
    engine.log().write(LogLevel::Error, "service module " + path + " failed to load");
    return nullptr;
  }
  if (mode_ == Mode::Threaded) startWorkers();
  return service;
}

ServiceContext& WorkerServices::GetCurrentContext() { return currentState().get<ServiceContext>(); }

void WorkerServices::startWorkers() {
  std::lock_guard<std::mutex> lock(modules_mutex_);
  if (started_) return;
  started_ = true;
  auto core = core_;
  for (int i = 0; i < workers_; ++i)
    threads_.emplace_back([core] {
      std::unique_lock<std::mutex> lock(core->mutex);
      for (;;) {
        core->work.wait(lock, [&] { return core->stopping || !core->ready.empty(); });
        if (core->stopping) return;
        std::shared_ptr<Service> service = std::move(core->ready.front());
        core->ready.pop_front();
        service->queued_ = false;
        Service::PendingCall call = core->take(service);
        const std::size_t more = core->ready.size();
        lock.unlock();
        // The rest start together: one more hop, not one a service.
        if (more == 1)
          core->work.notify_one();
        else if (more > 1)
          core->work.notify_all();
        service->run(call);
        call = {};
        lock.lock();
        core->finished(service);
        // The last hold on a service may be this one: let it go outside the lock.
        lock.unlock();
        service.reset();
        lock.lock();
      }
    });
}

void WorkerServices::wakeWorkers() {
  if (mode_ == Mode::Threaded) core_->wake();
}

bool WorkerServices::RunNext() {
  if (mode_ != Mode::Deterministic) throw std::logic_error("RunNext is for the deterministic mode");
  std::shared_ptr<Service> service;
  Service::PendingCall call;
  {
    std::lock_guard<std::mutex> lock(core_->mutex);
    if (core_->stopping || core_->ready.empty()) return false;
    auto oldest = std::min_element(core_->ready.begin(), core_->ready.end(),
                                   [](const auto& a, const auto& b) { return a->calls_.front().seq < b->calls_.front().seq; });
    service = *oldest;
    core_->ready.erase(oldest);
    service->queued_ = false;
    call = core_->take(service);
  }
  service->run(call);
  call = {};
  {
    std::lock_guard<std::mutex> lock(core_->mutex);
    core_->finished(service);
  }
  return true;
}

std::size_t WorkerServices::RunQueued() {
  std::size_t ran = 0;
  while (RunNext()) ++ran;
  return ran;
}

std::size_t WorkerServices::outstandingCalls() const {
  std::lock_guard<std::mutex> lock(core_->mutex);
  return core_->outstanding;
}

void WorkerServices::answer(ServiceAgent agent, std::int64_t index, ServiceArgs results) {
  std::lock_guard<std::mutex> lock(core_->mutex);
  if (core_->stopping) return;
  if (core_->trace) core_->trace({ServiceTraceEvent::Kind::Answer, {}, {}, agent.handle, index, results});
  core_->queued_answers.push_back({agent.handle, index, std::move(results)});
  core_->answers.notify_all();
}

void WorkerServices::setTrace(ServiceTrace trace) {
  std::lock_guard<std::mutex> lock(core_->mutex);
  core_->trace = std::move(trace);
}

std::vector<ServiceAnswer> WorkerServices::takeAnswers(const std::function<bool(EntryHandle)>& which) {
  std::vector<ServiceAnswer> taken;
  std::lock_guard<std::mutex> lock(core_->mutex);
  auto& q = core_->queued_answers;
  for (auto it = q.begin(); it != q.end();) {
    if (which(it->agent)) {
      taken.push_back(std::move(*it));
      it = q.erase(it);
    } else {
      ++it;
    }
  }
  return taken;
}

bool WorkerServices::waitForAnswer(const std::function<bool(EntryHandle)>& which) {
  std::unique_lock<std::mutex> lock(core_->mutex);
  auto any = [&] {
    return std::any_of(core_->queued_answers.begin(), core_->queued_answers.end(),
                       [&](const ServiceAnswer& a) { return which(a.agent); });
  };
  if (mode_ == Mode::Deterministic) return any();
  // Nothing queued may wait for a wake while this thread waits for its answer.
  lock.unlock();
  core_->wake();
  lock.lock();
  core_->answers.wait(lock, [&] { return core_->stopping || core_->outstanding == 0 || any(); });
  return any();
}

void WorkerServices::shutdown() {
  {
    std::lock_guard<std::mutex> lock(core_->mutex);
    if (core_->stopping) return;
    core_->stopping = true;
  }
  core_->work.notify_all();
  core_->answers.notify_all();
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> lock(modules_mutex_);
    threads.swap(threads_);
  }
  for (auto& t : threads) t.join();
  // What never ran goes now, outside the lock: services (and their states) may go with it.
  std::deque<std::shared_ptr<Service>> ready;
  std::deque<ServiceAnswer> answers;
  std::vector<std::deque<Service::PendingCall>> dropped;
  {
    std::lock_guard<std::mutex> lock(core_->mutex);
    ready.swap(core_->ready);
    answers.swap(core_->queued_answers);
    for (auto& s : ready) {
      core_->outstanding -= s->calls_.size();
      dropped.push_back(std::move(s->calls_));
      s->calls_.clear();
      s->queued_ = false;
    }
  }
}

}  // namespace platform
