#pragma once

#include <QString>

namespace platform::foundation {

// Whether this machine has room for heavy real-time work, such as several
// live effect chains at once: it has at least `minimumProcessors` processors,
// unless the setting under `overrideKey` in the standard user defaults says
// YES or NO. Read afresh on each call; any thread.
namespace ProcessingCapability {
inline constexpr int minimumProcessors = 4;
inline const QString overrideKey = QStringLiteral("ProcessingCapabilityOverride");

bool isSupported();
}  // namespace ProcessingCapability

}  // namespace platform::foundation
