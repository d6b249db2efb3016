#pragma once

#include "platform/ui/views/View.h"

#include <memory>

namespace platform::ui {
class ActivityIndicatorView;
class Label;
class ProgressView;
}  // namespace platform::ui

// The bar that slides in over a composer during an upload: a status text over a
// progress bar, or beside a spinner when the bar is hidden.
class SBPostLabelProgressView : public platform::ui::View {
 public:
  static constexpr double height = 36;

  explicit SBPostLabelProgressView(const QRectF& frame);

  platform::ui::Label& titleLabel() const { return *titleLabel_; }
  platform::ui::ProgressView& progressView() const { return *progressView_; }
  platform::ui::ActivityIndicatorView& activityIndicator() const { return *activityIndicator_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Label> titleLabel_;
  std::shared_ptr<platform::ui::ProgressView> progressView_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> activityIndicator_;
};
