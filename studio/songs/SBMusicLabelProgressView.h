#pragma once

#include "platform/ui/views/View.h"

#include <memory>

namespace platform::ui {
class ActivityIndicatorView;
class Label;
class ProgressView;
}  // namespace platform::ui

// The banner the catalogue screens slide in at the top: a message with either a
// progress bar below it or a spinner beside it (activity mode). Main thread only.
class SBMusicLabelProgressView : public platform::ui::View {
 public:
  explicit SBMusicLabelProgressView(const QRectF& frame = {});

  platform::ui::Label& titleLabel() const { return *titleLabel_; }
  platform::ui::ProgressView& progressView() const { return *progressView_; }
  // Its owner starts and stops it.
  platform::ui::ActivityIndicatorView& activityIndicatorView() const { return *activityIndicatorView_; }
  bool useAsActivityView() const { return useAsActivityView_; }
  void setUseAsActivityView(bool activity);

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Label> titleLabel_;
  std::shared_ptr<platform::ui::ProgressView> progressView_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> activityIndicatorView_;
  bool useAsActivityView_ = false;
};
