#pragma once

#include "platform/ui/gestures/GestureRecognizer.h"
#include "platform/ui/views/TraitCollection.h"
#include "platform/ui/views/View.h"

#include <QElapsedTimer>
#include <QMarginsF>

#include <memory>
#include <optional>

namespace platform::ui {

class ViewController;

// The root of a view tree on screen: shows its root controller's view and the
// controllers presented over it, and dispatches touches to the views under them.
class Window : public View {
 public:
  enum class TouchPhase { Began, Moved, Ended, Cancelled };
  static constexpr QSizeF phoneSize{375, 667};
  static constexpr double sizeTransitionDuration = 0.3;

  explicit Window(const QRectF& frame = {QPointF(), phoneSize});
  ~Window() override;

  ViewController* rootViewController() const { return root_.get(); }
  void setRootViewController(std::shared_ptr<ViewController> controller);
  void makeKeyAndVisible();
  bool isVisible() const { return visible_; }

  const TraitCollection& traitCollection() const { return traits_; }
  void setTraitCollection(const TraitCollection& traits) { traits_ = traits; }
  QMarginsF safeAreaInsets() const { return safeArea_; }
  void setSafeAreaInsets(const QMarginsF& insets) {
    safeArea_ = insets;
    setNeedsLayout();
  }

  // A rotation or resize: the controllers shown (the root, the children it shows and
  // the controllers presented over it) are told `viewWillTransitionToSize` first;
  // then, in one animation of `sizeTransitionDuration`, the window takes `size`, a
  // phone's vertical size class becomes compact when it is wider than tall, the safe
  // area becomes `safeArea` (none keeps it), the views are laid out and the
  // controllers' alongside blocks run; their completion blocks run when it ends.
  void transitionToSize(const QSizeF& size, const std::optional<QMarginsF>& safeArea = std::nullopt);

  // The controller shown on top: the last one presented over the root, else the root.
  ViewController* topPresentedViewController() const;

  // Touches come in window coordinates; one finger at a time. A touch that begins
  // soon after the last one ended, near it, counts the taps on.
  void sendTouch(TouchPhase phase, const QPointF& location);
  void sendScroll(const QPointF& location, const QPointF& delta);
  // A secondary click (the mouse's right button): opens the context menu of the
  // deepest view under it that has one. False when none opened.
  bool sendSecondaryClick(const QPointF& location);
  // Two fingers (a trackpad's pinch or turn, or the test driver): `scale` and
  // `rotation` are measured from the gesture's start.
  void sendTwoFingers(GestureRecognizer::TwoFingerPhase phase, const QPointF& location, double scale, double rotation);
  // A key of the keyboard, with the text it types and the modifiers held. The first
  // responder takes typing, Backspace, Return, the left and right arrows (which move
  // its caret) and the desktop's keys for copy, cut, paste (through the clipboard) and
  // select all; with none, the key is offered to the visible, interactive views of the
  // controller on top, front to back, until one takes it. False when nothing took it.
  bool sendKey(Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

  // The view taking typed text; becoming it shows the keyboard, resigning hides it.
  View* firstResponder() const { return firstResponder_.lock().get(); }
  void setFirstResponder(View* view);

  void layoutSubviews() override;

 private:
  struct TouchTracking;

  std::shared_ptr<ViewController> root_;
  TraitCollection traits_;
  QMarginsF safeArea_{0, 20, 0, 0};
  bool visible_ = false;
  std::weak_ptr<View> firstResponder_;
  std::unique_ptr<TouchTracking> touch_;
  std::vector<std::shared_ptr<GestureRecognizer>> twoFingerRecognizers_;
  QElapsedTimer sinceLastTap_;
  QPointF lastTapLocation_;
  int tapCount_ = 0;
};

}  // namespace platform::ui
