#pragma once

#include "platform/reactive/Subject.h"

namespace platform::reactive {

// A subject that remembers its values: a new subscriber first receives the last
// `capacity` values (every value when unlimited), then the final event if any, then
// what follows.
class ReplaySubject : public Subject {
 public:
  static constexpr int unlimited = -1;

  explicit ReplaySubject(int capacity = unlimited);
};

}  // namespace platform::reactive
