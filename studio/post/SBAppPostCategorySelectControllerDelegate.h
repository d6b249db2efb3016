#pragma once

#include <QtGlobal>

namespace platform::ui {
class ViewController;
}

// Told which row of the category picker the user chose.
class SBAppPostCategorySelectControllerDelegate {
 public:
  virtual ~SBAppPostCategorySelectControllerDelegate() = default;
  virtual void sbAppPostCategorySelectControllerDidSelectCategoryAtIndex(platform::ui::ViewController&, qint64) {}
};
