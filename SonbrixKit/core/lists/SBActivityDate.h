#pragma once

#include "platform/mapping/ValueTransformer.h"

// The dates of activity rows: the service's date form, where text that does not
// parse gives an empty date instead of failing the row (and with it the whole page).
class SBActivityDate {
 public:
  static platform::mapping::ValueTransformer transformer();
};
