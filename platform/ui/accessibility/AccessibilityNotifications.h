#pragma once

#include <QString>

namespace platform::ui {

// Posted on the default notification center without a sender. A screen change moves
// the reader's focus to the new screen's first element; a layout change keeps the
// focus and has the reader read the focused element again.
inline const QString accessibilityScreenChangedNotification = QStringLiteral("AccessibilityScreenChangedNotification");
inline const QString accessibilityLayoutChangedNotification = QStringLiteral("AccessibilityLayoutChangedNotification");
// Has the reader speak the text under `accessibilityAnnouncementKey` of the user info.
inline const QString accessibilityAnnouncementNotification = QStringLiteral("AccessibilityAnnouncementNotification");
inline const QString accessibilityAnnouncementKey = QStringLiteral("announcement");

}  // namespace platform::ui
