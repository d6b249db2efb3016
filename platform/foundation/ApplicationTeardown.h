#pragma once

#include <functional>

namespace platform::foundation {

// Ends the program's process-wide objects while its application object still exists.
// Qt objects such as network managers and their connections end through deferred
// deletions, which only a living application delivers: one held by a static that is
// destroyed after `main` returns is never freed. Such a holder registers its release
// here; every main that makes an application declares a teardown right after it, so
// the teardown ends first, with the application still there. Before the releases and
// again after them it waits, bounded, for the serial queues' and the global pool's work
// to finish (see finishQueuedWork); at last it drops the main queue's work that never
// ran, while the application still exists.
class ApplicationTeardown {
 public:
  using Release = std::function<void()>;

  // `release` runs at every teardown, before the releases registered earlier; it
  // empties a holder, so running it again does nothing. Returns true, so that a holder
  // registers as its own static is made: `const bool ended = ApplicationTeardown::add(...);`
  static bool add(Release release);

  ApplicationTeardown() = default;
  // Runs the registered releases, latest first, and delivers the deferred deletions
  // that they and main's own objects left. Main thread.
  ~ApplicationTeardown();
  ApplicationTeardown(const ApplicationTeardown&) = delete;
  ApplicationTeardown& operator=(const ApplicationTeardown&) = delete;
};

}  // namespace platform::foundation
