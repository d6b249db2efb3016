#pragma once

#include "platform/ui/views/View.h"

#include <memory>

namespace platform::ui {
class ActivityIndicatorView;
class Label;
}  // namespace platform::ui

// The dark overlay the editor shows while its preview loads: a white spinner over the
// text "Loading Preview...". Main thread only.
class SBVocalyneEditorLoadView : public platform::ui::View {
 public:
  explicit SBVocalyneEditorLoadView(const QRectF& frame = {});

  // The look once its parts are in place.
  void awakeFromNib();
  void layoutSubviews() override;

  platform::ui::Label& loadingLabel() const { return *loadingLabel_; }
  platform::ui::ActivityIndicatorView& activityIndicatorView() const { return *activityIndicatorView_; }

 private:
  std::shared_ptr<platform::ui::Label> loadingLabel_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> activityIndicatorView_;
};
