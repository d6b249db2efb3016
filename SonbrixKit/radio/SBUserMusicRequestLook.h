#pragma once

#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "platform/ui/views/View.h"

#include <QColor>

#include <memory>

// The song requests screen is drawn in greys of equal red, green and blue.
inline QColor sbMusicRequestGrey(int level) { return QColor(level, level, level); }
// The screen, its lists, rows and tiles.
inline QColor sbMusicRequestBackgroundColor() { return sbMusicRequestGrey(22); }
// What a chosen row or tile shows behind its content.
inline std::shared_ptr<platform::ui::View> sbMusicRequestSelectedBackgroundView() {
  auto view = std::make_shared<platform::ui::View>();
  view->setBackgroundColor(sbFeedRedColor());
  return view;
}
