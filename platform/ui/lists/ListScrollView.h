#pragma once

#include "platform/ui/lists/IndexPath.h"
#include "platform/ui/lists/ScrollView.h"

#include <optional>

namespace platform::ui {

// A scroll view of tappable items: a touch highlights the item under it, a drag
// cancels that, and lifting on the same item taps it.
class ListScrollView : public ScrollView {
 public:
  using ScrollView::ScrollView;

  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool allows) { allowsSelection_ = allows; }

  void touchesBegan(const Touch& touch) override;
  void touchesMoved(const Touch& touch) override;
  void touchesEnded(const Touch& touch) override;
  void touchesCancelled(const Touch& touch) override;

 protected:
  virtual std::optional<IndexPath> itemAt(const QPointF& point) const = 0;
  virtual void highlightItem(const IndexPath& indexPath, bool highlighted) = 0;
  virtual void tapItem(const IndexPath& indexPath) = 0;
  // Forgets the pressed item, as when the items are loaded again.
  void clearPressedItem() { pressed_.reset(); }
  // Lets go of the pressed item, unhighlighted, as when the touch turns into a drag.
  void cancelPress() { setPressedItem(std::nullopt); }

 private:
  void setPressedItem(std::optional<IndexPath> item);

  bool allowsSelection_ = true;
  std::optional<IndexPath> pressed_;
};

}  // namespace platform::ui
