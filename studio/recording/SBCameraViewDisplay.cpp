// The camera view on screen: the live camera in its backing layer, the zoom view
// of the project preview, and the spinner and label shown while it loads.
#include "platform/capture/CaptureVideoPreviewLayer.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBCenteredScrollView.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/common/SBVocalyneProgressView.h"
#include "studio/recording/SBCameraView.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Stacks a centred scroll view, a progress view and a hidden label over the live camera layer, and
// paints the area around the project's zoom view. setUpSubviews has to run first, because layout
// and drawing use the scroll view without checking it. layoutSubviews then fits the three to the
// bounds, and hideLoadingViews fades the spinner out.
constexpr double labelHeight = 24;
constexpr double spinnerFadeSeconds = 0.2;

}  // namespace

platform::capture::CaptureVideoPreviewLayer& SBCameraView::previewLayer() const {
  return static_cast<platform::capture::CaptureVideoPreviewLayer&>(layer());
}

void SBCameraView::setUpSubviews() {
  setBackgroundColor(Qt::black);
  cameraCenteredScrollView_ = std::make_shared<SBCenteredScrollView>(bounds(), true);
  cameraCenteredScrollView_->setBackgroundColor(Qt::transparent);
  cameraCenteredScrollView_->setShouldDisableManualZoom(true);
  cameraCenteredScrollView_->setUserInteractionEnabled(false);
  addSubview(cameraCenteredScrollView_);
  loadingCameraView_ = std::make_shared<SBVocalyneProgressView>();
  loadingCameraView_->setProgressText(
      platform::foundation::Localization::localizedString(QStringLiteral("Loading...")));
  addSubview(loadingCameraView_);
  loadingCameraLabel_ = std::make_shared<platform::ui::Label>();
  loadingCameraLabel_->setFont(sbAppMediumFontWithSize(16));
  loadingCameraLabel_->setTextColor(Qt::gray);
  loadingCameraLabel_->setBackgroundColor(Qt::transparent);
  loadingCameraLabel_->setHidden(true);
  addSubview(loadingCameraLabel_);
}

void SBCameraView::hideLoadingViews() {
  // The blocks hold the two views themselves and not this view, so they stay valid if the camera
  // view goes away during the fade. The spinner stops after it has become invisible, not while it
  // can be seen.
  platform::ui::View::animate(
      spinnerFadeSeconds, [spinner = loadingCameraView_] { spinner->setAlpha(0); },
      [spinner = loadingCameraView_, label = loadingCameraLabel_](bool) {
        spinner->stopAnimating();
        label->setHidden(true);
      });
}

// The camera shows only through the project: around it the screen stays black, also
// while the project's preview is still loading.
void SBCameraView::draw(QPainter& painter) const {
  const platform::ui::View* project = cameraCenteredScrollView_->currentZoomView();
  if (!project) return;
  QPainterPath outside;
  outside.addRect(bounds());
  QPainterPath inside;
  // The project's rectangle is brought into this view's coordinates before it is cut out. With
  // bounds of 400 x 800 and a project at y 200, 400 high, two bars of 200 are filled.
  inside.addRect(project->convertRect(project->bounds(), this));
  painter.fillPath(outside.subtracted(inside), backgroundColor());
}

void SBCameraView::layoutSubviews() {
  View::layoutSubviews();
  cameraCenteredScrollView_->setFrame(bounds());
  if (cameraCenteredScrollView_->currentZoomView() && allowUpdateForZoom_)
    cameraCenteredScrollView_->setupBestLookingZoomScaleForZoomView();
  const QPointF centre = bounds().center();
  // The label begins at the spinner's lower edge: with bounds 800 high and a spinner 60 high, at
  // 400 + 30 = 430.
  loadingCameraView_->setCenter(centre);
  loadingCameraLabel_->setFrame(
      QRectF(0, centre.y() + loadingCameraView_->bounds().height() / 2, bounds().width(), labelHeight));
}
