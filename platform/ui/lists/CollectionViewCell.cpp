/*
 * Stacks a cell's optional backgrounds beneath its content view and stretches them all to the
 * cell's bounds. The selected background shows while the cell is selected or highlighted; both
 * setters store their flag and go through showSelectionState().
 */
#include "platform/ui/lists/CollectionViewCell.h"

namespace platform::ui {

CollectionViewCell::CollectionViewCell(const QString& reuseIdentifier)
    : View(QRectF(0, 0, 50, 50)), reuseIdentifier_(reuseIdentifier), contentView_(std::make_shared<View>()) {
  setIsAccessibilityElement(true);
  addSubview(contentView_);
}

void CollectionViewCell::setBackgroundView(std::shared_ptr<View> view) {
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(view);
  if (backgroundView_) insertSubview(backgroundView_, 0);
  setNeedsLayout();
}

void CollectionViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
  if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
  selectedBackgroundView_ = std::move(view);
  // Goes just above the normal background when there is one. A normal background set later is
  // inserted at 0 and pushes this one up, so the order holds either way.
  if (selectedBackgroundView_) insertSubview(selectedBackgroundView_, backgroundView_ ? 1 : 0);
  // A view set on an unselected cell has to start hidden.
  showSelectionState();
  setNeedsLayout();
}

void CollectionViewCell::setSelected(bool selected) {
  selected_ = selected;
  showSelectionState();
}

void CollectionViewCell::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  showSelectionState();
}

void CollectionViewCell::showSelectionState() {
  if (selectedBackgroundView_) selectedBackgroundView_->setHidden(!(selected_ || highlighted_));
}

void CollectionViewCell::layoutSubviews() {
  for (View* view : {backgroundView_.get(), selectedBackgroundView_.get(), contentView_.get()}) {
    if (view) view->setFrame(bounds());
  }
}

}  // namespace platform::ui
