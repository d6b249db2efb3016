#pragma once

#include "platform/foundation/Error.h"

#include <QVariant>

#include <functional>

namespace platform::reactive {

// What a subscription is told: any number of values, then at most one of error or
// completed. A missing handler ignores its event.
struct Observer {
  std::function<void(const QVariant& value)> next;
  std::function<void(const foundation::Error& error)> error;
  std::function<void()> completed;
};

}  // namespace platform::reactive
