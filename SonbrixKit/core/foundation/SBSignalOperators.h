#pragma once

#include "platform/reactive/Signal.h"

#include <QString>

// Signal operators of the service library.
class SBSignalOperators {
 public:
  // Runs `other` to its end before each value or the failure of `source` is passed
  // on; a failure of `other` replaces what was to be passed on.
  static platform::reactive::Signal finallyWith(const platform::reactive::Signal& source,
                                                const platform::reactive::Signal& other);
  // A failure of `domain` and `code` gets `description` as its description and
  // keeps everything else; other failures and every value pass unchanged.
  static platform::reactive::Signal localizeError(const platform::reactive::Signal& source, const QString& description,
                                                  const QString& domain, int code);
};
