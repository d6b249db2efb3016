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

}  // namespace benchsupport
