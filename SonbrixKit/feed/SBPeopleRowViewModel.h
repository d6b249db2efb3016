#pragma once

#include "platform/reactive/Signal.h"

// What a people row shows of its user, as the people search's and profile's row view
// models offer it: the user name (a QString) and the picture's address (a QUrl), each
// sending its current value first and then every change.
class SBPeopleRowViewModel {
 public:
  virtual ~SBPeopleRowViewModel() = default;
  virtual platform::reactive::Signal usernameSignal() const = 0;
  virtual platform::reactive::Signal profileImageUrlSignal() const = 0;
};
