#pragma once

#include <QString>

namespace platform::ui::Keyboard {

// Posted (sender: the window) when a text input gains or loses the focus; the
// keyboard covers the bottom `height` points of the window.
inline const QString willShowNotification = QStringLiteral("KeyboardWillShowNotification");
inline const QString didShowNotification = QStringLiteral("KeyboardDidShowNotification");
inline const QString willHideNotification = QStringLiteral("KeyboardWillHideNotification");
inline const QString didHideNotification = QStringLiteral("KeyboardDidHideNotification");
inline const QString frameEndUserInfoKey = QStringLiteral("KeyboardFrameEndUserInfoKey");
inline constexpr double height = 216;

}  // namespace platform::ui::Keyboard
