#pragma once

#include "platform/ui/views/View.h"

#include <memory>

namespace platform::ui {
class ActivityIndicatorView;
class Label;
}  // namespace platform::ui

// A bar with a loading label beside an activity indicator; it only styles the label.
// Main thread only.
class SBLoadingProgressBar : public platform::ui::View {
 public:
  SBLoadingProgressBar();

  platform::ui::Label& loadingLabel() const { return *loadingLabel_; }
  platform::ui::ActivityIndicatorView& activityView() const { return *activityView_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Label> loadingLabel_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> activityView_;
};
