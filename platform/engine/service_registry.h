#pragma once
// A bag of singletons keyed by type. The engine and every script state own one, so each module can
// keep its own services and globals without a central list that every module would have to edit.
//
// Worker threads reach the engine's services (and a worker service its own state's) while the
// script thread uses them, so lookups and first uses are safe from any thread: lookups share a
// lock, and a first use builds its service under a creation lock that the same thread may take
// again (a service's constructor may use others). What a service does once found is its own
// concern. `emplace` replaces an instance that others may still hold: it is for set-up only.
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <typeindex>
#include <utility>
#include <vector>

namespace platform {

class ServiceRegistry {
 public:
  ServiceRegistry() = default;
  ServiceRegistry(const ServiceRegistry&) = delete;
  ServiceRegistry& operator=(const ServiceRegistry&) = delete;
  virtual ~ServiceRegistry() { clearServices(); }

  // The instance of T, made with its default constructor on first use.
  template <class T>
  T& get() {
    if (T* found = find<T>()) return *found;
    std::lock_guard<std::recursive_mutex> creating(create_mutex_);
    // Another thread may have made it while this one waited.
    if (T* found = find<T>()) return *found;
    return install<T>(std::shared_ptr<T>(new T()));
  }

  template <class T>
  T* find() const {
    std::shared_lock<std::shared_mutex> lock(map_mutex_);
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  // Replaces any instance of T with a new one built from the arguments.
  template <class T, class... Args>
  T& emplace(Args&&... args) {
    std::lock_guard<std::recursive_mutex> creating(create_mutex_);
    return install<T>(std::shared_ptr<T>(new T(std::forward<Args>(args)...)));
  }

 protected:
  // Later services may use earlier ones while they go, so they are destroyed newest first, each
  // outside the map's lock (its destructor may look others up).
  void clearServices() {
    for (;;) {
      std::shared_ptr<void> going;
      {
        std::unique_lock<std::shared_mutex> lock(map_mutex_);
        if (order_.empty()) return;
        auto key = order_.back();
        order_.pop_back();
        auto node = services_.extract(key);
        if (node) going = std::move(node.mapped());
      }
      going.reset();
    }
  }

 private:
  template <class T>
  T& install(std::shared_ptr<T> holder) {
    T& ref = *holder;
    const std::type_index key(typeid(T));
    std::shared_ptr<void> replaced;
    {
      std::unique_lock<std::shared_mutex> lock(map_mutex_);
      auto it = services_.find(key);
      if (it == services_.end()) {
        order_.push_back(key);
        services_.emplace(key, std::shared_ptr<void>(holder, holder.get()));
      } else {
        replaced = std::exchange(it->second, std::shared_ptr<void>(holder, holder.get()));
      }
    }
    return ref;
  }

  mutable std::shared_mutex map_mutex_;
  std::recursive_mutex create_mutex_;
  std::map<std::type_index, std::shared_ptr<void>> services_;
  std::vector<std::type_index> order_;
};

}  // namespace platform
