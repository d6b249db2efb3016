#pragma once

#include <QStringList>

#include <functional>
#include <memory>

namespace platform::ui {
class ViewController;
}

// Shows an alert of plain buttons and tells, once it closes, which button closed it
// (its index in the titles given). The owner keeps the handler while the alert shows:
// once the handler is gone, closing the alert tells nobody. Main thread.
class QXAlertViewHandler {
 public:
  using DismissHandler = std::function<void(int buttonIndex)>;

  QXAlertViewHandler() = default;
  ~QXAlertViewHandler();
  QXAlertViewHandler(const QXAlertViewHandler&) = delete;
  QXAlertViewHandler& operator=(const QXAlertViewHandler&) = delete;

  // Replaces the block of an alert shown before.
  void showAlertView(platform::ui::ViewController& presenter, const QString& title, const QString& message,
                     const QStringList& buttonTitles, DismissHandler dismissHandler);

 private:
  std::shared_ptr<DismissHandler> completionBlk_ = std::make_shared<DismissHandler>();
};
