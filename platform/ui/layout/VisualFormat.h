#pragma once

#include "platform/ui/layout/LayoutConstraint.h"

namespace platform::ui {

// Reads the visual format language: an optional "H:" or "V:", then views in
// brackets with optional size predicates, joined by connections ("-", "-8-",
// "-metric-", "-(>=8@750)-" or nothing), optionally bounded by "|" (the superview).
// Standard spacing is 8 points between views and 20 to the superview.
namespace VisualFormat {
std::vector<std::shared_ptr<LayoutConstraint>> parse(const QString& format, const QVariantMap& metrics,
                                                     const std::map<QString, View*>& views);
}  // namespace VisualFormat

}  // namespace platform::ui
