#include "platform/media/ImageGenerator.h"

#include "platform/media/MediaError.h"

#include <QFileInfo>

namespace platform::media {

ImageGenerator::ImageGenerator(std::shared_ptr<const Asset> asset) : asset_(std::move(asset)) {}

ImageGenerator::~ImageGenerator() = default;

QImage ImageGenerator::copyImageAtTime(const MediaTime& requestedTime, MediaTime* actualTime,
                                       foundation::Error* error) {
  const QString name = QFileInfo(asset_->path()).fileName();
  const auto failed = [&](MediaErrorCode code, const QString& description) {
    if (error) *error = mediaError(code, description);
    return QImage();
  };
  const std::vector<AssetTrack> video = asset_->tracksWithMediaType(MediaType::Video);
  if (video.empty()) return failed(MediaErrorCode::Unsupported, QStringLiteral("“%1” has no video track.").arg(name));
  const AssetTrack& track = video.front();
  // A track of one frame may have no length; its frame still shows at its start.
  if (!requestedTime.isNumeric() || (requestedTime > track.timeRange.start && requestedTime >= track.timeRange.end())) {
    return failed(MediaErrorCode::DecodeFailed,
                  QStringLiteral("The video of “%1” has no frame at %2 s.").arg(name).arg(requestedTime.seconds()));
  }
  if (!decoder_) {
    decoder_ = VideoFrameDecoder::open(asset_->path(), track.trackId, PixelFormat::BGRA32, error,
                                       VideoFrameDecoder::Threads::One);
  }
  if (!decoder_) return {};

  MediaTime frameTime;
  const std::shared_ptr<PixelBuffer> frame = decoder_->frameAtTime(requestedTime, &frameTime);
  if (!frame) {
    return failed(
        MediaErrorCode::DecodeFailed,
        QStringLiteral("The frame of “%1” at %2 s cannot be decoded.").arg(name).arg(requestedTime.seconds()));
  }
  if (actualTime) *actualTime = frameTime;
  // BGRA in memory is Qt's 32-bit ARGB on a little-endian machine. The picture holds the frame
  // itself, read-only, so the decoder's pool hands it out no more; a change to the picture copies it.
  frame->lock(PixelBuffer::LockMode::ReadOnly);
  QImage picture(
      frame->constBaseAddress(), frame->width(), frame->height(), static_cast<qsizetype>(frame->bytesPerRow()),
      QImage::Format_ARGB32,
      [](void* held) {
        const auto* kept = static_cast<std::shared_ptr<PixelBuffer>*>(held);
        (*kept)->unlock(PixelBuffer::LockMode::ReadOnly);
        delete kept;
      },
      new std::shared_ptr<PixelBuffer>(frame));
  if (appliesPreferredTrackTransform_ && !track.preferredTransform.isIdentity()) {
    picture = picture.transformed(track.preferredTransform);
  }
  return picture;
}

}  // namespace platform::media
