#pragma once

#include "platform/reactive/Signal.h"

#include <QString>

// An item the user can report: an account, a post or a comment.
class SBReportable {
 public:
  virtual ~SBReportable() = default;

  // The id the service's web form for the item ends with.
  virtual QString reportItemId() const = 0;
  // Sends the report of the item with the chosen reason; the service's answer.
  virtual platform::reactive::Signal reportWithReason(qint64 reasonId) = 0;
};
