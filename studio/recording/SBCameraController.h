#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "studio/common/SBCenteredScrollView.h"
#include "studio/common/SBMediaPickerControllerDelegate.h"
#include "studio/common/SBPhotoPickerItem.h"
#include "studio/common/SBViewController.h"
#include "studio/recording/SBCameraControlsDelegate.h"
#include "studio/recording/SBMetronomeSongController.h"
#include "studio/recording/SBVocalyneInputViewController.h"

#include <QImage>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::photos {
class AssetExportSession;
}
namespace platform::ui {
class GestureRecognizer;
class ImageView;
}  // namespace platform::ui
class SBCameraControllerDelegate;
class SBCameraProjectVideo;
class SBCameraRecordCell;
class SBCameraScreenPreview;
class SBMainCameraView;
class SBMetronome;

// The screen on which one take is recorded into one grid cell. It drives the
// camera view and the screen's bars and panels: it loads the camera (retrying a
// failed set-up once), decides what the record button does, rejects a take
// shorter than 6 seconds, offers Continue and Redo for an accepted one and hands
// its recording metadata back to its delegate. It never dismisses itself.
// Screens that need the camera or the audio session (metronome and song, input
// and output, the pickers) open only after the camera has been released, and the
// camera is set up again when they close. Main thread only; create it with
// `create`, then set the cell, the composite view and the delegate before it loads.
class SBCameraController : public SBViewController,
                           public SBCameraControlsDelegate,
                           public SBMetronomeSongControllerDelegate,
                           public SBVocalyneInputViewControllerDelegate,
                           public SBMediaPickerControllerDelegate,
                           public SBCenteredScrollViewDelegate,
                           public platform::ui::PresentationControllerDelegate {
 public:
  static inline const QString blurLoadImageKey = QStringLiteral("blurLoadImage");
  static inline const QString showMetronomeSegue = QStringLiteral("showMetronome");
  static inline const QString showInputLevelSegue = QStringLiteral("showInputLevel");
  static inline const QString showVideoPickerSegue = QStringLiteral("showVideoPicker");
  // Seconds a new take must last.
  static constexpr double minimumTakeSeconds = 6;
  // Seconds of the panels' and the cover's fades.
  static constexpr double fadeSeconds = 0.2;

  // A video the photo picker handed over.
  using PickedItem = SBPhotoPickerItem;
  using PickerCompletion = SBPhotoPickerCompletion;
  // Makes the photo picker screen (videos only, one item).
  using PhotoPickerFactory = SBPhotoPickerFactory;
  // Makes the project preview of the screen, as SBMainCameraView wants it.
  using PreviewFactory = std::function<std::shared_ptr<SBCameraScreenPreview>(const QRectF& frame)>;

  static std::shared_ptr<SBCameraController> create(PreviewFactory previewFactory);
  ~SBCameraController() override;

  // Set by the opener before the view loads; all three are held weakly.
  std::shared_ptr<SBCameraRecordCell> recordVideoView() const { return recordVideoView_.lock(); }
  void setRecordVideoView(const std::shared_ptr<SBCameraRecordCell>& cell) { recordVideoView_ = cell; }
  void setVocalyneVideoView(const std::shared_ptr<SBCameraProjectVideo>& video) { vocalyneVideoView_ = video; }
  void setCameraDelegate(std::weak_ptr<SBCameraControllerDelegate> delegate) { cameraDelegate_ = std::move(delegate); }
  const QImage& cameraPosterImage() const { return cameraPosterImage_; }
  void setCameraPosterImage(const QImage& image) { cameraPosterImage_ = image; }
  void setPhotoPickerFactory(PhotoPickerFactory factory) { photoPickerFactory_ = std::move(factory); }

  SBMainCameraView& mainCameraView() const { return *mainCameraView_; }
  const std::shared_ptr<SBMetronome>& metronomePlayer() const { return metronomePlayer_; }
  // The cover over the preview while the camera loads or is released; null when nothing covers it.
  platform::ui::ImageView* loadingImageView() const { return loadingImageView_.get(); }
  bool isInRecordingMode() const { return isInRecordingMode_; }
  double startRecordingTime() const { return startRecordingTime_; }
  const QVariantMap& dictionaryToPass() const { return dictionaryToPass_; }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void didReceiveMemoryWarning() override;
  unsigned supportedInterfaceOrientations() const override;
  bool shouldAutorotateToInterfaceOrientation(unsigned orientation) const override;
  void prepareForSegue(platform::ui::StoryboardSegue& segue, const QVariant& sender) override;

  // SBCameraControlsDelegate
  void didPressDoneButton(platform::ui::Control& sender) override;
  void didPressFlashButton(platform::ui::Control& sender) override;
  void didPressCameraTypeButton(platform::ui::Control& sender) override;
  void didPressRecordButton(platform::ui::Control& sender) override;
  void didPressMetronomeButton(platform::ui::Control& sender) override;
  void didPressZoomButton(platform::ui::Control& sender) override;
  void didSelectVideoImportButton(platform::ui::Control& sender) override;
  void didSelectMicRateButton(platform::ui::Control& sender) override;
  void didPressInputLeveLButton(platform::ui::Control& sender) override;

  // The panels' buttons.
  void didPressHeadPhoneRecord();
  void didPressHeadPhoneCancel();
  void didPressCameraTipCancel();
  void didPressRecordOptionNew();
  void didPressRecordOptionStitch();
  void didSelectPreviewRecording();
  void didSelectDiscardRecording();

  // Choosing another cell with a tap at `point` in the preview view.
  void handleSingleTapGesture(platform::ui::GestureRecognizer& tap);
  void handleSingleTap(const QPointF& point);
  // Zooming on the current cell and back to the whole grid.
  void handleDoubleTapGesture(platform::ui::GestureRecognizer& tap);
  void sbCenteredScrollViewDidEndZooming(SBCenteredScrollView& scrollView, platform::ui::View* view,
                                         float scale) override;

  // The settings screens and pickers closing; a sheet sent away by the user reloads the camera.
  void presentationControllerDidDismiss(platform::ui::ViewController& presented) override;
  void sbMetronomeSongControllerDidCancel(SBMetronomeSongController& controller) override;
  void sbInputLevelControllerDidCancel(SBVocalyneInputViewController& controller) override;
  void sbMediaPickerControllerDidCancel(platform::ui::ViewController& picker) override;
  void sbMediaPickerControllerDidSelectItems(platform::ui::ViewController& picker, const QVariantList& items) override;
  // The photo picker's answer; the picker is dismissed here.
  void pickerDidFinishPicking(const std::vector<PickedItem>& results);

  void applicationDidEnterBackground(const platform::foundation::Notification&) override;
  void applicationWillForeground(const platform::foundation::Notification&) override;
  void applicationWillResignActive(const platform::foundation::Notification&) override;

  // What the save of a take reports, on the main queue while the camera view still
  // holds the take: its recording metadata, or none when it failed.
  void recordingSaved(const std::optional<QVariantMap>& metadata);

  // "AVAssetExportPreset1920x1080" when the larger side of `dimension` is above 1280, else the 1280x720 preset.
  static QString guideVideoPresetForDimension(const QSizeF& dimension);
  // "SBAssetImportFileToCopy." with the letters and digits of `fileName`'s extension, "mov" without any.
  static QString guideVideoCopyName(const QString& fileName);
  // "%@ Minutes, %@ Seconds" for "mm:ss"; any other string unchanged.
  static QString accessibilityLabelForTimeString(const QString& time);

 private:
  explicit SBCameraController(PreviewFactory previewFactory);
  std::shared_ptr<SBCameraController> self();
  SBCameraProjectVideo* projectVideo() const { return vocalyneVideoView_.lock().get(); }
  QSizeF videoSize() const;
  QRectF cellFrame() const;
  double cellClipDuration() const;
  void track(const QString& event, const QVariantMap& properties = {});
  // Dismisses the screen this one presents, then runs `then`; without one runs `then` at once.
  void dismissPresented(std::function<void()> then);

  // Loading and releasing.
  void setupCamera();
  void reloadCamera();
  void cameraSetupFinished(bool success);
  void cameraLoaded();
  void makeCover(const QImage& image, const QRectF& frame);
  void removeCover();
  void coverAndRelease(std::function<void()> then);
  void tearDownCameraForAppEvent();
  // "- mm:ss": the whole seconds left of a take of at most `maximum` seconds
  // once `taken` have been recorded.
  void setDurationLabel(double maximum, double taken = 0);
  void showCameraTip();

  // The recording flow.
  bool shouldDisplayHeadPhoneWarning() const;
  void checkShowHeadphoneAlertWarning();
  void showHeadphoneView();
  void checkHideHeadphoneView();
  void showBluetoothWarning();
  // Once in a run, before the first take on a machine without sound input: the takes will be silent.
  void showSilentInputNotice();
  void showMultiChannelWarning();
  void handleRecord();
  void handleRecordFromTime(double time);
  void handleEndRecord();
  void enableOtherCameraControls(bool enable);
  void showCameraStopOptionView(bool show);
  void handleRecordGood();
  void handleRecordDiscard();
  void discardTake(const QVariantMap& metadata);
  void handleRecordingSessionError();
  void handleRecordingInterrupt();
  void microphoneRouteChanged();
  QVariantMap getTrackingRecordFunnelInfo() const;
  QVariantMap funnelWith(bool good, bool tooShort, bool discarded) const;
  void showAlert(const QString& title, const QString& message, std::function<void()> action);

  // Options and side flows.
  bool tapReachesPreview(platform::ui::GestureRecognizer& tap) const;
  void zoomInOnCell();
  void zoomOutToGrid();
  void checkHideCameraTip();
  void showNewGuideVideo();
  void checkDisplayVideoImportButton();
  void checkDisplayMetronomeInfo();
  void handleShowFlashButton();
  void setupMicRate();
  void showMicRate(bool high);
  void openInputSettings();
  void styleSettingsNavigation(platform::ui::NavigationController& navigation);
  void handleImportSelection();
  void importFile(const QUrl& file, const QString& identifier, const QString& preset);
  void guideVideoReady(const QString& identifier, std::shared_ptr<platform::photos::AssetExportSession> session);
  void guideVideoFailed();

  PreviewFactory previewFactory_;
  std::shared_ptr<SBMainCameraView> mainCameraView_;
  std::shared_ptr<SBMetronome> metronomePlayer_;
  std::weak_ptr<SBCameraRecordCell> recordVideoView_;
  std::weak_ptr<SBCameraProjectVideo> vocalyneVideoView_;
  std::weak_ptr<SBCameraControllerDelegate> cameraDelegate_;
  PhotoPickerFactory photoPickerFactory_;
  QImage cameraPosterImage_;
  std::shared_ptr<platform::ui::ImageView> loadingImageView_;
  QVariantMap dictionaryToPass_;
  bool isInRecordingMode_ = false;
  // Set from the take's first end (the person's stop or the take's own end) until the next start.
  bool isEndingTake_ = false;
  double startRecordingTime_ = 0;
  bool didRetryCameraReload_ = false;
  bool scrollToMultiChannel_ = false;
  bool appBackgrounded_ = false;
  bool didRequestZoom_ = false;
  platform::foundation::Observation interruptObservation_;
  platform::foundation::Observation sessionErrorObservation_;
  platform::foundation::Observation routeChangeObservation_;
  platform::foundation::Observation recordEndObservation_;
};
