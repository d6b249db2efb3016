#pragma once

#include <QString>
#include <QVariantMap>

#include <memory>
#include <vector>

namespace platform::photos {
class AssetExportSession;
}
class SBCameraController;
class SBCameraRecordCell;

// The editor's side of the camera screen: it receives the take, the guide video
// and the cancel, and dismisses the screen after each. Main thread.
class SBCameraControllerDelegate {
 public:
  virtual ~SBCameraControllerDelegate() = default;

  // "Continue" was chosen and the camera released: the take's recording metadata with "blurLoadImage".
  virtual void sbCameraControllerDidFinishRecording(SBCameraController& controller, const QVariantMap& metadata) = 0;
  // A guide video was picked and prepared; `videoID` is the library identifier, empty when the picker gave none.
  virtual void sbCameraControllerDidFinishSelectingGuideVideo(
      SBCameraController& controller, const QString& videoID,
      std::shared_ptr<platform::photos::AssetExportSession> exportSession) = 0;
  // The user closed the screen, or the camera could not be set up twice in a row.
  virtual void sbCameraControllerDidCancel(SBCameraController& controller) = 0;
  // The user chose another cell to record into.
  virtual void sbCameraControllerDidChangeRecordVideoView(const std::shared_ptr<SBCameraRecordCell>& cell) = 0;
  // The grid's cells, in cell order.
  virtual std::vector<std::shared_ptr<SBCameraRecordCell>> recordingVideoViews() const = 0;
};
