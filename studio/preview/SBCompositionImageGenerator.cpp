/*
 * Makes a still by running a composition reader over a range just one frame long. The requested
 * time is snapped to the frame grid, the first sample is taken and turned into a bitmap, and the
 * bitmap is shrunk if it exceeds the maximum size. Every failure takes the same path, which fills
 * the error if the caller passed one and returns a null image.
 */
#include "studio/preview/SBCompositionImageGenerator.h"

#include "platform/image/ImageContext.h"
#include "platform/media/Composition.h"
#include "platform/media/MediaError.h"
#include "platform/media/VideoComposition.h"
#include "platform/media/VideoCompositionReader.h"

#include <cmath>

using platform::media::MediaErrorCode;
using platform::media::MediaTime;

SBCompositionImageGenerator::SBCompositionImageGenerator(
    std::shared_ptr<const platform::media::Composition> composition,
    std::shared_ptr<const platform::media::VideoComposition> videoComposition)
    : composition_(std::move(composition)), videoComposition_(std::move(videoComposition)) {}

platform::image::Image SBCompositionImageGenerator::copyImageAtTime(const MediaTime& time,
                                                                    platform::foundation::Error* error) const {
  const auto fail = [error](const QString& description) {
    if (error) *error = platform::media::mediaError(MediaErrorCode::CompositionFailed, description);
    return platform::image::Image();
  };
  if (!composition_ || !videoComposition_ || !time.isNumeric()) return fail(QStringLiteral("Nothing to compose."));
  // The frame shown at `time` is the one on the composition's frame grid that starts at or before it.
  const MediaTime step = videoComposition_->frameDuration;
  // The small addition absorbs rounding in the division: a quotient of 2.9999999999 counts as
  // frame 3, not 2. With a step of 1/30 s, a time of 0.11 s gives 3.3 and so frame 3.
  const auto index = static_cast<long long>(std::floor(time.seconds() / step.seconds() + 1e-9));
  // Built from whole multiples of the step, so the start is exact: frame 3 begins at 3/30 s.
  const MediaTime from(index * step.value(), step.timescale());
  platform::foundation::Error failure;
  const auto reader =
      platform::media::VideoCompositionReader::create(composition_, videoComposition_, {from, step}, &failure);
  if (!reader) return fail(failure.description());
  reader->startReading();
  const auto sample = reader->copyNextSampleBuffer();
  // One sample is enough, so reading is stopped before the result is examined, on success and
  // failure alike.
  reader->cancelReading();
  if (!sample) return fail(QStringLiteral("No picture at %1 s.").arg(time.seconds()));
  QImage picture = platform::image::ImageContext::imageWithPixelBuffer(*sample->pixelBuffer).renderedBitmap();
  if (picture.isNull()) return fail(QStringLiteral("The composed picture cannot be read."));
  // Only ever scales down, keeping the proportions: 1920 by 1080 within 640 by 640 becomes 640 by
  // 360.
  if (!maximumSize_.isEmpty() && (picture.width() > maximumSize_.width() || picture.height() > maximumSize_.height())) {
    picture = picture.scaled(maximumSize_, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  return platform::image::Image(std::move(picture));
}
