#pragma once

#include <functional>

namespace benchsupport {

// Work a benchmark program needs done once the application exists and before any
// timing starts; false stops the program. Declare one at namespace scope:
//   const benchsupport::Preparation preparation([] { return loadFixtures(); });
class Preparation {
 public:
  explicit Preparation(std::function<bool()> step);
};

// Runs the main loop until `finished` answers true, sleeping between events, so that
// waiting costs no CPU of its own and leaves every core to the work being measured.
void runMainLoopUntil(const std::function<bool()>& finished);

}  // namespace benchsupport
