#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace platform::foundation {

// A queue of work items. The main queue runs them on the thread of the Qt event
// loop; a serial queue runs them one at a time, in order, on a worker thread of
// its own; the global queue runs them concurrently on a shared pool.
class DispatchQueue : public std::enable_shared_from_this<DispatchQueue> {
 public:
  using Work = std::function<void()>;

  static DispatchQueue& main();
  static DispatchQueue& global();
  static std::shared_ptr<DispatchQueue> serial(const QString& label);

  ~DispatchQueue();
  DispatchQueue(const DispatchQueue&) = delete;
  DispatchQueue& operator=(const DispatchQueue&) = delete;

  const QString& label() const { return label_; }

  void async(Work work);
  // Runs `work` on this queue and waits for it; calling it from the queue's own
  // work deadlocks a serial queue, and runs directly on the main queue.
  void sync(const Work& work);
  void asyncAfter(double seconds, Work work);

  // True while the calling thread runs work of this queue.
  bool isCurrent() const;

 private:
  enum class Kind { Main, Global, Serial };
  struct Worker;

  DispatchQueue(Kind kind, QString label);

  Kind kind_;
  QString label_;
  std::shared_ptr<Worker> worker_;
};

}  // namespace platform::foundation