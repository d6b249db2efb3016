/*
 * Renders one output frame at a time by painting the source buffer, turned and scaled, straight
 * into a new buffer's memory. The mark colour is process-wide state under a mutex; each render
 * copies it once and paints with the copy. A request without a matching instruction, source frame
 * or output buffer gives null.
 */
#include "SonbrixKit/upload/SBCubriloCompositor.h"

#include "SonbrixKit/upload/SBCompositionInstruction.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <mutex>

using platform::media::PixelBuffer;

namespace {

std::mutex markMutex;
std::optional<QColor> mark;

// The buffer's pixels as a picture; BGRA in memory is Qt's ARGB32 premultiplied on
// little-endian machines. Valid while the buffer is locked.
QImage imageOver(PixelBuffer& buffer, bool writable) {
  if (writable) {
    return QImage(buffer.baseAddress(), buffer.width(), buffer.height(), static_cast<qsizetype>(buffer.bytesPerRow()),
                  QImage::Format_ARGB32_Premultiplied);
  }
  // Built from a const pointer, the image shares the buffer's pixels without copying, and Qt would
  // copy them before any write.
  return QImage(buffer.constBaseAddress(), buffer.width(), buffer.height(),
                static_cast<qsizetype>(buffer.bytesPerRow()), QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

void SBCubriloCompositor::setVineExport(bool on) {
  const std::lock_guard lock(markMutex);
  if (!on) {
    mark.reset();
    return;
  }
  // A generator of its own: the process's C random seed is nobody's to reset.
  QRandomGenerator& random = *QRandomGenerator::global();
  // Every call with `on` picks a new opaque colour, even when the mark is already on.
  mark = QColor::fromRgbF(static_cast<float>(random.generateDouble()), static_cast<float>(random.generateDouble()),
                          static_cast<float>(random.generateDouble()));
}

std::optional<QColor> SBCubriloCompositor::markColor() {
  const std::lock_guard lock(markMutex);
  return mark;
}

std::shared_ptr<PixelBuffer> SBCubriloCompositor::newRenderedPixelBufferForRequest(Request& request,
                                                                                   platform::foundation::Error&) {
  const auto* instruction = dynamic_cast<const SBCompositionInstruction*>(request.videoCompositionInstruction().get());
  const std::vector<int> tracks = request.sourceTrackIDs();
  // With several source tracks, only the last one listed is drawn.
  const std::shared_ptr<PixelBuffer> source = tracks.empty() ? nullptr : request.sourceFrameByTrackID(tracks.back());
  std::shared_ptr<PixelBuffer> output = request.renderContext().newPixelBuffer();
  if (!instruction || !source || !output) return nullptr;
  output->setColorAttachments(colorSpaceFor(*source));
  const std::optional<QColor> markColour = markColor();
  // The wait comes before the locks, so neither buffer is held locked while the application is
  // inactive.
  waitUntilApplicationActive();

  PixelBuffer::ScopedLock sourceLock(*source, PixelBuffer::LockMode::ReadOnly);
  // Locals are destroyed in reverse order, so the painter and both images end before the buffers
  // are unlocked.
  PixelBuffer::ScopedLock outputLock(*output, PixelBuffer::LockMode::ReadWrite);
  const QImage picture = imageOver(*source, false);
  QImage frame = imageOver(*output, true);
  const QTransform turn = instruction->preferredTransform();
  // Only the size of this rectangle is used below, so the transform must itself bring the turned
  // picture to the origin.
  const QRectF turned = turn.mapRect(QRectF(QPointF(0, 0), QSizeF(picture.size())));
  const double width = frame.width();
  const double height = frame.height();

  QPainter painter(&frame);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Source mode overwrites the new buffer's pixels instead of blending with whatever they held.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  QTransform place = turn;
  if (turned.size() != QSizeF(width, height)) {
    if (turned.width() != turned.height()) painter.fillRect(frame.rect(), Qt::white);
    // A 1280 by 720 picture in a 960 square gets a scale of 0.75, becomes 960 by 540 and moves
    // down 210. Each factor is multiplied on the right, so the turn applies first, then the scale,
    // then the shift.
    const double scale = std::min(width / turned.width(), height / turned.height());
    place *= QTransform::fromScale(scale, scale);
    place *= QTransform::fromTranslate((width - turned.width() * scale) / 2, (height - turned.height() * scale) / 2);
  }
  painter.setTransform(place);
  painter.drawImage(QPointF(0, 0), picture);
  // The mark belongs to the frame's own corner, so the picture's transform must be cleared first.
  painter.resetTransform();
  if (markColour) painter.fillRect(0, 0, 1, 1, *markColour);
  return output;
}
