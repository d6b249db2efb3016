#pragma once

#include "studio/common/SBViewController.h"
#include "studio/preview/SBPlayerViewDelegate.h"

#include <QVariantMap>

#include <memory>

namespace platform::media {
class Asset;
}
class SBVideoPickerPreviewController;
class SBVideoPickerPreviewView;

// The grid that opened a video preview. Main thread.
class SBVideoPickerPreviewControllerDelegate {
 public:
  virtual ~SBVideoPickerPreviewControllerDelegate() = default;
  virtual void sbVideoPickerPreviewControllerDidCancel(SBVideoPickerPreviewController& preview) = 0;
  virtual void sbVideoPickerPreviewControllerDidPressUse(SBVideoPickerPreviewController& preview) = 0;
};

// Plays a library video before it is chosen: play and pause by the button or a tap on
// the movie, a slider to scrub, the elapsed and remaining times. The video is fetched
// (from the cloud when needed) the first time the screen appears; a fetch that fails
// says so and closes. Full screen it has close and Use buttons; as the preview of a
// long press (`isPreviewing`) it has neither and never shows its controls. Main thread.
class SBVideoPickerPreviewController : public SBViewController, public SBVideoPlayerViewDelegate {
 public:
  static inline const QString exportPresetName = QStringLiteral("AVAssetExportPreset1280x720");

  static std::shared_ptr<SBVideoPickerPreviewController> create();

  void setDetailDelegate(std::weak_ptr<SBVideoPickerPreviewControllerDelegate> delegate) {
    detailDelegate_ = std::move(delegate);
  }
  const QVariantMap& videoDictionary() const { return videoDictionary_; }
  void setVideoDictionary(const QVariantMap& item) { videoDictionary_ = item; }
  bool isPreviewing() const { return isPreviewing_; }
  void setIsPreviewing(bool previewing) { isPreviewing_ = previewing; }
  qint64 previewIdx() const { return previewIdx_; }
  void setPreviewIdx(qint64 index) { previewIdx_ = index; }
  bool didReachEnd() const { return didReachEnd_; }
  SBVideoPickerPreviewView& videoDetailView();

  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void didPressDoneButton();
  void didPressUseVideo();
  void handlePlayPause();
  void onSeekBegan();
  void onSeekMoved();
  void onSeekEnded();

  void playerReady() override;
  void playerDidChangeRate(double rate) override;
  void playerDidReachEnd() override;
  void playerDidChangeProgress(double seconds) override;

 private:
  SBVideoPickerPreviewController();
  std::shared_ptr<SBVideoPickerPreviewController> self();
  void loadVideo();
  void videoReady(const std::shared_ptr<const platform::media::Asset>& asset);
  void showImportError();
  void setupTimeControl(double seconds);
  void showPlayerControls(bool show);
  void updateCurrentTimeLabels();
  bool attached() const;

  std::weak_ptr<SBVideoPickerPreviewControllerDelegate> detailDelegate_;
  QVariantMap videoDictionary_;
  bool isPreviewing_ = false;
  qint64 previewIdx_ = 0;
  bool didReachEnd_ = false;
  bool loading_ = false;
  std::shared_ptr<SBVideoPickerPreviewView> videoDetailView_;
};
