#pragma once

#include "platform/ui/views/PopTipView.h"
#include "platform/ui/views/View.h"

#include <QRectF>
#include <QString>

#include <functional>
#include <memory>

namespace platform::ui {
class Button;
}
class SBCameraBottomBar;
class SBCameraControlsDelegate;
class SBCameraCountDownView;
class SBCameraHeadPhoneView;
class SBCameraMenuOverlayView;
class SBCameraScreenPreview;
class SBCameraStopOptionView;
class SBCameraTimeDisplay;
class SBCameraTipView;
class SBCameraTopBar;
class SBCameraView;
class SBVocalyneRecordingWarningView;

// The camera screen's root view: the camera view filling it with the project
// preview inside, the top and bottom bars, the time display, the round input
// button and the overlay panels (hidden until the controller shows them). It
// starts camera and preview together, shows one pop-up tip at a time and
// animates the camera's loading indicator. Main thread; create it with make_shared.
class SBMainCameraView : public platform::ui::View {
 public:
  // Makes a new, unloaded project preview of the given frame (project pixels, origin 0).
  using PreviewFactory = std::function<std::shared_ptr<SBCameraScreenPreview>(const QRectF& frame)>;
  // (the preview is playing, the camera view reported it loaded).
  using SetupCompletion = std::function<void(bool success, bool loaded)>;

  static constexpr double topBarHeight = 60;
  static constexpr double bottomBarHeight = 120;
  static constexpr double inputButtonSide = 36;

  SBMainCameraView(const QRectF& frame, PreviewFactory previewFactory);
  ~SBMainCameraView() override;

  void awakeFromNib();
  // Every control of the bars and the input button calls its operation of the delegate, held weakly.
  void connectActions(const std::weak_ptr<SBCameraControlsDelegate>& delegate);

  // Replaces the preview with a new one of `projectFrame` and, on the next turn
  // of the main queue, loads the camera with it for the cell at `recordingFrame`.
  // Returns the new preview at once, before it loads.
  std::shared_ptr<SBCameraScreenPreview> startCameraForFrame(const QRectF& projectFrame, const QRectF& recordingFrame,
                                                             SetupCompletion completion);
  const std::shared_ptr<SBCameraScreenPreview>& videoPreview() const { return videoPreview_; }

  // A tip bubble pointing at `rect` (this view's coordinates); ignored while one shows.
  void showTipWithMessage(const QString& message, const QRectF& rect, platform::ui::PopTipView::Direction direction);
  void hideTip();
  platform::ui::PopTipView* popTip() const { return popTip_.get(); }

  // Fades the camera view's loading indicator in (from alpha 0 and scale 0.9) or out.
  void showLoadingViewForProgress(bool show, std::function<void(bool finished)> completion);

  SBCameraView& cameraView() const { return *cameraView_; }
  SBCameraTopBar& cameraTopBarView() const { return *cameraTopBarView_; }
  SBCameraBottomBar& cameraBottomBarView() const { return *cameraBottomBarView_; }
  SBCameraHeadPhoneView& headphoneView() const { return *headphoneView_; }
  SBCameraTipView& cameraTipView() const { return *cameraTipView_; }
  SBCameraMenuOverlayView& recordOptionsView() const { return *recordOptionsView_; }
  SBCameraStopOptionView& cameraStopOptionView() const { return *cameraStopOptionView_; }
  SBVocalyneRecordingWarningView& recordingWarningView() const { return *recordingWarningView_; }
  SBCameraTimeDisplay& cameraTimeDisplay() const { return *cameraTimeDisplay_; }
  // The count-in digits and the saved-take mark, which the camera view drives.
  SBCameraCountDownView& countDownView() const { return *countDownView_; }
  platform::ui::Button& inputButton() const { return *inputButton_; }

  void layoutSubviews() override;

 private:
  PreviewFactory previewFactory_;
  std::shared_ptr<SBCameraView> cameraView_;
  std::shared_ptr<SBCameraTopBar> cameraTopBarView_;
  std::shared_ptr<SBCameraBottomBar> cameraBottomBarView_;
  std::shared_ptr<SBCameraTimeDisplay> cameraTimeDisplay_;
  std::shared_ptr<platform::ui::Button> inputButton_;
  std::shared_ptr<SBCameraHeadPhoneView> headphoneView_;
  std::shared_ptr<SBCameraTipView> cameraTipView_;
  std::shared_ptr<SBCameraMenuOverlayView> recordOptionsView_;
  std::shared_ptr<SBCameraStopOptionView> cameraStopOptionView_;
  std::shared_ptr<SBVocalyneRecordingWarningView> recordingWarningView_;
  std::shared_ptr<SBCameraCountDownView> countDownView_;
  std::shared_ptr<SBCameraScreenPreview> videoPreview_;
  std::shared_ptr<platform::ui::PopTipView> popTip_;
};
