#pragma once

#include "platform/ui/accessibility/Accessible.h"
#include "platform/ui/views/Layer.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace platform::ui {

class AccessibilityElement;
class GestureRecognizer;
class LayoutConstraint;
class Window;

// One finger on the screen; the mouse stands in for it on the desktop.
struct Touch {
  QPointF locationInWindow;
  int tapCount = 1;
  QPointF locationIn(const class View& view) const;
};

enum AutoresizingMask : unsigned {
  AutoresizingNone = 0,
  FlexibleLeftMargin = 1 << 0,
  FlexibleWidth = 1 << 1,
  FlexibleRightMargin = 1 << 2,
  FlexibleTopMargin = 1 << 3,
  FlexibleHeight = 1 << 4,
  FlexibleBottomMargin = 1 << 5,
};

// A rectangle of the screen that draws itself, holds subviews and takes touches.
// Subviews are owned by their superview; the superview pointer is a back-reference.
// A screen reader reads it as one element, or through its accessibility elements,
// or else through its subviews.
class View : public Accessible, public std::enable_shared_from_this<View> {
 public:
  explicit View(const QRectF& frame = {});
  virtual ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  Layer& layer() const { return *layer_; }

  QRectF frame() const { return layer_->frame(); }
  void setFrame(const QRectF& frame);
  QRectF bounds() const { return layer_->bounds(); }
  void setBounds(const QRectF& bounds);
  QPointF center() const { return layer_->position(); }
  void setCenter(const QPointF& center) { layer_->setPosition(center); }
  const QTransform& transform() const { return layer_->transform(); }
  void setTransform(const QTransform& transform) { layer_->setTransform(transform); }
  double alpha() const { return layer_->opacity(); }
  void setAlpha(double alpha) { layer_->setOpacity(alpha); }
  bool isHidden() const { return layer_->isHidden(); }
  void setHidden(bool hidden) { layer_->setHidden(hidden); }
  bool clipsToBounds() const { return layer_->masksToBounds(); }
  void setClipsToBounds(bool clips) { layer_->setMasksToBounds(clips); }
  QColor backgroundColor() const { return layer_->backgroundColor(); }
  void setBackgroundColor(const QColor& color) { layer_->setBackgroundColor(color); }
  ContentMode contentMode() const { return contentMode_; }
  void setContentMode(ContentMode mode) { contentMode_ = mode; }
  unsigned autoresizingMask() const { return autoresizingMask_; }
  void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }

  qint64 tag() const { return tag_; }
  void setTag(qint64 tag) { tag_ = tag; }
  bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
  void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }

  // While shown, a screen reader reads this view and nothing beside it.
  bool accessibilityViewIsModal() const { return accessibilityViewIsModal_; }
  void setAccessibilityViewIsModal(bool modal) { accessibilityViewIsModal_ = modal; }
  // The bounds in window coordinates.
  QRectF accessibilityFrame() const override { return convertRect(bounds(), nullptr); }

  View* superview() const { return superview_; }
  const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
  void addSubview(std::shared_ptr<View> view);
  void insertSubview(std::shared_ptr<View> view, size_t index);
  void removeFromSuperview();
  void bringSubviewToFront(View& view);
  View* viewWithTag(qint64 tag);
  bool isDescendantOf(const View& view) const;
  // The window at the root of this view's tree, or null while it is not in one.
  Window* window() const;

  void setNeedsLayout() {
    needsLayout_ = true;
    ViewChanges::note();
  }
  bool needsLayout() const { return needsLayout_; }
  // Lays out this view and every subview that asked for it, top down.
  void layoutIfNeeded();
  virtual void layoutSubviews();
  virtual QSizeF sizeThatFits(const QSizeF& size) const;
  void sizeToFit();
  // The natural size; a negative dimension means "none".
  virtual QSizeF intrinsicContentSize() const { return {-1, -1}; }
  void invalidateIntrinsicContentSize();

  // Constraints installed on this view: they place this view and its descendants.
  void addConstraint(std::shared_ptr<LayoutConstraint> constraint);
  void addConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
  void removeConstraint(const LayoutConstraint& constraint);
  void removeConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
  const std::vector<std::shared_ptr<LayoutConstraint>>& constraints() const { return constraints_; }
  // While set, constraints leave this view's frame alone.
  bool translatesAutoresizingMaskIntoConstraints() const { return translatesAutoresizing_; }
  void setTranslatesAutoresizingMaskIntoConstraints(bool translates) { translatesAutoresizing_ = translates; }

  // Maps this view's coordinates into `other`'s (null: the window's).
  QTransform transformTo(const View* other) const;
  QPointF convertPoint(const QPointF& point, const View* to) const { return transformTo(to).map(point); }
  QRectF convertRect(const QRectF& rect, const View* to) const { return transformTo(to).mapRect(rect); }

  // The deepest visible, interactive view containing `point` (this view's coordinates).
  virtual View* hitTest(const QPointF& point);
  virtual bool pointInside(const QPointF& point) const { return bounds().contains(point); }

  virtual void touchesBegan(const Touch& touch);
  virtual void touchesMoved(const Touch& touch);
  virtual void touchesEnded(const Touch& touch);
  virtual void touchesCancelled(const Touch& touch);
  // Wheel scrolling, in points, with the pointer at `location` (this view's
  // coordinates); passed up until a view takes it.
  virtual bool scrollWheel(const QPointF& location, const QPointF& delta);
  // A key pressed while no text has the keyboard (see `Window::sendKey`); true when taken.
  virtual bool keyPressed(Qt::Key) { return false; }

  void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
  void removeGestureRecognizer(const GestureRecognizer& recognizer);
  const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return gestureRecognizers_; }

  // Draws what the view itself shows, over its background, in its own coordinates.
  virtual void draw(QPainter& painter) const;

  // The text the test driver and accessibility read when no label is set.
  virtual QString displayedText() const { return {}; }

  // Runs `animations` now and calls `completion(true)` when the animation's time
  // is over, on the main loop; `Animator::finishAll` ends them at once.
  static void animate(double duration, const std::function<void()>& animations,
                      std::function<void(bool)> completion = {});
  // Shows the changes of `animations` over `duration`, then back, and again, until
  // the layers' animations are removed (`Layer::removeAllAnimations`).
  static void animateBackAndForth(double duration, const std::function<void()>& animations);

 protected:
  // For views backed by a layer of their own class (a player layer, say).
  View(const QRectF& frame, std::shared_ptr<Layer> layer);

  virtual void didMoveToSuperview() {}
  virtual void didMoveToWindow() {}

 private:
  friend class AccessibilityElement;

  void resizeSubviews(const QSizeF& oldSize);
  void notifyMovedToWindow();

  std::shared_ptr<Layer> layer_;
  View* superview_ = nullptr;
  std::vector<std::shared_ptr<View>> subviews_;
  std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers_;
  std::vector<std::shared_ptr<LayoutConstraint>> constraints_;
  ContentMode contentMode_ = ContentMode::ScaleToFill;
  unsigned autoresizingMask_ = AutoresizingNone;
  qint64 tag_ = 0;
  bool userInteractionEnabled_ = true;
  bool accessibilityViewIsModal_ = false;
  bool needsLayout_ = true;
  bool translatesAutoresizing_ = true;
  // Elements placed in this view's space; told when it goes.
  std::vector<AccessibilityElement*> containedAccessibilityElements_;
};

}  // namespace platform::ui
