#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <functional>

namespace testsupport {

// Shows `look` every event the main loop delivers, just before it is delivered, for as
// long as it lives. A state that shows for a while (a notice gone after a few seconds)
// is seen whenever it shows during a wait, not only when the wait ends: whatever takes
// it away again arrives as an event, and `look` sees that event first.
class MainLoopWatch : public QObject {
 public:
  using Look = std::function<void(const QObject& receiver, const QEvent& event)>;

  explicit MainLoopWatch(Look look) : look_(std::move(look)) { QCoreApplication::instance()->installEventFilter(this); }
  MainLoopWatch(const MainLoopWatch&) = delete;
  MainLoopWatch& operator=(const MainLoopWatch&) = delete;

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    look_(*receiver, *event);
    return false;
  }

 private:
  Look look_;
};

}  // namespace testsupport
