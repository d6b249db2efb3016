#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/views/AttributedString.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "studio/common/SBMoviePlayerView.h"

#include <memory>

namespace platform::ui {
class GestureRecognizer;
}
class SBVocalyneProjectStitchInfoViewDelegate;

// The promotion sheet of the maker's collage app: a dimmed overlay with a panel
// that holds a looping muted movie over a still picture, the app's icon and name,
// a pitch and a download button. Its owner unhides it; a tap in the movie pauses
// or resumes it, a tap anywhere else closes the sheet as a cancel, the download
// button closes it as a finish, and the delegate hears which. Main thread only.
class SBVocalyneProjectStitchInfoView : public platform::ui::View, public SBMoviePlayerView::Delegate {
 public:
  static constexpr double closeSeconds = 0.2;

  SBVocalyneProjectStitchInfoView();
  ~SBVocalyneProjectStitchInfoView() override;

  // The movie player while the sheet plays; null otherwise.
  SBMoviePlayerView* movieView() const { return movieView_.get(); }
  platform::ui::View& overlayView() const { return *overlayView_; }
  platform::ui::View& containerVideoView() const { return *containerVideoView_; }
  platform::ui::ImageView& overlayImageView() const { return *overlayImageView_; }
  platform::ui::Label& stitchTitleLabel() const { return *stitchTitleLabel_; }
  platform::ui::Label& stitchInfoLabel() const { return *stitchInfoLabel_; }
  platform::ui::Button& doneButton() const { return *doneButton_; }
  // The close control in the panel's corner: closes the sheet as a tap beside it does.
  platform::ui::Button& closeButton() const { return *closeButton_; }
  platform::ui::ImageView& stitchImageView() const { return *stitchImageView_; }
  // The panel's height, in points.
  double totalHeight() const { return totalHeight_; }

  bool showTextMode() const { return showTextMode_; }
  void setShowTextMode(bool mode) { showTextMode_ = mode; }
  bool showEditorPopupMode() const { return showEditorPopupMode_; }
  // Selects the editor's pitch.
  void setShowEditorPopupMode(bool mode) { showEditorPopupMode_ = mode; }
  // Not owned; null for none.
  void setStitchInfoDelegate(SBVocalyneProjectStitchInfoViewDelegate* delegate) { delegate_ = delegate; }

  // Fills the name and the pitch of the current mode.
  void setupTextToDisplay();
  // Sizes the panel to its pitch at the sheet's current width.
  void computeHeightConstraintForInfoLabel();
  // Puts a new movie player into the movie frame and starts loading the movie.
  void setupVideoPlayer();
  platform::ui::AttributedString getDetailStringInfoString() const;

  void didSelectPlayPause(platform::ui::GestureRecognizer& recognizer);
  // Fades the sheet out and hides it; with a sender the delegate hears a finish, without one a cancel.
  void didSelectCloseInfoView(platform::ui::Button* sender);
  void cleaupVideoPlayer();

  void playerReady() override;
  void playerDidReachEnd() override;
  void layoutSubviews() override;

 private:
  QRectF panelFrame() const;
  double panelWidth() const;

  std::shared_ptr<SBMoviePlayerView> movieView_;
  std::shared_ptr<platform::ui::View> overlayView_;
  std::shared_ptr<platform::ui::View> containerVideoView_;
  std::shared_ptr<platform::ui::ImageView> overlayImageView_;
  std::shared_ptr<platform::ui::Label> stitchTitleLabel_;
  std::shared_ptr<platform::ui::Label> stitchInfoLabel_;
  std::shared_ptr<platform::ui::Button> doneButton_;
  std::shared_ptr<platform::ui::Button> closeButton_;
  std::shared_ptr<platform::ui::ImageView> stitchImageView_;
  double totalHeight_ = 0;
  bool showTextMode_ = false;
  bool showEditorPopupMode_ = false;
  SBVocalyneProjectStitchInfoViewDelegate* delegate_ = nullptr;
};
