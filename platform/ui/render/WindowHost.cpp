#include "platform/ui/render/WindowHost.h"

#include "platform/foundation/Timer.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/render/Renderer.h"
#include "platform/ui/views/ViewChanges.h"
#include "platform/ui/views/Window.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QNativeGestureEvent>

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {
constexpr int frameIntervalMs = 33;

// The frame ticks of every window host, which are no work of their own.
class FrameTimer : public QTimer {};
}  // namespace

// Counts the events the main loop delivers, other than frame ticks, the ticks of
// background polls and drawing.
class WindowHost::MainLoopWork : public QObject {
 public:
  MainLoopWork() { QCoreApplication::instance()->installEventFilter(this); }
  quint64 count() const { return count_; }

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    const QEvent::Type type = event->type();
    const bool drawing = type == QEvent::UpdateRequest || type == QEvent::Paint;
    const bool quietTick = type == QEvent::Timer &&
                           (dynamic_cast<FrameTimer*>(receiver) || foundation::Timer::isBackgroundPoll(*receiver));
    if (!drawing && !quietTick) ++count_;
    return false;
  }

 private:
  quint64 count_ = 0;
};

WindowHost::WindowHost(std::shared_ptr<ui::Window> window)
    : window_(std::move(window)), work_(std::make_unique<MainLoopWork>()), frameTimer_(std::make_unique<FrameTimer>()) {
  resize(window_->bounds().size().toSize());
  QObject::connect(frameTimer_.get(), &QTimer::timeout, this, [this] { frameTick(); });
  // On a desktop the application is active while its window shows, whichever
  // window has the focus: a click elsewhere must not stall completions and
  // renders that wait for an active application. Hidden or minimised, it is in the
  // background, as an application whose screen was left; quitting ends it.
  QObject::connect(this, &QWindow::visibilityChanged, this, [](QWindow::Visibility visibility) {
    const bool showing = visibility != QWindow::Hidden && visibility != QWindow::Minimized;
    Application::shared().setApplicationState(showing ? Application::State::Active : Application::State::Background);
  });
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                   [] { Application::shared().terminate(); });
  frameTimer_->start(frameIntervalMs);
}

WindowHost::~WindowHost() = default;

namespace {
bool showsMovingContent(const Layer& layer) {
  if (layer.isHidden()) return false;
  if (layer.showsMovingContent()) return true;
  const auto& sublayers = layer.sublayers();
  return std::any_of(sublayers.begin(), sublayers.end(),
                     [](const auto& sublayer) { return showsMovingContent(*sublayer); });
}

bool showsMovingContent(const View& view) {
  if (view.isHidden()) return false;
  if (showsMovingContent(view.layer())) return true;
  const auto& subviews = view.subviews();
  return std::any_of(subviews.begin(), subviews.end(),
                     [](const auto& subview) { return showsMovingContent(*subview); });
}
}  // namespace

void WindowHost::frameTick() {
  const bool changed = ViewChanges::count() != drawnViewChanges_ || work_->count() != drawnWork_;
  if (changed || showsMovingContent(*window_)) update();
}

void WindowHost::paintEvent(QPaintEvent*) {
  window_->layoutIfNeeded();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  Renderer::render(*window_, painter);
  // What changed while drawing (the layout above) is drawn now.
  drawnViewChanges_ = ViewChanges::count();
  drawnWork_ = work_->count();
}

void WindowHost::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) window_->sendTouch(ui::Window::TouchPhase::Began, event->position());
  if (event->button() == Qt::RightButton) window_->sendSecondaryClick(event->position());
}

void WindowHost::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) window_->sendTouch(ui::Window::TouchPhase::Moved, event->position());
}

void WindowHost::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) window_->sendTouch(ui::Window::TouchPhase::Ended, event->position());
}

void WindowHost::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click; the window counts the taps itself.
  if (event->button() == Qt::LeftButton) window_->sendTouch(ui::Window::TouchPhase::Began, event->position());
}

void WindowHost::wheelEvent(QWheelEvent* event) {
  const QPointF degrees = QPointF(event->angleDelta()) / 8;
  if (event->modifiers() & Qt::ControlModifier) {  // a mouse pinches with the control key held
    using Phase = GestureRecognizer::TwoFingerPhase;
    const double scale = std::pow(1.01, degrees.y());
    window_->sendTwoFingers(Phase::Began, event->position(), 1, 0);
    window_->sendTwoFingers(Phase::Changed, event->position(), scale, 0);
    window_->sendTwoFingers(Phase::Ended, event->position(), scale, 0);
    return;
  }
  window_->sendScroll(event->position(), -degrees * 2);
}

bool WindowHost::event(QEvent* event) {
  if (event->type() != QEvent::NativeGesture) return QRasterWindow::event(event);
  using Phase = GestureRecognizer::TwoFingerPhase;
  auto* gesture = static_cast<QNativeGestureEvent*>(event);
  switch (gesture->gestureType()) {
    case Qt::BeginNativeGesture:
      pinchScale_ = 1;
      rotation_ = 0;
      window_->sendTwoFingers(Phase::Began, gesture->position(), 1, 0);
      break;
    case Qt::ZoomNativeGesture:
      pinchScale_ *= 1 + gesture->value();
      window_->sendTwoFingers(Phase::Changed, gesture->position(), pinchScale_, rotation_);
      break;
    case Qt::RotateNativeGesture:
      rotation_ += gesture->value() * M_PI / 180;
      window_->sendTwoFingers(Phase::Changed, gesture->position(), pinchScale_, rotation_);
      break;
    case Qt::EndNativeGesture:
      window_->sendTwoFingers(Phase::Ended, gesture->position(), pinchScale_, rotation_);
      break;
    default:
      break;
  }
  return true;
}

void WindowHost::keyPressEvent(QKeyEvent* event) {
  window_->sendKey(Qt::Key(event->key()), event->text(), event->modifiers());
}

// A resized desktop window is a phone turning or a tablet's window changing size:
// the controllers are told, as for a rotation.
void WindowHost::resizeEvent(QResizeEvent*) {
  if (QSizeF(size()) != window_->bounds().size()) window_->transitionToSize(QSizeF(size()));
  window_->setNeedsLayout();
}

}  // namespace platform::ui
