/*
 * Decides by simple arithmetic on a list's scroll geometry whether its end is in view.
 */
#include "SonbrixKit/social/lists/SBListEnd.h"

#include "platform/ui/lists/ScrollView.h"

namespace {
constexpr float endMargin = 10;
}

// Compared in single precision, as the phone compares them.
bool sbListShowsItsEnd(const platform::ui::ScrollView& list, Qt::Orientation axis) {
  const bool vertical = axis == Qt::Vertical;
  const float offset = float(vertical ? list.contentOffset().y() : list.contentOffset().x());
  const float shown = float(vertical ? list.bounds().height() : list.bounds().width());
  const float inset = float(vertical ? list.contentInset().bottom() : list.contentInset().right());
  const float content = float(vertical ? list.contentSize().height() : list.contentSize().width());
  // With offset 500, 600 shown, no inset and content 1105, 1100 >= 1095 holds. Content shorter
  // than the list passes at offset 0.
  return offset + shown - inset >= content - endMargin;
}
