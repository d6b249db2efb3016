/*
 * Looks up a container's elements by position and by identity; the search uses the virtual count
 * and accessor, so a subclass overriding those two is searched over its own elements.
 */
#include "platform/ui/accessibility/Accessible.h"

namespace platform::ui {

Accessible* Accessible::accessibilityElementAtIndex(int index) const {
  if (index < 0 || index >= int(accessibilityElements_.size())) return nullptr;
  return accessibilityElements_[size_t(index)].get();
}

int Accessible::indexOfAccessibilityElement(const Accessible& element) const {
  for (int index = 0; index < accessibilityElementCount(); ++index) {
    if (accessibilityElementAtIndex(index) == &element) return index;
  }
  return -1;
}

}  // namespace platform::ui
