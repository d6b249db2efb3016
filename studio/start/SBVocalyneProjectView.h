#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/PopTipView.h"
#include "platform/ui/views/View.h"
#include "studio/common/SBProgressOverlayView.h"
#include "studio/start/SBVideoAppAdView.h"
#include "studio/start/SBVocalyneProjectStitchInfoView.h"

#include <functional>
#include <memory>

// The start menu's own view: the card of the working project (poster and label
// band), the create buttons, the collage-app promotion button, the progress overlay
// over the card, a pop-up tip, and the two promotion views (the collage app's
// sheet and the video card). What it shows is the start menu's
// choice. Main thread only.
class SBVocalyneProjectView : public platform::ui::View {
 public:
  SBVocalyneProjectView();

  platform::ui::View& projectViewContainer() const { return *projectViewContainer_; }
  platform::ui::ImageView& projectImageView() const { return *projectImageView_; }
  // What fills the card around the picture, darkened: the picture the card shows, so
  // that a wide poster is not framed by the empty project's picture.
  void setBackdrop(const QImage& picture);
  platform::ui::View& currentProjectLabelView() const { return *currentProjectLabelView_; }
  platform::ui::Label& currentProjectLabel() const { return *currentProjectLabel_; }
  platform::ui::View& featureRecordContainer() const { return *featureRecordContainer_; }
  platform::ui::Button& searchForSongButton() const { return *searchForSongButton_; }
  platform::ui::Button& joinCollabButton() const { return *joinCollabButton_; }
  platform::ui::Button& createButton() const { return *createButton_; }
  platform::ui::Button& getQuadlumeButton() const { return *getQuadlumeButton_; }
  // The overlay of the overlays folder; null when the application installed none.
  SBProgressOverlayView* progressView() const { return progressView_.get(); }
  SBVocalyneProjectStitchInfoView& projectInfoView() const { return *projectInfoView_; }
  SBVideoAppAdView& videoAppAdView() const { return *videoAppAdView_; }
  // The tip being shown; null when none.
  platform::ui::PopTipView* popTip() const { return popTip_.get(); }

  // Fades the overlay in from alpha 0 and scale 0.9, or out to them, over 0.2 s; the
  // completion runs when the animation ends (at once without an overlay).
  void showProgressView(bool show, const std::function<void()>& completion);
  // Fades the promotion card in or out over 0.32 s; hiding releases its movie. A card
  // already in the asked state calls the completion at once with true.
  void showVideoAppAd(bool show, const std::function<void(bool)>& completion);
  // Shows `message` in a tip pointing at `rect` (this view's coordinates); ignored
  // while a tip is shown. A tap on the tip takes it away.
  void showTipWithMessage(const QString& message, const QRectF& rect, platform::ui::PopTipView::Direction direction);
  void hideTip();
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::View> projectViewContainer_;
  std::shared_ptr<platform::ui::ImageView> projectImageView_;
  std::shared_ptr<platform::ui::View> currentProjectLabelView_;
  std::shared_ptr<platform::ui::Label> currentProjectLabel_;
  std::shared_ptr<platform::ui::ImageView> currentArrowImageView_;
  std::shared_ptr<platform::ui::View> featureRecordContainer_;
  std::shared_ptr<platform::ui::Button> searchForSongButton_;
  std::shared_ptr<platform::ui::Button> joinCollabButton_;
  std::shared_ptr<platform::ui::Button> createButton_;
  std::shared_ptr<platform::ui::Button> getQuadlumeButton_;
  std::shared_ptr<SBProgressOverlayView> progressView_;
  std::shared_ptr<SBVocalyneProjectStitchInfoView> projectInfoView_;
  std::shared_ptr<SBVideoAppAdView> videoAppAdView_;
  std::shared_ptr<platform::ui::PopTipView> popTip_;
};
