/*
 * Takes raw input for a tree of views and decides who receives it. Touches go to the view hit at
 * the press and to the recognizers on it and its ancestors; scrolls and secondary clicks are
 * routed by hit test; keys go to the focused text input or, without one, to the topmost presented
 * controller's view. Each of these paths brings layout up to date before it searches the tree, so
 * that hits match current frames. The window also runs the appearance calls of its root
 * controller, animates size changes and announces the keyboard as text focus comes and goes.
 */
#include "platform/ui/views/Window.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/ContextMenuInteraction.h"
#include "platform/ui/controllers/Keyboard.h"
#include "platform/ui/controllers/TransitionCoordinator.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/ClipboardReader.h"
#include "platform/ui/controls/Control.h"
#include "platform/ui/controls/TextInput.h"
#include "platform/ui/gestures/GestureRecognizer.h"
#include "platform/ui/gestures/GestureThresholds.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLineF>

#include <algorithm>

namespace platform::ui {

namespace {
bool offerKey(View& view, Qt::Key key) {
  // A hidden, nearly transparent or non-interactive view shuts out its whole subtree, not just
  // itself.
  if (view.isHidden() || view.alpha() < 0.01 || !view.isUserInteractionEnabled()) return false;
  const auto& subviews = view.subviews();
  // Later subviews lie in front, so they are asked first, and a view gets the key only after its
  // subviews have declined it.
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
    if (offerKey(**it, key)) return true;
  }
  return view.keyPressed(key);
}

enum class EditCommand { None, Copy, Cut, Paste, SelectAll };

// The desktop's own keys for them: Ctrl+C and Ctrl+Insert copy, Ctrl+V and
// Shift+Insert paste, and so on.
EditCommand editCommandOf(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  // The keypad flag is dropped so that a keypad key matches the same binding as its twin on the
  // main keyboard.
  const QKeyCombination pressed(modifiers & ~Qt::KeypadModifier, key);
  for (const auto& [standard, command] :
       {std::pair{QKeySequence::Copy, EditCommand::Copy}, std::pair{QKeySequence::Cut, EditCommand::Cut},
        std::pair{QKeySequence::Paste, EditCommand::Paste},
        std::pair{QKeySequence::SelectAll, EditCommand::SelectAll}}) {
    for (const QKeySequence& binding : QKeySequence::keyBindings(standard)) {
      // Bindings made of several key presses in a row are passed over, since only one press is
      // known here.
      if (binding.count() == 1 && binding[0] == pressed) return command;
    }
  }
  return EditCommand::None;
}

bool isControl(char32_t character) { return QChar::category(character) == QChar::Other_Control; }

// Typed text is taken whole, as long as it holds no control character: a key's text
// may be a character outside the basic plane (an emoji) or a sequence of them.
bool isTypedText(const QString& text) {
  if (text.isEmpty() || !text.isValidUtf16()) return false;
  // Decoding to whole code points lets a surrogate pair be judged as one character.
  const QList<uint> characters = text.toUcs4();
  return std::none_of(characters.begin(), characters.end(), [](uint c) { return isControl(c); });
}

bool runEditCommand(TextInput& input, EditCommand command) {
  switch (command) {
    case EditCommand::SelectAll:
      input.selectAll();
      return true;
    case EditCommand::Paste:
      // The callback lets the input say, from the text read so far, when it already has as much as
      // it can use.
      input.paste(ClipboardReader::text([&input](const QString& soFar) { return input.isFilledByPaste(soFar); }));
      return true;
    case EditCommand::Copy:
    case EditCommand::Cut: {
      QClipboard* clipboard = QGuiApplication::clipboard();
      const QString selected = input.copyableSelection();
      // With nothing selected the key still counts as taken, and the return comes before
      // deleteBackward(), so an empty cut does not erase a character.
      if (selected.isEmpty() || !clipboard) return true;
      clipboard->setText(selected);
      if (command == EditCommand::Cut) input.deleteBackward();
      return true;
    }
    case EditCommand::None:
      break;
  }
  return false;
}

bool typeInto(TextInput& input, Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers) {
  // Checked first, so a shortcut is never treated as typing or caret movement.
  if (const EditCommand command = editCommandOf(key, modifiers); command != EditCommand::None) {
    return runEditCommand(input, command);
  }
  if (key == Qt::Key_Backspace) {
    input.deleteBackward();
  } else if (key == Qt::Key_Left || key == Qt::Key_Right) {
    input.moveCaret(key == Qt::Key_Left ? -1 : 1);
  } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // The newline is supplied here because the text of a Return key is normally a carriage return,
    // a control character that isTypedText() refuses.
    input.insertText(QStringLiteral("\n"));
  } else if (isTypedText(text)) {
    input.insertText(text);
  } else {
    return false;
  }
  return true;
}
}  // namespace

// One touch from press to release: the view it began on and the recognisers that watch it.
struct Window::TouchTracking {
  // Weak, so a touch does not keep its view alive; if the view goes midway, the recognizers still
  // hear the rest.
  std::weak_ptr<View> view;
  std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
  // Set once the view has been told that a recognizer took the touch; from then on the view hears
  // nothing more of it.
  bool cancelled = false;
};

Window::Window(const QRectF& frame) : View(frame) { setBackgroundColor(Qt::black); }

Window::~Window() {
  // The application holds a plain pointer to its key window, which must not outlive this object.
  if (Application::shared().keyWindow() == this) Application::shared().setKeyWindow(nullptr);
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
  // This reference keeps the outgoing controller alive until its appearance transition has ended.
  const auto old = root_;
  if (visible_ && old) old->beginAppearanceTransition(false, false);
  root_ = std::move(controller);
  if (root_) {
    View& view = root_->view();
    view.setFrame(bounds());
    view.setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    // Index 0 puts the root view behind the window's other subviews.
    insertSubview(root_->viewPointer(), 0);
    if (visible_) root_->beginAppearanceTransition(true, false);
  }
  // The old view stays if the new controller uses the same one, as when the same controller is set
  // again; removing it would empty the window.
  if (old && old->isViewLoaded() && old->viewPointer() != (root_ ? root_->viewPointer() : nullptr)) {
    old->view().removeFromSuperview();
  }
  if (visible_ && old) old->endAppearanceTransition();
  if (visible_ && root_) root_->endAppearanceTransition();
}

void Window::makeKeyAndVisible() {
  Application::shared().setKeyWindow(this);
  // Repeated calls only make the window key again; the root controller is not told twice that it
  // appears.
  if (visible_) return;
  visible_ = true;
  if (root_) {
    root_->beginAppearanceTransition(true, false);
    root_->endAppearanceTransition();
  }
}

void Window::transitionToSize(const QSizeF& size, const std::optional<QMarginsF>& safeArea) {
  const auto coordinator = std::make_shared<TransitionCoordinator>(sizeTransitionDuration);
  // Told before the frame changes, so the controller can still see the old size and add its blocks
  // to the coordinator.
  if (root_) root_->viewWillTransitionToSize(size, *coordinator);
  animate(
      sizeTransitionDuration,
      [this, &size, &safeArea, &coordinator] {
        if (traits_.userInterfaceIdiom == UserInterfaceIdiom::Phone) {
          // On a phone, 800 by 400 gives Compact, while 400 by 800 or a square gives Regular.
          traits_.verticalSizeClass = size.width() > size.height() ? SizeClass::Compact : SizeClass::Regular;
        }
        if (safeArea) safeArea_ = *safeArea;
        setFrame({frame().topLeft(), size});
        setNeedsLayout();
        // Laying out inside the block makes the subviews' new frames part of the animation instead
        // of a later jump.
        layoutIfNeeded();
        coordinator->runAlongsideBlocks();
      },
      [coordinator](bool) { coordinator->runCompletionBlocks(); });
}

ViewController* Window::topPresentedViewController() const {
  ViewController* top = root_.get();
  while (top && top->presentedViewController()) top = top->presentedViewController();
  return top;
}

void Window::layoutSubviews() {
  // Marking the direct subviews carries a layout of the window one level further down, even if
  // their own sizes did not change.
  for (const auto& subview : subviews()) subview->setNeedsLayout();
}

void Window::sendTouch(TouchPhase phase, const QPointF& location) {
  if (phase == TouchPhase::Began) {
    // The pause runs from the last release to this press; the factor 1000 turns seconds into the
    // timer's milliseconds. A press soon enough and near enough raises the count, so a third quick
    // one carries 3, and otherwise it restarts at 1.
    const bool continues = sinceLastTap_.isValid() && sinceLastTap_.elapsed() < gesture::multipleTapInterval * 1000 &&
                           QLineF(location, lastTapLocation_).length() < gesture::multipleTapDistance;
    tapCount_ = continues ? tapCount_ + 1 : 1;
  }
  const Touch touch{location, tapCount_};
  if (phase == TouchPhase::Ended) {
    sinceLastTap_.start();
    lastTapLocation_ = location;
  }
  if (phase == TouchPhase::Began) {
    touch_.reset();
    // With touch_ left empty, the moves and release that follow this press are ignored as well,
    // even if events are allowed again meanwhile.
    if (Application::shared().isIgnoringInteractionEvents()) return;
    layoutIfNeeded();
    View* hit = hitTest(location);
    if (!hit) return;
    touch_ = std::make_unique<TouchTracking>();
    touch_->view = hit->shared_from_this();
    // A tap on a control is the control's: the tap recognizers of the views around
    // it do not see it (a button on a panel never also taps what lies under the panel).
    bool onControl = false;
    for (View* v = hit; v; v = v->superview()) {
      for (const auto& recognizer : v->gestureRecognizers()) {
        const bool tap = dynamic_cast<TapGestureRecognizer*>(recognizer.get()) != nullptr;
        if (recognizer->isEnabled() && !(onControl && tap) && recognizer->shouldReceiveTouch(touch)) {
          touch_->recognizers.push_back(recognizer);
        }
      }
      // Set after the control's own recognizers were looked at, so those still see taps; only tap
      // recognizers further up are left out. A disabled control does not hold them back.
      if (const auto* control = dynamic_cast<const Control*>(v); control && control->isEnabled()) onControl = true;
    }
    for (const auto& recognizer : touch_->recognizers) recognizer->touchesBegan(touch);
    hit->touchesBegan(touch);
    return;
  }
  if (!touch_) return;
  const auto view = touch_->view.lock();
  // Iterates over a copy, which keeps the recognizers alive while their handlers run.
  for (const auto& recognizer : std::vector(touch_->recognizers)) {
    switch (phase) {
      case TouchPhase::Moved:
        recognizer->touchesMoved(touch);
        break;
      case TouchPhase::Ended:
        recognizer->touchesEnded(touch);
        break;
      default:
        recognizer->touchesCancelled(touch);
        break;
    }
  }
  // A tap that waits only to know it is no double tap is taken too: the view under it
  // never also gets it (a row's video tapped to play does not select the row).
  const bool taken = std::any_of(touch_->recognizers.begin(), touch_->recognizers.end(), [](const auto& r) {
    return (r->hasRecognized() || r->isWaitingToRecognize()) && r->cancelsTouchesInView();
  });
  // The recognizers have already handled this event, so a tap recognized on release makes the view
  // get touchesCancelled() in place of touchesEnded().
  if (view && taken && !touch_->cancelled) {
    touch_->cancelled = true;
    view->touchesCancelled(touch);
  } else if (view && !touch_->cancelled) {
    if (phase == TouchPhase::Moved) view->touchesMoved(touch);
    if (phase == TouchPhase::Ended) view->touchesEnded(touch);
    if (phase == TouchPhase::Cancelled) view->touchesCancelled(touch);
  }
  if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
    // Reset comes last because the check above reads the state the recognizers reached during this
    // event.
    for (const auto& recognizer : touch_->recognizers) recognizer->reset();
    touch_.reset();
  }
}

void Window::sendScroll(const QPointF& location, const QPointF& delta) {
  if (Application::shared().isIgnoringInteractionEvents()) return;
  layoutIfNeeded();
  if (View* hit = hitTest(location)) hit->scrollWheel(convertPoint(location, hit), delta);
}

bool Window::sendKey(Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers) {
  if (Application::shared().isIgnoringInteractionEvents()) return false;
  // A focused input has the last word: a key it does not take is reported as untaken, not offered
  // to the views.
  if (auto* input = dynamic_cast<TextInput*>(firstResponder())) return typeInto(*input, key, text, modifiers);
  layoutIfNeeded();
  ViewController* top = topPresentedViewController();
  // Starting from the topmost presented controller keeps keys from the screens it covers.
  return offerKey(top ? top->view() : *this, key);
}

bool Window::sendSecondaryClick(const QPointF& location) {
  if (Application::shared().isIgnoringInteractionEvents()) return false;
  layoutIfNeeded();
  for (View* v = hitTest(location); v; v = v->superview()) {
    for (const auto& recognizer : v->gestureRecognizers()) {
      auto* menu = dynamic_cast<ContextMenuInteraction*>(recognizer.get());
      // The search runs from the deepest view outwards, and a menu that declines to show lets an
      // ancestor's menu try.
      if (menu && menu->isEnabled() && menu->showMenu(convertPoint(location, v))) return true;
    }
  }
  return false;
}

void Window::sendTwoFingers(GestureRecognizer::TwoFingerPhase phase, const QPointF& location, double scale,
                            double rotation) {
  if (phase == GestureRecognizer::TwoFingerPhase::Began) {
    // The recognizers are chosen once, at the start, and keep the gesture even if the fingers
    // leave their views. If events are ignored at that moment the list stays empty, and the later
    // phases reach nobody.
    twoFingerRecognizers_.clear();
    if (Application::shared().isIgnoringInteractionEvents()) return;
    layoutIfNeeded();
    for (View* v = hitTest(location); v; v = v->superview()) {
      for (const auto& recognizer : v->gestureRecognizers()) {
        if (recognizer->isEnabled()) twoFingerRecognizers_.push_back(recognizer);
      }
    }
  }
  for (const auto& recognizer : std::vector(twoFingerRecognizers_))
    recognizer->twoFingers(phase, location, scale, rotation);
  if (phase == GestureRecognizer::TwoFingerPhase::Ended) twoFingerRecognizers_.clear();
}

void Window::setFirstResponder(View* view) {
  if (view == firstResponder()) return;
  // Read before the responder changes. Notifications go out only between no focus and some focus;
  // moving from one field to another posts none.
  const bool wasShown = firstResponder() != nullptr;
  const QVariantMap info{{Keyboard::frameEndUserInfoKey,
                          QRectF(0, bounds().height() - Keyboard::height, bounds().width(), Keyboard::height)}};
  auto& center = foundation::NotificationCenter::defaultCenter();
  // Stored before posting, so observers that ask for the first responder get the new one.
  firstResponder_ = view ? view->weak_from_this() : std::weak_ptr<View>();
  if (view && !wasShown) {
    center.post(Keyboard::willShowNotification, this, info);
    center.post(Keyboard::didShowNotification, this, info);
  } else if (!view && wasShown) {
    center.post(Keyboard::willHideNotification, this, info);
    center.post(Keyboard::didHideNotification, this, info);
  }
}

}  // namespace platform::ui
