/*
 * Draws a session's newest camera frame as a picture fitted into the layer. Each draw pulls the
 * current frame from the session, converts it to an image, mirrors it where asked and keeps the
 * result, so that later calls for the same frame reuse it.
 */
#include "platform/capture/CaptureVideoPreviewLayer.h"

#include "platform/capture/CaptureDeviceInput.h"
#include "platform/capture/CaptureSession.h"
#include "platform/image/ImageContext.h"
#include "platform/media/PixelBuffer.h"

#include <QPainter>

namespace platform::capture {

CaptureVideoPreviewLayer::CaptureVideoPreviewLayer(std::shared_ptr<CaptureSession> session)
    : session_(std::move(session)), connection_(std::make_unique<CaptureConnection>(CaptureMediaType::Video)) {}

CaptureVideoPreviewLayer::~CaptureVideoPreviewLayer() = default;

void CaptureVideoPreviewLayer::setSession(std::shared_ptr<CaptureSession> session) {
  session_ = std::move(session);
  // The cache is keyed by time and mirroring only, so a frame from the new session with an equal
  // stamp would otherwise show the old session's picture.
  shownTime_ = media::MediaTime::invalid();
  shownPicture_ = {};
}

// Needs a session when mirroring is automatic; `currentPicture` checks for one first. A session
// without a camera counts as unmirrored.
bool CaptureVideoPreviewLayer::showsMirrored() const {
  if (!connection_->automaticallyAdjustsVideoMirroring()) return connection_->isVideoMirrored();
  for (const auto& input : session_->inputs()) {
    if (input->device()->mediaType() == CaptureMediaType::Video)
      return input->device()->position() == CameraPosition::Front;
  }
  return false;
}

bool CaptureVideoPreviewLayer::showsMovingContent() const { return session_ && session_->isRunning(); }

QImage CaptureVideoPreviewLayer::currentPicture() const {
  if (!session_) return {};
  const CapturedFrame frame = session_->currentFrame();
  if (!frame.pixelBuffer) return {};
  const bool mirrored = showsMirrored();
  // Mirroring is part of the key, so a change of it turns the picture even when no new frame has
  // come.
  if (frame.presentationTime == shownTime_ && mirrored == shownMirrored_) return shownPicture_;
  QImage picture = image::ImageContext::imageWithPixelBuffer(*frame.pixelBuffer).renderedBitmap();
  // Turned in place: Qt's mirrored copy of a camera-sized picture costs a hundred times the turn itself.
  shownPicture_ = mirrored ? std::move(picture).mirrored(true, false) : std::move(picture);
  shownTime_ = frame.presentationTime;
  shownMirrored_ = mirrored;
  return shownPicture_;
}

QRectF CaptureVideoPreviewLayer::videoRect() const {
  const QImage picture = currentPicture();
  if (picture.isNull()) return {};
  switch (videoGravity_) {
    case ui::VideoGravity::ResizeAspect:
      return ui::rectForContentMode(ui::ContentMode::ScaleAspectFit, picture.size(), bounds());
    case ui::VideoGravity::ResizeAspectFill:
      return ui::rectForContentMode(ui::ContentMode::ScaleAspectFill, picture.size(), bounds());
    case ui::VideoGravity::Resize:
      break;
  }
  return bounds();
}

void CaptureVideoPreviewLayer::drawContent(QPainter& painter) const {
  Layer::drawContent(painter);
  const QImage picture = currentPicture();
  if (picture.isNull()) return;
  painter.save();
  // Aspect fill can give a rectangle that reaches past the bounds.
  painter.setClipRect(bounds(), Qt::IntersectClip);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // `videoRect` fetches the picture again, which the cache makes cheap.
  painter.drawImage(videoRect(), picture);
  painter.restore();
}

}  // namespace platform::capture
