#pragma once

#include "platform/reactive/Scheduler.h"

#include <memory>

// Where the social models run their work: `main` is the queue screens read from, so
// paging cursors and loaded items change there only; `background` is where a
// next-page load starts. A test puts both on its virtual clock with `replace`.
class SBModelSchedulers {
 public:
  static std::shared_ptr<platform::reactive::Scheduler> main();
  static std::shared_ptr<platform::reactive::Scheduler> background();

  // Null restores the process's own scheduler.
  static void replace(std::shared_ptr<platform::reactive::Scheduler> main,
                      std::shared_ptr<platform::reactive::Scheduler> background);
};
