/*
 * Measures the keyboard's overlap in the coordinates of `view`: the notification's window
 * rectangle and the covered view's bounds are both converted to that space before they are
 * intersected.
 */
#include "platform/ui/controllers/Keyboard.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/views/View.h"

namespace platform::ui {

double Keyboard::coveredHeight(const foundation::Notification& notification, const View& view, const View& covered) {
  const QRectF inWindow = notification.userInfo.value(frameEndUserInfoKey).toRectF();
  const QRectF keyboard = view.transformTo(nullptr).inverted().mapRect(inWindow);
  const QRectF coveredFrame = covered.convertRect(covered.bounds(), &view);
  return keyboard.intersected(coveredFrame).height();
}

}  // namespace platform::ui
