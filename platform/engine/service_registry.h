#pragma once
// A bag of singletons keyed by type. The engine and every script state own one, so each module can
// keep its own services and globals without a central list that every module would have to edit.
#include <map>
#include <memory>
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
    return emplace<T>();
  }

  template <class T>
  T* find() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  // Replaces any instance of T with a new one built from the arguments.
  template <class T, class... Args>
  T& emplace(Args&&... args) {
    auto holder = std::shared_ptr<T>(new T(std::forward<Args>(args)...));
    T& ref = *holder;
    const std::type_index key(typeid(T));
    if (services_.count(key) == 0) order_.push_back(key);
    services_[key] = std::shared_ptr<void>(holder, holder.get());
    return ref;
  }

 protected:
  // Later services may use earlier ones while they go, so they are destroyed newest first.
  void clearServices() {
    while (!order_.empty()) {
      auto key = order_.back();
      order_.pop_back();
      auto node = services_.extract(key);
      node.mapped().reset();
    }
  }

 private:
  std::map<std::type_index, std::shared_ptr<void>> services_;
  std::vector<std::type_index> order_;
};

}  // namespace platform
