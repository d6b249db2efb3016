/*
 * Builds the camera screen from child views it creates itself and lays them out around the two
 * bars. Starting the camera has two stages: the preview is made and placed in the camera view's
 * scroll view at once, then the load runs on a later turn of the main queue and ends in the
 * completion and a fade. Callbacks hold this view weakly, and animations hold the views they
 * change strongly. The constructor does not call awakeFromNib, which shapes the input button and
 * hides the stop options, so that call has to follow.
 */
#include "studio/recording/SBMainCameraView.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/ShapeLayer.h"
#include "studio/common/QXDevice.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBCenteredScrollView.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/common/SBVocalyneProgressView.h"
#include "studio/recording/Logging.h"
#include "studio/recording/SBCameraBottomBar.h"
#include "studio/recording/SBCameraControlsDelegate.h"
#include "studio/recording/SBCameraCountDownView.h"
#include "studio/recording/SBCameraHeadPhoneView.h"
#include "studio/recording/SBCameraMenuOverlayView.h"
#include "studio/recording/SBCameraPanelStyle.h"
#include "studio/recording/SBCameraScreenPreview.h"
#include "studio/recording/SBCameraStopOptionView.h"
#include "studio/recording/SBCameraTimeDisplay.h"
#include "studio/recording/SBCameraTipView.h"
#include "studio/recording/SBCameraTopBar.h"
#include "studio/recording/SBCameraView.h"
#include "studio/recording/SBVocalyneRecordingWarningView.h"

#include <QElapsedTimer>
#include <QPainterPath>

#include <algorithm>

using platform::foundation::DispatchQueue;
using platform::ui::View;

namespace {
constexpr double fadeSeconds = 0.32;
constexpr double mainCameraViewPanelScale = 0.9;
constexpr double tipMaximumWidth = 200;
constexpr double timeDisplayHeight = 30;
constexpr double mainCameraViewMargin = 8;
// Shared by the record options, the stop options and the warning, so the three line up.
constexpr double panelWidth = 300;
constexpr double optionsHeight = 140;
constexpr double stopOptionsHeight = 64;
constexpr double warningHeight = 60;
constexpr double countDownSide = 120;
}  // namespace

SBMainCameraView::SBMainCameraView(const QRectF& frame, PreviewFactory previewFactory)
    : View(frame),
      previewFactory_(std::move(previewFactory)),
      cameraView_(std::make_shared<SBCameraView>()),
      cameraTopBarView_(std::make_shared<SBCameraTopBar>()),
      cameraBottomBarView_(std::make_shared<SBCameraBottomBar>()),
      cameraTimeDisplay_(std::make_shared<SBCameraTimeDisplay>()),
      inputButton_(std::make_shared<platform::ui::Button>()),
      headphoneView_(std::make_shared<SBCameraHeadPhoneView>()),
      cameraTipView_(std::make_shared<SBCameraTipView>()),
      recordOptionsView_(std::make_shared<SBCameraMenuOverlayView>()),
      cameraStopOptionView_(std::make_shared<SBCameraStopOptionView>()),
      recordingWarningView_(std::make_shared<SBVocalyneRecordingWarningView>()),
      countDownView_(std::make_shared<SBCameraCountDownView>()) {
  // The children are already made in the initializer list, so the accessors that dereference them
  // are valid from here on.
  for (const auto& view : std::initializer_list<std::shared_ptr<View>>{
           cameraView_, cameraTopBarView_, cameraBottomBarView_, cameraTimeDisplay_, inputButton_,
           recordingWarningView_, countDownView_, headphoneView_, cameraTipView_, recordOptionsView_,
           cameraStopOptionView_})
    addSubview(view);
  // The controller fades the panels in when it needs them.
  for (const auto& panel : std::initializer_list<std::shared_ptr<View>>{
           recordingWarningView_, headphoneView_, cameraTipView_, recordOptionsView_, countDownView_})
    panel->setHidden(true);
  // The countdown is a subview of this view, which also lays it out; the camera view only gets a
  // shared reference to drive it.
  cameraView_->setCountDownView(countDownView_);
  cameraTopBarView_->awakeFromNib(QXDevice::mainScreen().padIdiom);
  cameraBottomBarView_->awakeFromNib();
  headphoneView_->awakeFromNib();
  cameraTipView_->awakeFromNib();
  recordOptionsView_->awakeFromNib();
  cameraStopOptionView_->awakeFromNib();
  recordingWarningView_->awakeFromNib();
}

SBMainCameraView::~SBMainCameraView() = default;

void SBMainCameraView::awakeFromNib() {
  setBackgroundColor(Qt::black);
  auto mask = std::make_shared<platform::ui::ShapeLayer>();
  mask->setBounds(QRectF(0, 0, inputButtonSide, inputButtonSide));
  mask->setPosition(QPointF(inputButtonSide / 2, inputButtonSide / 2));
  QPainterPath oval;
  // With a side of 36 the ellipse runs from 1 to 35 on both axes, which keeps its outline within
  // the mask's bounds.
  oval.addEllipse(QRectF(1, 1, inputButtonSide - 2, inputButtonSide - 2));
  mask->setPath(oval);
  mask->setFillColor(Qt::black);
  mask->setStrokeColor(Qt::black);
  inputButton_->layer().setMask(mask);
  inputButton_->setBackgroundColor(sbAppBlueColor());
  inputButton_->setAccessibilityLabel(
      platform::foundation::Localization::localizedString(QStringLiteral("Microphone and Headphone Input Options")));
  // The constructor's hiding loop leaves this panel out, so it is hidden here.
  cameraStopOptionView_->setHidden(true);
}

void SBMainCameraView::connectActions(const std::weak_ptr<SBCameraControlsDelegate>& delegate) {
  // Each bar wires its own controls; the input button belongs to neither, so it is wired here.
  cameraTopBarView_->connectActions(delegate);
  cameraBottomBarView_->connectActions(delegate);
  sbConnectCameraControl(*inputButton_, delegate, &SBCameraControlsDelegate::didPressInputLeveLButton);
}

std::shared_ptr<SBCameraScreenPreview> SBMainCameraView::startCameraForFrame(const QRectF& projectFrame,
                                                                             const QRectF& recordingFrame,
                                                                             SetupCompletion completion) {
  // The old preview's view leaves the scroll view first; otherwise it would stay there beside the
  // new one.
  if (videoPreview_) videoPreview_->previewView()->removeFromSuperview();
  auto preview = previewFactory_(projectFrame);
  // Stored before the load is queued, so videoPreview() already answers the new preview when this
  // method returns.
  videoPreview_ = preview;
  const auto view = preview->previewView();
  view->setBackgroundColor(Qt::white);
  SBCenteredScrollView& zoom = cameraView_->cameraCenteredScrollView();
  zoom.setCurrentZoomView(view);
  // The zoom view's original size and the content size are both the project's size, so zooming
  // starts from project pixels.
  zoom.setZoomViewOriginalSize(projectFrame.size());
  zoom.setContentSize(projectFrame.size());
  zoom.addSubview(view);
  cameraView_->setNeedsLayout();
  SBCameraView::loadCameraResources();

  // The queued block may run after this view is gone; it then returns without calling the
  // completion. The pointer is to the base class because weak_from_this comes from View, hence the
  // cast below.
  const std::weak_ptr<View> weakSelf = weak_from_this();
  DispatchQueue::main().async([weakSelf, preview, recordingFrame, completion] {
    const auto self = std::static_pointer_cast<SBMainCameraView>(weakSelf.lock());
    if (!self) return;
    // Shared with the load callback, which may run after this block has returned. The elapsed
    // milliseconds are logged as seconds, so 1500 is written as 1.5.
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    self->cameraView_->loadWithPreview(preview, recordingFrame, [preview, started, completion](bool loaded) {
      qCInfo(lcCameraCapture, "lapsed time: %f", started->elapsed() / 1000.0);
      // Success is judged by whether the preview is playing, not by the loaded flag, which is
      // passed on unchanged. A preview that is not playing is torn down before the completion
      // hears of it.
      if (!preview->isPreviewing()) {
        preview->teardown();
        if (completion) completion(false, loaded);
        return;
      }
      // The completion runs before the fade starts, and the fade runs only if the camera view
      // reported loaded.
      if (completion) completion(true, loaded);
      if (loaded) View::animate(fadeSeconds, [view = preview->previewView()] { view->setAlpha(1); });
    });
  });
  return preview;
}

void SBMainCameraView::showTipWithMessage(const QString& message, const QRectF& rect,
                                          platform::ui::PopTipView::Direction direction) {
  if (popTip_) return;
  popTip_ = std::make_shared<platform::ui::PopTipView>();
  popTip_->setShouldDismissOnTap(true);
  popTip_->setFont(sbAppBoldFontWithSize(14));
  popTip_->setTextColor(sbAppLightTextColor());
  popTip_->setTextAlignment(platform::ui::TextAlignment::Center);
  popTip_->setBubbleColor(sbAppBlueColor());
  popTip_->setBorderColor(sbAppBlueColor());
  popTip_->setBorderWidth(2);
  popTip_->setEdgeInsets(QMarginsF(8, 8, 8, 8));
  popTip_->setAppearDuration(0.7);
  const std::weak_ptr<View> weakSelf = weak_from_this();
  // Clearing popTip_ on dismissal is what lets the next tip show. This view owns the tip and the
  // tip owns the handler, so a strong capture would keep both alive for good.
  popTip_->setDismissHandler([weakSelf] {
    if (const auto self = std::static_pointer_cast<SBMainCameraView>(weakSelf.lock())) self->popTip_.reset();
  });
  popTip_->show(message, direction, tipMaximumWidth, *this, rect);
}

void SBMainCameraView::hideTip() {
  if (!popTip_) return;
  // The handler goes first, so a dismissal reported late by hide cannot clear a newer tip shown in
  // the meantime.
  popTip_->setDismissHandler({});
  popTip_->hide();
  popTip_.reset();
}

void SBMainCameraView::showLoadingViewForProgress(bool show, std::function<void(bool finished)> completion) {
  auto& spinner = cameraView_->loadingCameraView();
  // The animation blocks outlive this call, so they need an owning pointer rather than the
  // reference.
  const auto spinnerView = std::static_pointer_cast<SBVocalyneProgressView>(spinner.shared_from_this());
  const QTransform shrunk = QTransform::fromScale(mainCameraViewPanelScale, mainCameraViewPanelScale);
  if (show) {
    // The starting state is set outside the animation, so the fade begins at alpha 0 and scale 0.9
    // whatever an earlier call left behind.
    spinner.setHidden(false);
    spinner.setAlpha(0);
    spinner.setTransform(shrunk);
    View::animate(
        fadeSeconds,
        [spinnerView] {
          spinnerView->setAlpha(1);
          spinnerView->setTransform(QTransform());
        },
        [spinnerView, completion](bool finished) {
          // Spinning begins once the fade-in has ended, even if finished is false.
          spinnerView->startAnimating();
          if (completion) completion(finished);
        });
    return;
  }
  spinner.stopAnimating();
  View::animate(
      fadeSeconds,
      [spinnerView, shrunk] {
        spinnerView->setAlpha(0);
        spinnerView->setTransform(shrunk);
      },
      [spinnerView, completion](bool finished) {
        // Hidden only after the fade, since hiding at the start would cut it short.
        spinnerView->setHidden(true);
        if (completion) completion(finished);
      });
}

void SBMainCameraView::layoutSubviews() {
  View::layoutSubviews();
  const QRectF area = bounds();
  cameraView_->setFrame(area);
  cameraTopBarView_->setFrame({0, 0, area.width(), topBarHeight});
  // Top edge of the bottom bar, from which the time display and input button are measured upwards.
  // At a height of 800 it is 680, the time display starts at 650 and the input button at 606.
  const double bottomTop = area.height() - bottomBarHeight;
  // The project stays centred in the screen and clear of the bars and the time
  // display, however wide the window.
  const double barRoom = std::max(topBarHeight, bottomBarHeight + timeDisplayHeight);
  // The room is the larger of 60 and 120 + 30, so 150 is kept free at both ends; at a height of
  // 800 that leaves 500. Using the larger value twice is what keeps the project centred although
  // the bars differ in height.
  cameraView_->cameraCenteredScrollView().setFitInsets({0, barRoom, 0, barRoom});
  cameraView_->setNeedsLayout();
  cameraBottomBarView_->setFrame({0, bottomTop, area.width(), bottomBarHeight});
  cameraTimeDisplay_->setFrame({0, bottomTop - timeDisplayHeight, area.width(), timeDisplayHeight});
  inputButton_->setFrame({area.width() - mainCameraViewMargin - inputButtonSide,
                          bottomTop - timeDisplayHeight - mainCameraViewMargin - inputButtonSide, inputButtonSide,
                          inputButtonSide});
  // Splits the spare space evenly: a panel 300 wide in an area of 400 starts at x = 50. If the
  // panel is larger than the area, the origin turns negative and it overhangs equally on both
  // sides.
  const auto centred = [&](View& panel, QSizeF size) {
    panel.setFrame(
        {(area.width() - size.width()) / 2, (area.height() - size.height()) / 2, size.width(), size.height()});
  };
  // The headphone and tip panels take the size of their content; the others below have fixed
  // sizes.
  centred(*headphoneView_, headphoneView_->intrinsicContentSize());
  centred(*cameraTipView_, cameraTipView_->intrinsicContentSize());
  centred(*recordOptionsView_, {panelWidth, optionsHeight});
  centred(*cameraStopOptionView_, {panelWidth, stopOptionsHeight});
  centred(*countDownView_, {countDownSide, countDownSide});
  recordingWarningView_->setFrame(
      {(area.width() - panelWidth) / 2, topBarHeight + mainCameraViewMargin, panelWidth, warningHeight});
  // Called after setFrame, so the warning view already has its width of 300.
  recordingWarningView_->calculateHeightForWarning();
}
