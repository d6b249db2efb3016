#pragma once

#include "platform/capture/CaptureConnection.h"
#include "platform/media/MediaTime.h"
#include "platform/ui/render/PlayerLayer.h"
#include "platform/ui/views/Layer.h"

#include <QImage>

#include <memory>

namespace platform::capture {

class CaptureSession;

// Shows the running camera of a capture session as it films, fitted into the
// bounds by the video gravity, and mirrored as its connection says: with
// automatic mirroring a front camera is shown mirrored, as in a looking glass.
// Our cameras deliver their pictures upright, so the connection's orientation
// is kept for whoever asks but turns nothing. Holds the session strongly; shows
// nothing without one or while no camera runs. Main thread.
class CaptureVideoPreviewLayer final : public ui::Layer {
 public:
  explicit CaptureVideoPreviewLayer(std::shared_ptr<CaptureSession> session = nullptr);
  ~CaptureVideoPreviewLayer() override;

  const std::shared_ptr<CaptureSession>& session() const { return session_; }
  void setSession(std::shared_ptr<CaptureSession> session);
  ui::VideoGravity videoGravity() const { return videoGravity_; }
  void setVideoGravity(ui::VideoGravity gravity) { videoGravity_ = gravity; }
  // The link from the camera to this layer: mirroring and orientation.
  CaptureConnection& connection() const { return *connection_; }

  // The picture on show now, mirrored where it should be; null without one.
  QImage currentPicture() const;
  // Where the picture lies in the bounds; empty without a picture.
  QRectF videoRect() const;

  void drawContent(QPainter& painter) const override;
  bool showsMovingContent() const override;

 private:
  bool showsMirrored() const;

  std::shared_ptr<CaptureSession> session_;
  std::unique_ptr<CaptureConnection> connection_;
  ui::VideoGravity videoGravity_ = ui::VideoGravity::ResizeAspect;
  // The last frame turned into a picture, so that a frame is converted once however often it is drawn.
  mutable media::MediaTime shownTime_ = media::MediaTime::invalid();
  mutable bool shownMirrored_ = false;
  mutable QImage shownPicture_;
};

}  // namespace platform::capture
