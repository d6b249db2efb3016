/*
 * Implements the view tree: ownership, geometry, layout, hit testing and the passing on of events.
 * A parent holds its subviews by shared pointer and they point back with a raw superview_, so
 * every change of the tree updates both sides. Size and constraint changes only mark a view, and
 * layoutIfNeeded later works from the top down. Touches and scrolling that a view does not handle
 * travel up the superview chain.
 */
#include "platform/ui/views/View.h"

#include "platform/ui/accessibility/AccessibilityElement.h"
#include "platform/ui/gestures/GestureRecognizer.h"
#include "platform/ui/layout/LayoutConstraint.h"
#include "platform/ui/layout/LayoutEngine.h"
#include "platform/ui/views/Animator.h"
#include "platform/ui/views/Window.h"

#include <algorithm>

namespace platform::ui {

// The view's transform leads to the window, so its inverse brings the touch back into the view's
// coordinates.
QPointF Touch::locationIn(const View& view) const { return view.transformTo(nullptr).inverted().map(locationInWindow); }

View::View(const QRectF& frame) : View(frame, std::make_shared<Layer>()) {}

View::View(const QRectF& frame, std::shared_ptr<Layer> layer) : layer_(std::move(layer)) {
  layer_->setAnchorPoint({0.5, 0.5});
  setFrame(frame);
}

// Subviews, constraints and accessibility elements may outlive the view, so their raw pointers
// back to it are cleared.
View::~View() {
  for (const auto& subview : subviews_) subview->superview_ = nullptr;
  for (const auto& constraint : constraints_) constraint->setOwner(nullptr);
  for (AccessibilityElement* element : containedAccessibilityElements_) element->container_ = nullptr;
}

void View::setFrame(const QRectF& frame) {
  const QSizeF oldSize = bounds().size();
  layer_->setFrame(frame);
  // A mere move leaves the subviews alone, as their frames are relative to this view.
  if (bounds().size() != oldSize) resizeSubviews(oldSize);
}

void View::setBounds(const QRectF& bounds) {
  const QSizeF oldSize = this->bounds().size();
  layer_->setBounds(bounds);
  if (bounds.size() != oldSize) resizeSubviews(oldSize);
}

// Moves and stretches the subviews whose autoresizing mask asks for it, sharing the
// change of size among their flexible margins and dimensions.
void View::resizeSubviews(const QSizeF& oldSize) {
  setNeedsLayout();
  const QSizeF newSize = bounds().size();
  // Works on one axis at a time. Take a parent growing from 100 to 150 and a subview at 20, 60
  // wide, with flexible left margin and width. The change of 50 is split 20 to 60, so the offset
  // is 12.5 and the size 97.5, and the right margin stays 20.
  auto share = [](double change, double margin1, double size, double margin2, bool flex1, bool flexSize, bool flex2) {
    struct Result {
      double offset;
      double size;
    };
    const double flexible = (flex1 ? margin1 : 0) + (flexSize ? size : 0) + (flex2 ? margin2 : 0);
    const int count = int(flex1) + int(flexSize) + int(flex2);
    if (count == 0) return Result{0, size};
    auto part = [&](bool flex, double value) {
      if (!flex) return 0.0;
      // When the flexible parts add up to nothing there is no proportion to follow, so they share
      // the change equally.
      return flexible > 0 ? change * value / flexible : change / count;
    };
    return Result{part(flex1, margin1), size + part(flexSize, size)};
  };
  for (const auto& subview : subviews_) {
    const unsigned mask = subview->autoresizingMask_;
    if (mask == AutoresizingNone) continue;
    QRectF frame = subview->frame();
    const auto h =
        share(newSize.width() - oldSize.width(), frame.left(), frame.width(), oldSize.width() - frame.right(),
              mask & FlexibleLeftMargin, mask & FlexibleWidth, mask & FlexibleRightMargin);
    const auto v =
        share(newSize.height() - oldSize.height(), frame.top(), frame.height(), oldSize.height() - frame.bottom(),
              mask & FlexibleTopMargin, mask & FlexibleHeight, mask & FlexibleBottomMargin);
    subview->setFrame({frame.left() + h.offset, frame.top() + v.offset, h.size, v.size});
  }
}

void View::addSubview(std::shared_ptr<View> view) { insertSubview(std::move(view), subviews_.size()); }

void View::insertSubview(std::shared_ptr<View> view, size_t index) {
  // Adding a view to itself or to one of its own descendants would close a loop in the tree, and
  // the walks up superview_ would not end.
  if (!view || view.get() == this || isDescendantOf(*view)) return;
  // Read before the view is detached, to tell below whether the move changed its window.
  Window* oldWindow = view->window();
  if (view->superview_) {
    auto& siblings = view->superview_->subviews_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), view));
  }
  view->superview_ = this;
  View& added = *view;
  // The index counts positions after the view has left its old parent. Moving the first of three
  // siblings to index 3 finds two left, so it is clamped to 2, the end.
  subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), std::move(view));
  added.didMoveToSuperview();
  if (added.window() != oldWindow) added.notifyMovedToWindow();
  setNeedsLayout();
}

void View::removeFromSuperview() {
  if (!superview_) return;
  // The parent's list may hold the last reference, and the calls after the erase still need this
  // object.
  const auto keepAlive = shared_from_this();
  const bool wasInWindow = window() != nullptr;
  auto& siblings = superview_->subviews_;
  siblings.erase(std::find(siblings.begin(), siblings.end(), keepAlive));
  superview_ = nullptr;
  didMoveToSuperview();
  if (wasInWindow) notifyMovedToWindow();
}

void View::notifyMovedToWindow() {
  didMoveToWindow();
  for (const auto& subview : subviews_) subview->notifyMovedToWindow();
}

void View::bringSubviewToFront(View& view) {
  const auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& v) { return v.get() == &view; });
  if (it == subviews_.end()) return;
  // Copying the pointer keeps the view alive between the erase and the push.
  auto moved = *it;
  subviews_.erase(it);
  subviews_.push_back(std::move(moved));
}

// Searches depth first, starting with this view, so the first match in subview order wins.
View* View::viewWithTag(qint64 tag) {
  if (tag_ == tag) return this;
  for (const auto& subview : subviews_) {
    if (View* found = subview->viewWithTag(tag)) return found;
  }
  return nullptr;
}

bool View::isDescendantOf(const View& view) const {
  for (const View* v = this; v; v = v->superview_) {
    if (v == &view) return true;
  }
  return false;
}

Window* View::window() const {
  const View* root = this;
  while (root->superview_) root = root->superview_;
  // Gives null when the topmost view is not a Window. A Window without a superview finds itself.
  return dynamic_cast<Window*>(const_cast<View*>(root));
}

void View::layoutIfNeeded() {
  if (needsLayout_) {
    // Cleared before the work, so a request made during layout survives for the next pass.
    needsLayout_ = false;
    if (!constraints_.empty()) LayoutEngine::solve(*this);
    layoutSubviews();
  }
  // Subviews come after their parent because its layout may resize them. The loop runs over a
  // copy, since a subview's layout may change the list.
  for (const auto& subview : std::vector(subviews_)) subview->layoutIfNeeded();
}

void View::layoutSubviews() {}

void View::addConstraint(std::shared_ptr<LayoutConstraint> constraint) {
  if (!constraint || constraint->owner() == this) return;
  // A constraint has one owner at a time. The shared pointer passed by value keeps it alive while
  // the old owner lets go.
  if (constraint->owner()) constraint->owner()->removeConstraint(*constraint);
  constraint->setOwner(this);
  constraints_.push_back(std::move(constraint));
  setNeedsLayout();
}

void View::addConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
  for (const auto& constraint : constraints) addConstraint(constraint);
}

void View::removeConstraint(const LayoutConstraint& constraint) {
  const auto it =
      std::find_if(constraints_.begin(), constraints_.end(), [&](const auto& c) { return c.get() == &constraint; });
  if (it == constraints_.end()) return;
  (*it)->setOwner(nullptr);
  constraints_.erase(it);
  setNeedsLayout();
}

void View::removeConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
  for (const auto& constraint : constraints) removeConstraint(*constraint);
}

QSizeF View::sizeThatFits(const QSizeF&) const {
  const QSizeF intrinsic = intrinsicContentSize();
  // A negative intrinsic dimension means there is none. Both are needed, otherwise the current
  // size is kept.
  return intrinsic.width() >= 0 && intrinsic.height() >= 0 ? intrinsic : bounds().size();
}

void View::sizeToFit() {
  const QRectF current = frame();
  setFrame({current.topLeft(), sizeThatFits(current.size())});
}

void View::invalidateIntrinsicContentSize() {
  if (superview_) superview_->setNeedsLayout();
}

QTransform View::transformTo(const View* other) const {
  QTransform toWindow;
  // QTransform applies the left factor first, so the view's own step comes before its parent's.
  // The root adds nothing, as its coordinates are the target.
  for (const View* v = this; v->superview_; v = v->superview_) toWindow = toWindow * v->layer_->transformToParent();
  if (!other) return toWindow;
  return toWindow * other->transformTo(nullptr).inverted();
}

View* View::hitTest(const QPointF& point) {
  if (isHidden() || !userInteractionEnabled_ || alpha() < 0.01 || !pointInside(point)) return nullptr;
  // Later subviews lie in front, so they are asked first. A point outside this view never reaches
  // its subviews, even where they stick out.
  for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
    View& subview = **it;
    const QPointF local = subview.layer_->transformToParent().inverted().map(point);
    if (View* hit = subview.hitTest(local)) return hit;
  }
  return this;
}

void View::touchesBegan(const Touch& touch) {
  // The touch goes up unchanged because its location is in window coordinates.
  if (superview_) superview_->touchesBegan(touch);
}
void View::touchesMoved(const Touch& touch) {
  if (superview_) superview_->touchesMoved(touch);
}
void View::touchesEnded(const Touch& touch) {
  if (superview_) superview_->touchesEnded(touch);
}
void View::touchesCancelled(const Touch& touch) {
  if (superview_) superview_->touchesCancelled(touch);
}
bool View::scrollWheel(const QPointF& location, const QPointF& delta) {
  // This location is local, so it is converted at each step up. At the root the result is false:
  // nobody scrolled.
  return superview_ && superview_->scrollWheel(convertPoint(location, superview_), delta);
}

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer) {
  recognizer->setView(this);
  gestureRecognizers_.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(const GestureRecognizer& recognizer) {
  std::erase_if(gestureRecognizers_, [&](const auto& r) { return r.get() == &recognizer; });
}

void View::draw(QPainter&) const {}

void View::animate(double duration, const std::function<void()>& animations, std::function<void(bool)> completion) {
  Animator::shared().animate(duration, animations, std::move(completion));
}

void View::animateBackAndForth(double duration, const std::function<void()>& animations) {
  Animator::shared().animateBackAndForth(duration, animations);
}

}  // namespace platform::ui
