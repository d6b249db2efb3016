#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace platform::ui {

// One button of an alert or action sheet; its handler runs after the alert has closed.
class AlertAction {
 public:
  enum class Style { Default, Cancel, Destructive };
  using Handler = std::function<void(AlertAction&)>;

  static std::shared_ptr<AlertAction> make(const QString& title, Style style, Handler handler = {}) {
    return std::make_shared<AlertAction>(title, style, std::move(handler));
  }
  AlertAction(QString title, Style style, Handler handler)
      : title_(std::move(title)), style_(style), handler_(std::move(handler)) {}

  const QString& title() const { return title_; }
  Style style() const { return style_; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  void run() {
    if (handler_) handler_(*this);
  }

 private:
  QString title_;
  Style style_;
  Handler handler_;
  bool enabled_ = true;
};

}  // namespace platform::ui
