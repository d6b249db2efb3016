/*
 * Hosts one content view and switches it between card and full page by scaling the whole cell. The
 * transform is the sole record of the state: `isCard` reads it, and scrolling and touch routing
 * follow from it.
 */
#include "SonbrixKit/social/screens/SBCardPagerCell.h"

#include "platform/ui/controls/Control.h"
#include "platform/ui/gestures/PanGestureRecognizer.h"
#include "platform/ui/lists/ScrollView.h"

namespace ui = platform::ui;

SBCardPagerCell::SBCardPagerCell(const QString& reuseIdentifier) : CollectionViewCell(reuseIdentifier) {
  setBackgroundColor(Qt::white);
  setClipsToBounds(true);
}

void SBCardPagerCell::setContent(std::shared_ptr<ui::View> content, ui::ScrollView* scrolling) {
  // The same content returns early, so a `scrolling` view passed with it is not taken over.
  if (content_ == content) return;
  if (content_) content_->removeFromSuperview();
  content_ = std::move(content);
  scrolling_ = scrolling;
  if (!content_) return;
  contentView().addSubview(content_);
  // New content takes on the state the cell already has.
  if (scrolling_) scrolling_->setScrollEnabled(!isCard());
  setNeedsLayout();
}

void SBCardPagerCell::setScale(double scale) {
  // Scale 1 is the identity transform, so `isCard` turns false exactly there; at 0.95 the cell
  // still counts as a card and stays rounded.
  setTransform(QTransform::fromScale(scale, scale));
  layer().setCornerRadius(scale < 1 ? cardRadius : 0);
}

void SBCardPagerCell::becomeCard() {
  setScale(cardScale);
  if (scrolling_) scrolling_->setScrollEnabled(false);
  if (panGesture_) panGesture_->setEnabled(true);
}

void SBCardPagerCell::becomeFullPage() {
  setScale(1);
  if (scrolling_) scrolling_->setScrollEnabled(true);
  if (panGesture_) panGesture_->setEnabled(false);
}

void SBCardPagerCell::setPanGesture(std::shared_ptr<ui::PanGestureRecognizer> pan) {
  panGesture_ = std::move(pan);
  addGestureRecognizer(panGesture_);
}

void SBCardPagerCell::layoutSubviews() {
  CollectionViewCell::layoutSubviews();
  if (content_) content_->setFrame(contentView().bounds());
}

// Walks up from the view that was hit. Returning the cell instead of that view keeps the touch
// from the content.
ui::View* SBCardPagerCell::hitTest(const QPointF& point) {
  ui::View* hit = CollectionViewCell::hitTest(point);
  if (!hit || !isCard()) return hit;
  for (ui::View* view = hit; view && view != this; view = view->superview()) {
    if (dynamic_cast<ui::Control*>(view)) return hit;
    // Counts direct children of the scrolling view only; a cell nested deeper is passed over.
    const bool item = dynamic_cast<ui::CollectionViewCell*>(view) && view->superview() == scrolling_;
    if (item && itemsTakeTouchesOnCard_) return hit;
  }
  return this;
}
