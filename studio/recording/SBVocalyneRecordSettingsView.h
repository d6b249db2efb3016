#pragma once

#include "platform/ui/lists/TableView.h"
#include "studio/common/SBProgressOverlayView.h"

#include <functional>
#include <memory>

// The root view of the microphone settings: the settings table on dark grey and the
// loading overlay shown while audio files are converted. Main thread only.
class SBVocalyneRecordSettingsView : public platform::ui::View {
 public:
  // The overlay comes from the installed host services; without one, none shows.
  SBVocalyneRecordSettingsView();

  void layoutSubviews() override;
  // Fades the overlay in (from alpha 0 and scale 0.9, animating) or out (then hidden,
  // not animating) over 0.32 s; `completion(finished)` runs either way, also without an overlay.
  void showLoadingView(bool show, std::function<void(bool finished)> completion);

  platform::ui::TableView& recordSettingsTableView() const { return *recordSettingsTableView_; }
  // Null when no overlay is installed.
  SBProgressOverlayView* loadingView() const { return loadingView_.get(); }

 private:
  std::shared_ptr<platform::ui::TableView> recordSettingsTableView_;
  std::shared_ptr<SBProgressOverlayView> loadingView_;
};
