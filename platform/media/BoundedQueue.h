#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

namespace platform::media {

// A first-in first-out hand-over between two threads that holds at most
// `capacity` items: a producer that runs ahead waits, so memory stays bounded
// however long the stream. With a capacity of 0 it holds an item only for a
// taker already waiting for one, so the producer makes each item when it is
// asked for. Closing wakes both sides: push then refuses, pop drains what is
// left and then answers nothing.
template <typename T>
class BoundedQueue {
 public:
  explicit BoundedQueue(std::size_t capacity) : capacity_(capacity) {}

  // Before either side starts.
  void setCapacity(std::size_t capacity) {
    std::lock_guard lock(mutex_);
    capacity_ = capacity;
  }

  // Waits for room; false when the queue was closed.
  bool push(T item) {
    std::unique_lock lock(mutex_);
    notFull_.wait(lock, [&] { return closed_ || hasRoom(); });
    if (closed_) return false;
    items_.push_back(std::move(item));
    notEmpty_.notify_one();
    return true;
  }

  // Waits until a push would not wait; false when the queue was closed. A producer that
  // calls it before making each item holds no finished item while the queue is full.
  bool waitForRoom() {
    std::unique_lock lock(mutex_);
    notFull_.wait(lock, [&] { return closed_ || hasRoom(); });
    return !closed_;
  }

  // Waits for an item; nothing once the queue is closed and empty.
  std::optional<T> pop() {
    std::unique_lock lock(mutex_);
    ++waitingTakers_;
    notFull_.notify_one();
    notEmpty_.wait(lock, [&] { return closed_ || !items_.empty(); });
    --waitingTakers_;
    if (items_.empty()) return std::nullopt;
    T item = std::move(items_.front());
    items_.pop_front();
    notFull_.notify_one();
    return item;
  }

  void close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    notEmpty_.notify_all();
    notFull_.notify_all();
  }

  // Drops what is queued and closes.
  void discard() {
    std::lock_guard lock(mutex_);
    items_.clear();
    closed_ = true;
    notEmpty_.notify_all();
    notFull_.notify_all();
  }

 private:
  bool hasRoom() const { return items_.size() < std::max(capacity_, waitingTakers_); }

  std::size_t capacity_;
  std::size_t waitingTakers_ = 0;
  std::mutex mutex_;
  std::condition_variable notEmpty_;
  std::condition_variable notFull_;
  std::deque<T> items_;
  bool closed_ = false;
};

}  // namespace platform::media
