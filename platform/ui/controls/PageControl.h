#pragma once

#include "platform/ui/controls/Control.h"

namespace platform::ui {

// A row of dots, one per page; a tap left or right of the current dot moves one
// page that way and sends ValueChanged.
class PageControl : public Control {
 public:
  explicit PageControl(const QRectF& frame = {});

  int numberOfPages() const { return pages_; }
  void setNumberOfPages(int pages);
  int currentPage() const { return current_; }
  void setCurrentPage(int page);
  bool hidesForSinglePage() const { return hidesForSinglePage_; }
  void setHidesForSinglePage(bool hides) { hidesForSinglePage_ = hides; }
  QColor pageIndicatorTintColor() const { return tint_; }
  void setPageIndicatorTintColor(const QColor& color) { tint_ = color; }
  QColor currentPageIndicatorTintColor() const { return currentTint_; }
  void setCurrentPageIndicatorTintColor(const QColor& color) { currentTint_ = color; }

  void touchesEnded(const Touch& touch) override;
  void draw(QPainter& painter) const override;

 private:
  int pages_ = 0;
  int current_ = 0;
  bool hidesForSinglePage_ = false;
  QColor tint_{255, 255, 255, 90};
  QColor currentTint_{Qt::white};
};

}  // namespace platform::ui
