#pragma once

#include "platform/foundation/Error.h"

#include <QString>

namespace platform::reactive {

// Errors the reactive library makes itself; every other failure is the work's own.
inline const QString reactiveErrorDomain = QStringLiteral("platform.reactive");

enum class ReactiveErrorCode {
  // A command was executed while disabled or while an execution was running.
  CommandNotEnabled = 1,
  // A signal under `timeout` did not finish in time.
  TimedOut = 2,
};

inline foundation::Error reactiveError(ReactiveErrorCode code, const QString& description) {
  return foundation::Error::make(reactiveErrorDomain, static_cast<int>(code), description);
}

}  // namespace platform::reactive
