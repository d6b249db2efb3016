#include "platform/ui/controls/RefreshControl.h"

#include "platform/ui/views/ActivityIndicatorView.h"

namespace platform::ui {

RefreshControl::RefreshControl()
    : Control(QRectF(0, -height, 320, height)), spinner_(std::make_shared<ActivityIndicatorView>()) {
  spinner_->setHidesWhenStopped(true);
  addSubview(spinner_);
}

void RefreshControl::beginRefreshing() {
  refreshing_ = true;
  spinner_->startAnimating();
}

void RefreshControl::endRefreshing() {
  refreshing_ = false;
  spinner_->stopAnimating();
}

void RefreshControl::pull() {
  if (refreshing_) return;
  beginRefreshing();
  sendActions(ValueChanged);
}

QColor RefreshControl::tintColor() const { return spinner_->color(); }

void RefreshControl::setTintColor(const QColor& color) { spinner_->setColor(color); }

void RefreshControl::layoutSubviews() {
  Control::layoutSubviews();
  spinner_->setCenter(bounds().center());
}

}  // namespace platform::ui
