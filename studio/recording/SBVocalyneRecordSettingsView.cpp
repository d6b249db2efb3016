/*
 * Shows a settings table over the whole view and, when the host supplies one, a loading overlay
 * above it. The constructor fetches the overlay once and keeps it hidden; showLoadingView then
 * fades it in or out.
 */
#include "studio/recording/SBVocalyneRecordSettingsView.h"

#include "studio/common/SBHostServices.h"

using namespace platform::ui;

namespace {
const QColor settingsGrey(35, 35, 35);
constexpr double recordSettingsViewFadeSeconds = 0.32;
constexpr double hiddenScale = 0.9;
}  // namespace

SBVocalyneRecordSettingsView::SBVocalyneRecordSettingsView() : recordSettingsTableView_(std::make_shared<TableView>()) {
  addSubview(recordSettingsTableView_);
  // Both a missing hook and a hook that returns null leave loadingView_ null, which the other
  // methods check for.
  if (const auto overlay = SBHostServices::hooks().progressOverlayView) loadingView_ = overlay();
  if (loadingView_) {
    loadingView_->setHidden(true);
    // Added after the table, so the overlay lies on top of it.
    addSubview(loadingView_);
  }
  setBackgroundColor(settingsGrey);
  recordSettingsTableView_->setBackgroundColor(settingsGrey);
  recordSettingsTableView_->setSeparatorStyle(TableView::SeparatorStyle::None);
  recordSettingsTableView_->setShowsVerticalScrollIndicator(false);
}

void SBVocalyneRecordSettingsView::layoutSubviews() {
  View::layoutSubviews();
  recordSettingsTableView_->setFrame(bounds());
  if (loadingView_) loadingView_->setFrame(bounds());
}

void SBVocalyneRecordSettingsView::showLoadingView(bool show, std::function<void(bool finished)> completion) {
  // The animation blocks hold this pointer and not the view, so the overlay outlives a fade during
  // which the view is destroyed.
  const auto overlay = loadingView_;
  if (!overlay) {
    // Runs before showLoadingView returns, unlike the animated case.
    if (completion) completion(true);
    return;
  }
  if (show) {
    // The starting state is set outside the animation, so the fade has something to start from.
    overlay->setHidden(false);
    overlay->setAlpha(0);
    overlay->setTransform(QTransform::fromScale(hiddenScale, hiddenScale));
    overlay->startAnimating();
  }
  View::animate(
      recordSettingsViewFadeSeconds,
      [overlay, show] {
        overlay->setAlpha(show ? 1 : 0);
        overlay->setTransform(show ? QTransform() : QTransform::fromScale(hiddenScale, hiddenScale));
      },
      [overlay, show, completion = std::move(completion)](bool finished) {
        // Hiding waits for the fade to end; done earlier, it would cut the fade off.
        if (!show) {
          overlay->setHidden(true);
          overlay->stopAnimating();
        }
        if (completion) completion(finished);
      });
}
