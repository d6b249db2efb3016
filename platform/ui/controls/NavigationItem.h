#pragma once

#include "platform/ui/controls/BarButtonItem.h"

#include <QString>

#include <functional>
#include <memory>

namespace platform::ui {

class View;

// What a controller shows in the navigation bar while it is on top.
class NavigationItem {
 public:
  const QString& title() const { return title_; }
  void setTitle(const QString& title) {
    title_ = title;
    changed();
  }
  const std::shared_ptr<View>& titleView() const { return titleView_; }
  void setTitleView(std::shared_ptr<View> view) {
    titleView_ = std::move(view);
    changed();
  }
  const std::shared_ptr<BarButtonItem>& leftBarButtonItem() const { return left_; }
  void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    left_ = std::move(item);
    changed();
  }
  const std::shared_ptr<BarButtonItem>& rightBarButtonItem() const { return right_; }
  void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    right_ = std::move(item);
    changed();
  }
  // Shown by the controller pushed on top of this one, as its way back.
  const std::shared_ptr<BarButtonItem>& backBarButtonItem() const { return back_; }
  void setBackBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    back_ = std::move(item);
    changed();
  }
  bool hidesBackButton() const { return hidesBackButton_; }
  void setHidesBackButton(bool hides) {
    hidesBackButton_ = hides;
    changed();
  }

  // Called after every change, so the bar showing the item can follow it.
  void setChangeHandler(std::function<void()> handler) { changeHandler_ = std::move(handler); }

 private:
  void changed() const {
    if (changeHandler_) changeHandler_();
  }

  std::function<void()> changeHandler_;
  QString title_;
  std::shared_ptr<View> titleView_;
  std::shared_ptr<BarButtonItem> left_;
  std::shared_ptr<BarButtonItem> right_;
  std::shared_ptr<BarButtonItem> back_;
  bool hidesBackButton_ = false;
};

}  // namespace platform::ui
