#pragma once

#include <QString>

namespace platform::foundation {
struct Notification;
}

namespace platform::ui {
class View;
}

namespace platform::ui::Keyboard {

// Posted (sender: the window) when a text input gains or loses the focus; the
// keyboard covers the bottom `height` points of the window.
inline const QString willShowNotification = QStringLiteral("KeyboardWillShowNotification");
inline const QString didShowNotification = QStringLiteral("KeyboardDidShowNotification");
inline const QString willHideNotification = QStringLiteral("KeyboardWillHideNotification");
inline const QString didHideNotification = QStringLiteral("KeyboardDidHideNotification");
inline const QString frameEndUserInfoKey = QStringLiteral("KeyboardFrameEndUserInfoKey");
inline constexpr double height = 216;

// How far the keyboard whose final frame `notification` carries reaches over
// `covered`, a view inside `view`; 0 when it leaves it clear.
double coveredHeight(const foundation::Notification& notification, const View& view, const View& covered);

}  // namespace platform::ui::Keyboard
