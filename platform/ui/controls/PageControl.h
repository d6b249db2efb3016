#pragma once

#include "platform/ui/controls/Control.h"

namespace platform::ui {

// A row of dots, one per page. A click on a dot goes to its page; a tap elsewhere,
// left or right of the current dot, moves one page that way. A change sends ValueChanged.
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
  // The centre of the dot of `page` along the row.
  double dotCentre(int page) const;
  // The page whose dot is under `x`, or the page one step from the current one towards it.
  int pageAt(double x) const;

  int pages_ = 0;
  int current_ = 0;
  bool hidesForSinglePage_ = false;
  QColor tint_{255, 255, 255, 90};
  QColor currentTint_{Qt::white};
};

}  // namespace platform::ui
