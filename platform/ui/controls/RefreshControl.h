#pragma once

#include "platform/ui/controls/Control.h"

#include <memory>

namespace platform::ui {

class ActivityIndicatorView;

// The spinner above a list's content that shows a reload from the start is running.
// The list's owner starts it, runs the reload and ends it; a user's refresh sends
// `ValueChanged`. Placed in a scroll view, it takes a drag that starts with the list
// at its top and goes down further than the control's height as a user's refresh.
class RefreshControl : public Control {
 public:
  static constexpr double height = 60;

  RefreshControl();

  void beginRefreshing();
  void endRefreshing();
  bool isRefreshing() const { return refreshing_; }
  // A user's request to reload: starts refreshing and sends `ValueChanged`.
  void pull();
  QColor tintColor() const;
  void setTintColor(const QColor& color);

  void layoutSubviews() override;

 protected:
  void didMoveToSuperview() override;

 private:
  void installPullOn(View& list);

  std::shared_ptr<ActivityIndicatorView> spinner_;
  bool refreshing_ = false;
  View* pullList_ = nullptr;
};

}  // namespace platform::ui
