/*
 * Lets a stored override decide first, and the processor count otherwise.
 */
#include "platform/foundation/ProcessingCapability.h"

#include "platform/foundation/SystemInfo.h"
#include "platform/foundation/UserDefaults.h"

namespace platform::foundation {

bool ProcessingCapability::isSupported() {
  const QVariant stored = UserDefaults::standard().objectForKey(overrideKey);
  if (stored.isValid()) return stored.toBool();
  // An unknown count is taken as 1, below the minimum of 4, so the answer is no.
  return SystemInfo::processorCount().value_or(1) >= minimumProcessors;
}

}  // namespace platform::foundation
