#pragma once

#include "platform/ui/controllers/AlertAction.h"
#include "platform/ui/controllers/ViewController.h"

#include <memory>
#include <vector>

namespace platform::ui {

// A title, a message and buttons over a dimmed screen. Choosing a button closes
// the alert, then runs that button's handler.
class AlertController : public ViewController {
 public:
  enum class Style { ActionSheet, Alert };

  static std::shared_ptr<AlertController> make(const QString& title, const QString& message, Style style);
  AlertController(const QString& title, QString message, Style style);

  const QString& message() const { return message_; }
  Style preferredStyle() const { return style_; }
  void addAction(std::shared_ptr<AlertAction> action);
  const std::vector<std::shared_ptr<AlertAction>>& actions() const { return actions_; }
  // Actions in the order shown: an action sheet keeps its cancel button last.
  std::vector<std::shared_ptr<AlertAction>> displayedActions() const;

  void loadView() override;

 private:
  void choose(const std::shared_ptr<AlertAction>& action);

  QString message_;
  Style style_;
  std::vector<std::shared_ptr<AlertAction>> actions_;
};

}  // namespace platform::ui
