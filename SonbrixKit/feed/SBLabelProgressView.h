#pragma once

#include "platform/ui/views/View.h"

#include <memory>

namespace platform::ui {
class ActivityIndicatorView;
class Button;
class Label;
class ProgressView;
}  // namespace platform::ui

// A small red status bar: a title over a progress bar, with the progress bar
// shortened for a cancel button when one shows; as an activity view, the title
// centred with a spinner to its left. Main thread only.
class SBLabelProgressView : public platform::ui::View {
 public:
  explicit SBLabelProgressView(const QRectF& frame = {});

  platform::ui::Label& titleLabel() const { return *titleLabel_; }
  platform::ui::ProgressView& progressView() const { return *progressView_; }
  platform::ui::ActivityIndicatorView& activityIndicatorView() const { return *activityIndicatorView_; }
  platform::ui::Button& cancelProgressButton() const { return *cancelProgressButton_; }
  bool useAsActivityView() const { return useAsActivityView_; }
  // The progress bar hides while used as an activity view.
  void setUseAsActivityView(bool activity);

  void layoutSubviews() override;

 private:
  double titleWidth(const QString& text) const;

  std::shared_ptr<platform::ui::Label> titleLabel_;
  std::shared_ptr<platform::ui::ProgressView> progressView_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> activityIndicatorView_;
  std::shared_ptr<platform::ui::Button> cancelProgressButton_;
  bool useAsActivityView_ = false;
};
