#pragma once

#include <QImage>
#include <QString>

namespace platform::ui {

// What a screen shows in the tab bar: a title, an image and an optional badge.
struct TabBarItem {
  QString title;
  QImage image;
  QImage selectedImage;
  QString badgeValue;
  QString accessibilityIdentifier;
  // Read out in place of the title; for a tab that shows only a picture.
  QString accessibilityLabel;
};

}  // namespace platform::ui
