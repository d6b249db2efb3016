#pragma once

#include "platform/reactive/Disposable.h"

#include <QString>

#include <functional>
#include <memory>

namespace platform::reactive {

// Where and when work runs. Disposing the answer of `schedule` or `after` before
// the work has started skips it. Work of one scheduler runs one item at a time,
// in the order it became due.
class Scheduler {
 public:
  using Work = std::function<void()>;

  virtual ~Scheduler() = default;

  virtual Disposable schedule(Work work) = 0;
  virtual Disposable after(double seconds, Work work) = 0;
  // True while the calling thread runs work of this scheduler.
  virtual bool isCurrent() const = 0;

  // The main thread's event loop (the main queue).
  static std::shared_ptr<Scheduler> main();
  // A new serial background scheduler on a worker thread of its own, named `name`.
  static std::shared_ptr<Scheduler> serial(const QString& name);
};

}  // namespace platform::reactive
