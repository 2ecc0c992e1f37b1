#pragma once
// A first-in, first-out queue over positions counted from 1 that grow without bound; adding to an
// empty queue starts the positions at 1 again. A taken element stays stored until its position is
// written again or the queue is cleared.
#include <cstddef>
#include <map>
#include <optional>
#include <string>

#include "common/base/utils.h"

template <class T>
class Queue {
 public:
  void enQueue(T element) {
    if (size_ == 0) {
      head = rear = 1;
    } else {
      ++rear;
    }
    queue[rear] = std::move(element);
    ++size_;
  }

  std::optional<T> deQueue() {
    if (size_ == 0) {
      debug_log("Error: The Queue is empty.");
      return std::nullopt;
    }
    --size_;
    return queue.at(head++);
  }

  void clear() {
    queue.clear();
    size_ = 0;
    head = rear = -1;
  }

  bool isEmpty() const { return size() == 0; }
  std::size_t size() const { return size_; }

  // "{a,b,c}": the queued elements from the oldest, each through `text`.
  template <class F>
  std::string printElement(F text) const {
    std::string out = "{";
    for (long long p = head; size_ > 0 && p <= rear; ++p) {
      if (p != head) out += ",";
      out += text(queue.at(p));
    }
    return out + "}";
  }

  long long head = -1;
  long long rear = -1;
  std::size_t size_ = 0;
  std::map<long long, T> queue;
};
