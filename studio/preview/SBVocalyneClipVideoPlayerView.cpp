/*
 * Lets the user move, zoom, turn and mirror a clip's video inside its cell, and supplies
 * thumbnails for the clip-trim strip. setupVideoLayerWithClipAsset comes first, as it enables
 * editing and creates the mask, the cache and the thumbnail queue. Position, size and rotation
 * live on the video layer and are mirrored in maskCenter_, maskBounds_ and maskRotation_, while
 * flips live on the content layer around it. Zooming and turning change the video layer first and
 * then correct it so that it covers the cell again; a drag is checked before it is applied.
 * Thumbnails come from the cache, or from a serial queue that hands them back to the main queue.
 */
#include "studio/preview/SBVocalyneClipVideoPlayerView.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/media/Asset.h"
#include "platform/media/ImageGenerator.h"
#include "platform/ui/gestures/RotationGestureRecognizer.h"
#include "platform/ui/views/ShapeLayer.h"
#include "studio/common/SBAppImageCacheTable.h"
#include "studio/preview/SBThumbnailCell.h"
#include "studio/project/SBClipAsset.h"

#include <QBuffer>

#include <chrono>
#include <cmath>
#include <numbers>

using platform::foundation::DispatchQueue;
using platform::foundation::Localization::localizedString;
using platform::media::MediaTime;
using platform::ui::GestureRecognizer;
using platform::ui::RotationGestureRecognizer;

namespace {

constexpr double pi = std::numbers::pi;
// A trim thumbnail fills at most a square of this side, in pixels.
constexpr double clipVideoPlayerViewThumbnailSide = 320;
constexpr quint64 clipVideoPlayerViewThumbnailCacheCapacity = 600;
constexpr double clipVideoPlayerViewThumbnailCacheExpiration = 604800;
constexpr int clipVideoPlayerViewThumbnailJpegQuality = 99;

// Taken from the steady clock, so a change of the system time cannot distort the gaps between
// events. Only differences between two readings mean anything.
double uptime() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Rounds towards minus infinity, not towards zero: 12.9 degrees gives 12, and -0.5 gives -1.
double wholeDegreesDown(double radians) { return std::floor(radians * 180 / pi) * pi / 180; }

// The result covers the target and keeps the proportions: 1920 by 1080 into 100 by 100 gives about
// 178 by 100. An empty size has no proportions, so the target itself is returned.
QSizeF aspectFill(const QSizeF& size, const QSizeF& target) {
  return size.isEmpty() ? target : size.scaled(target, Qt::KeepAspectRatioByExpanding);
}

// The slack absorbs rounding errors from turning and scaling, which could otherwise make an
// exactly fitting video count as uncovered.
bool covers(const QRectF& outer, const QRectF& inner) {
  constexpr double slack = 1e-6;
  return outer.adjusted(-slack, -slack, slack, slack).contains(inner);
}

}  // namespace

SBVocalyneClipVideoPlayerView::SBVocalyneClipVideoPlayerView(const QRectF& frame)
    : SBPlayerView(frame),
      clock_(uptime),
      rotationGesture_(std::make_shared<RotationGestureRecognizer>([this](GestureRecognizer& gesture) {
        // The recognizer holds a plain pointer to this view, so it must not call back once the
        // view is destroyed. The handler's result is not needed here.
        handleRotationGesture(static_cast<RotationGestureRecognizer&>(gesture));
      })) {
  addGestureRecognizer(rotationGesture_);
}

SBVocalyneClipVideoPlayerView::~SBVocalyneClipVideoPlayerView() = default;

QRectF SBVocalyneClipVideoPlayerView::cellBounds() const { return videoContentLayer()->bounds(); }

// Rounds to the nearest half degree and then drops the half: 44.8 gives 45, while 44.6 becomes
// 44.5 and then 44. One turn is added to a negative angle, so -90 gives 270, and 359.8 rounds up
// to 360 and wraps to 0.
double SBVocalyneClipVideoPlayerView::normalizedRotation(double radians) {
  double degrees = radians * 180 / pi;
  if (degrees < 0) degrees += 360;
  if (std::abs(degrees) >= 360) degrees -= 360 * std::floor(degrees / 360);
  double whole = std::trunc(std::round(degrees * 2) / 2);
  if (whole == 360) whole = 0;
  return whole * pi / 180;
}

// Seconds are rounded to the nearest whole, so clip "ab" at 3.6 s gives "ab4.png". The ending is
// just part of the key: the stored data is JPEG, and it is decoded by its content.
QString SBVocalyneClipVideoPlayerView::thumbnailKey(const QString& clipID, double seconds) {
  return clipID + QString::asprintf("%d.png", static_cast<int>(std::lround(seconds)));
}

void SBVocalyneClipVideoPlayerView::refreshAccessibilityValue() {
  setAccessibilityValue(QStringLiteral("%1: %2, %3: %4")
                            .arg(localizedString(QStringLiteral("Center X")))
                            .arg(static_cast<int>(maskCenter_.x()))
                            .arg(localizedString(QStringLiteral("Center Y")))
                            .arg(static_cast<int>(maskCenter_.y())));
}

// Puts the view back to an unturned, unflipped, centred video that fills the cell, and replaces
// the thumbnail source. A null asset or one without a video track still sets up the layers but
// leaves no generator.
void SBVocalyneClipVideoPlayerView::setupVideoLayerWithClipAsset(const std::shared_ptr<SBClipAsset>& clip,
                                                                 std::shared_ptr<const platform::media::Asset> asset,
                                                                 const QSizeF& videoSize) {
  setBackgroundColor(Qt::white);
  canEdit_ = true;
  // Set before showMaskingView, which takes the cell's shape from this clip.
  currentClipAsset_ = clip;
  const QSizeF fill = aspectFill(videoSize, clip ? clip->frame().size() : bounds().size());
  maskBounds_ = QRectF(QPointF(0, 0), fill);
  maskCenter_ = QRectF(QPointF(0, 0), bounds().size()).center();
  maskRotation_ = 0;
  refreshAccessibilityValue();
  videoContentLayer()->setBounds(QRectF(QPointF(0, 0), bounds().size()));
  videoContentLayer()->setPosition(maskCenter_);
  videoLayer()->setBounds(maskBounds_);
  videoLayer()->setPosition(maskCenter_);
  videoLayer()->setTransform(QTransform());
  // Goes through the setters because each flip is a factor in the content layer's transform, and
  // they undo it only where the flag says it is there.
  setFlipHorizontal(false);
  setFlipVertical(false);
  // Needs the content layer's bounds from above, since the mask is sized from them.
  showMaskingView();

  thumbnailGenerator_.reset();
  const auto tracks =
      asset ? asset->tracksWithMediaType(platform::media::MediaType::Video) : decltype(asset->tracks()){};
  if (!tracks.empty()) {
    thumbnailGenerator_ = std::make_shared<platform::media::ImageGenerator>(asset);
    thumbnailGenerator_->setAppliesPreferredTrackTransform(true);
    // The size as shown, after the track's own rotation: 1920 by 1080 with a quarter turn becomes
    // 1080 by 1920, and its thumbnail limit 320 by 569.
    const QSizeF displayed =
        tracks.back().preferredTransform.mapRect(QRectF(QPointF(0, 0), tracks.back().naturalSize)).size();
    thumbnailMaximumSize_ =
        aspectFill(displayed, QSizeF(clipVideoPlayerViewThumbnailSide, clipVideoPlayerViewThumbnailSide)).toSize();
  }
  thumbnailCache_ = std::make_shared<SBAppImageCacheTable>(
      thumbnailCacheName, clipVideoPlayerViewThumbnailCacheCapacity, clipVideoPlayerViewThumbnailCacheExpiration);
  // A serial queue decodes one thumbnail at a time. Work still waiting on an earlier queue keeps
  // its own generator and cache, so replacing them here does not disturb it.
  thumbnailQueue_ = DispatchQueue::serial(thumbnailQueueLabel);
}

// Shows the video at full strength inside the cell's shape and at about a quarter, alpha 64 of
// 255, around it. Clipping to the bounds has to be off for the outer part to be seen.
void SBVocalyneClipVideoPlayerView::showMaskingView() {
  const auto content = videoContentLayer();
  content->setMasksToBounds(false);
  // An existing mask is kept as it is; a new one is built only after hideMaskingView has removed
  // the old.
  if (content->mask()) return;
  const QRectF cell = content->bounds();
  auto mask = std::make_shared<platform::ui::ShapeLayer>();
  // For a cell 100 wide the mask is 500 wide and centred on 50, so it spans -200 to 300. That is
  // why the path is shifted by two cells below.
  mask->setBounds(QRectF(0, 0, cell.width() * 5, cell.height() * 5));
  mask->setPosition(cell.center());
  mask->setBackgroundColor(QColor(0, 0, 0, 64));
  mask->setFillColor(Qt::black);
  mask->setStrokeColor(Qt::black);
  const auto clip = currentClipAsset_.lock();
  QPainterPath shape = clip && !clip->framePath().isEmpty() ? clip->framePath() : QPainterPath();
  if (shape.isEmpty()) shape.addRect(cell);
  // The path is in the cell's coordinates; the mask is five cells wide and tall around it.
  mask->setPath(shape.translated(cell.width() * 2, cell.height() * 2));
  content->setMask(mask);
}

// Restores clipping as well, so that the video outside the cell is cut off and not merely
// undimmed.
void SBVocalyneClipVideoPlayerView::hideMaskingView() {
  videoContentLayer()->setMasksToBounds(true);
  videoContentLayer()->setMask(nullptr);
}

// Multiplies the mirror into the transform, so a second change cancels the first. The early return
// keeps flag and transform in step; repeating the same value would otherwise flip the picture
// back.
void SBVocalyneClipVideoPlayerView::setFlipHorizontal(bool flip) {
  if (flip == flipHorizontal_) return;
  videoContentLayer()->setTransform(videoContentLayer()->transform() * QTransform::fromScale(-1, 1));
  flipHorizontal_ = flip;
}

void SBVocalyneClipVideoPlayerView::setFlipVertical(bool flip) {
  if (flip == flipVertical_) return;
  videoContentLayer()->setTransform(videoContentLayer()->transform() * QTransform::fromScale(1, -1));
  flipVertical_ = flip;
}

// Applies a given placement as it stands, without checking that it covers the cell. The rotation
// is rebuilt from maskRotation_, which therefore has to be right before the call.
void SBVocalyneClipVideoPlayerView::updateDisplayMaskWithBounds(const QRectF& bounds, const QPointF& center) {
  maskBounds_ = bounds;
  maskCenter_ = center;
  videoContentLayer()->setBounds(QRectF(QPointF(0, 0), this->bounds().size()));
  videoContentLayer()->setPosition(QRectF(QPointF(0, 0), this->bounds().size()).center());
  videoLayer()->setBounds(maskBounds_);
  videoLayer()->setPosition(maskCenter_);
  QTransform turn;
  if (maskRotation_ != 0) turn.rotateRadians(maskRotation_);
  videoLayer()->setTransform(turn);
}

// True when the video is wider in proportion than the cell, which makes height the tighter side. A
// 300 by 100 video over a 100 by 100 cell gives 1 < 3, so true.
bool SBVocalyneClipVideoPlayerView::checkMaskChange() const {
  const QRectF video = videoLayer()->frame();
  const QRectF cell = cellBounds();
  return video.height() / cell.height() < video.width() / cell.width();
}

bool SBVocalyneClipVideoPlayerView::isScaleToFill() const { return covers(videoLayer()->frame(), cellBounds()); }

// Finds the smallest shift that closes a gap at the cell's edges. In a cell 100 wide, a 150 wide
// video starting at 10 moves back by 10; one starting at -80 ends at 70 and moves forward by 30.
QPointF SBVocalyneClipVideoPlayerView::coveringPosition(const QRectF& video, bool centreSmallAxes) const {
  const QRectF cell = cellBounds();
  QPointF position = videoLayer()->position();
  const auto axis = [&](double videoStart, double videoLength, double cellLength, double centre, double& coordinate) {
    // A video shorter than the cell cannot cover it on this axis, so it is either centred or left
    // where it is.
    if (videoLength < cellLength) {
      if (centreSmallAxes) coordinate = centre;
      return;
    }
    if (videoStart > 0)
      coordinate -= videoStart;  // gap before: move back
    else if (videoStart + videoLength < cellLength)
      coordinate += cellLength - (videoStart + videoLength);  // gap after
  };
  axis(video.x(), video.width(), cell.width(), cell.center().x(), position.rx());
  axis(video.y(), video.height(), cell.height(), cell.center().y(), position.ry());
  return position;
}

// The ratio is measured on the tighter side, where 1 just covers the cell. With a 100 by 100 cell,
// a 200 by 100 video and a ratio of 1.5, the height becomes 150 and the width 300.
void SBVocalyneClipVideoPlayerView::zoomValueChange(double ratio) {
  const QRectF cell = cellBounds();
  const QRectF video = videoLayer()->frame();
  // An empty frame would lead to a division by zero below.
  if (video.isEmpty()) return;
  double width = 0;
  double height = 0;
  if (checkMaskChange()) {
    height = cell.height() * ratio;
    width = video.width() * height / video.height();
  } else {
    width = cell.width() * ratio;
    height = video.height() * width / video.width();
  }
  const QRectF unrotated = videoLayer()->bounds();
  // The sizes so far describe the upright box around the turned video, but the layer needs its
  // unturned bounds, so these are scaled by the same factors.
  maskBounds_ = QRectF(0, 0, unrotated.width() * width / video.width(), unrotated.height() * height / video.height());
  videoLayer()->setBounds(maskBounds_);
  const QRectF zoomed = videoLayer()->frame();
  if (!covers(zoomed, cell)) videoLayer()->setPosition(coveringPosition(zoomed, true));
  maskCenter_ = videoLayer()->position();
}

// Reads back what zoomValueChange sets: after a zoom to 1.5 the smaller of the two quotients is
// 1.5.
double SBVocalyneClipVideoPlayerView::ratioValue() const {
  const QRectF video = videoLayer()->frame();
  const QRectF cell = cellBounds();
  return std::min(video.width() / cell.width(), video.height() / cell.height());
}

// The ratio at which the original picture, turned as it is now, just fills the view. With a turned
// box of 400 by 200 and a view and cell of 100 by 100, the fill is 200 by 100 and the result 1.
double SBVocalyneClipVideoPlayerView::getMininumRatioValue() const {
  const QRectF cell = cellBounds();
  QTransform turn;
  turn.rotateRadians(maskRotation_);
  const QRectF box = turn.mapRect(QRectF(QPointF(0, 0), originalImageSize_));
  const QSizeF fill = aspectFill(box.size(), bounds().size());
  const bool taller = box.height() / cell.height() > box.width() / cell.width();
  return taller ? fill.width() / cell.width() : fill.height() / cell.height();
}

// A single flip mirrors the content and so reverses the direction of a turn; the full circle minus
// the angle makes up for it. Two flips cancel out in this respect.
void SBVocalyneClipVideoPlayerView::rotateMaskingLayerByAngle(double radians) {
  turnBy(flipHorizontal_ != flipVertical_ ? 2 * pi - radians : radians);
}

// The layer turns by the exact angle, while maskRotation_ keeps the normalized whole degrees.
// Turning can uncover the cell's corners, hence the correction at the end.
void SBVocalyneClipVideoPlayerView::turnBy(double radians) {
  QTransform turned = videoLayer()->transform();
  turned.rotateRadians(radians);
  videoLayer()->setTransform(turned);
  maskRotation_ = normalizedRotation(maskRotation_ + radians);
  computeNewMaskForBoundsChange();
}

// The gesture reports its total rotation, so only the difference from what was already applied is
// turned. Reports of 10.4 and then 12.9 degrees count as 10 and 12, and the second turns by 2.
// Returns true only if a turn was applied.
bool SBVocalyneClipVideoPlayerView::handleRotationGesture(const RotationGestureRecognizer& gesture) {
  if (!canEdit_) return false;
  const GestureRecognizer::State state = gesture.state();
  if (state == GestureRecognizer::State::Ended || state == GestureRecognizer::State::Cancelled) {
    appliedGestureRotation_ = 0;
    resetTracking();
    return false;
  }
  if (state == GestureRecognizer::State::Began) lastTimeStamp_ = now();
  // After too long a gap this event only restarts the clock. The applied rotation is left alone,
  // so the next event makes up the skipped part.
  if (now() - lastTimeStamp_ > eventGapLimit) {
    lastTimeStamp_ = now();
    return false;
  }
  double rotation = wholeDegreesDown(gesture.rotation());
  if (flipHorizontal_ != flipVertical_) rotation = 2 * pi - rotation;
  turnBy(rotation - appliedGestureRotation_);
  appliedGestureRotation_ = rotation;
  if (state == GestureRecognizer::State::Changed) lastTimeStamp_ = now();
  return true;
}

// The point is in the superview's coordinates. The test uses the video's whole upright box, so a
// touch on the dimmed part outside the cell counts too.
SBVocalyneClipVideoPlayerView* SBVocalyneClipVideoPlayerView::checkMaskingLayerTouchedForPoint(const QPointF& point) {
  return canEdit_ && videoLayer()->frame().contains(contentPoint(point)) ? this : nullptr;
}

// Undoes the content layer's flips, so that in a mirrored view a drag to the right still moves the
// picture to the right on screen.
QPointF SBVocalyneClipVideoPlayerView::contentPoint(const QPointF& point) const {
  const QPointF inView = superview() ? superview()->convertPoint(point, this) : point;
  return videoContentLayer()->transformToParent().inverted().map(inView);
}

void SBVocalyneClipVideoPlayerView::touchesBegan(const platform::ui::Touch& touch) {
  if (!canEdit_) return;
  touchLocation_ = superview() ? touch.locationIn(*superview()) : touch.locationIn(*this);
  lastTimeStamp_ = now();
}

void SBVocalyneClipVideoPlayerView::touchesMoved(const platform::ui::Touch& touch) {
  if (!canEdit_ || !touchLocation_) return;
  const QPointF location = superview() ? touch.locationIn(*superview()) : touch.locationIn(*this);
  if (!dragging_) {
    const float dx = float(location.x() - touchLocation_->x());
    const float dy = float(location.y() - touchLocation_->y());
    // Passing the slop only starts the drag and resets the reference point; without that reset the
    // video would jump by the slop distance.
    if (std::sqrt(dx * dx + dy * dy) > float(dragSlop)) {
      dragging_ = true;
      touchLocation_ = location;
      if (const auto delegate = editingDelegate_.lock()) delegate->sbClipVideoViewDidFinishStartCenterReposition(*this);
    }
  } else if (now() - lastTimeStamp_ <= eventGapLimit) {
    // Both points are converted before subtracting, so only the mirrored direction of the movement
    // remains. The result is floored: 3.7 becomes 3, and -0.4 becomes -1.
    const QPointF moved = contentPoint(location) - contentPoint(*touchLocation_);
    moveLayerByOffset(QSizeF(std::floor(moved.x()), std::floor(moved.y())));
    touchLocation_ = location;
  }
  // Updated even after a late event that moved nothing. The reference point stays put in that
  // case, so the next timely event covers the whole distance.
  lastTimeStamp_ = now();
}

void SBVocalyneClipVideoPlayerView::touchesEnded(const platform::ui::Touch&) {
  if (!canEdit_) return;
  // The delegate hears of an end only if the slop was passed; a plain tap stays silent, and so
  // does a cancelled drag.
  if (dragging_) {
    if (const auto delegate = editingDelegate_.lock()) delegate->sbClipVideoViewDidFinishCenterReposition(*this);
  }
  resetTracking();
}

void SBVocalyneClipVideoPlayerView::touchesCancelled(const platform::ui::Touch&) {
  if (canEdit_) resetTracking();
}

// Without a touch location touchesMoved does nothing until the next touchesBegan. A finished
// rotation also comes here, so a finger left on the screen does not start to drag.
void SBVocalyneClipVideoPlayerView::resetTracking() {
  dragging_ = false;
  touchLocation_.reset();
}

// Answers from the cache at once, or clears the cell and fetches the picture in the background.
// The requested size is not used; thumbnailMaximumSize_ sets the limit.
void SBVocalyneClipVideoPlayerView::sbVideoTrimSelectionControlDidRequestImageWithSize(
    const QSizeF&, const std::shared_ptr<SBThumbnailCell>& cell, double seconds) {
  if (!cell || !thumbnailCache_) return;
  const auto second = static_cast<unsigned>(std::max(0L, std::lround(seconds)));
  const QString key = thumbnailKey(selectedClipID_, second);
  platform::image::Image cached;
  if (const auto data = thumbnailCache_->dataForURL(key)) cached = platform::image::Image(QImage::fromData(*data));
  cell->setThumbTopImage(cached);
  if (!cached.isNull() || !thumbnailGenerator_) return;
  // Captures copies instead of the view, so the job can finish after the view is gone or shows
  // another clip. The cell is held weakly because it may disappear first.
  thumbnailQueue_->async([generator = thumbnailGenerator_, maximumSize = thumbnailMaximumSize_, cache = thumbnailCache_,
                          weakCell = std::weak_ptr(cell), key, second] {
    QImage picture = generator->copyImageAtTime(MediaTime(second, 1), nullptr, nullptr);
    if (picture.isNull()) return;
    if (picture.width() > maximumSize.width() || picture.height() > maximumSize.height())
      picture = picture.scaled(maximumSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Sent off before the JPEG is encoded, so the cell does not wait for the encoding and the
    // cache.
    DispatchQueue::main().async([weakCell, second, picture] {
      // The cell may have been reused for another second meanwhile.
      const auto cell = weakCell.lock();
      if (cell && cell->currentTime() == second) cell->setThumbTopImage(platform::image::Image(picture));
    });
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG", clipVideoPlayerViewThumbnailJpegQuality);
    cache->storeData(jpeg, key);
  });
}

// Restores coverage after a turn, enlarging the video if needed but never shrinking it. A box of
// 120 by 80 in a 100 by 100 view needs 150 by 100, a scale of 1.25, and is centred again.
void SBVocalyneClipVideoPlayerView::computeNewMaskForBoundsChange() {
  const QRectF cell = cellBounds();
  const QRectF video = videoLayer()->frame();
  if (video.isEmpty()) return;
  const QSizeF fill = aspectFill(video.size(), bounds().size());
  const bool taller = video.height() / cell.height() >= video.width() / cell.width();
  const double scale = taller ? fill.width() / video.width() : fill.height() / video.height();
  // Here the video is large enough, so it keeps its size and is at most shifted to close a gap.
  if (scale <= 1) {
    if (covers(video, cell)) return;
    maskCenter_ = coveringPosition(video, false);
  } else {
    maskBounds_ = QRectF(QPointF(0, 0), videoLayer()->bounds().size() * scale);
    maskCenter_ = QRectF(QPointF(0, 0), bounds().size()).center();
    videoLayer()->setBounds(maskBounds_);
  }
  videoLayer()->setPosition(maskCenter_);
}

// Each axis moves only if the video would still span the cell, so a drag can go on along one edge.
// With a cell 100 wide and a video from -20 to 130, a move by 15 is taken, while 25 would leave 95
// covered and is ignored.
void SBVocalyneClipVideoPlayerView::moveLayerByOffset(const QSizeF& offset) {
  const QRectF cell = cellBounds();
  const QRectF video = videoLayer()->frame();
  QPointF position = videoLayer()->position();
  if (std::floor(video.translated(offset.width(), 0).intersected(cell).width()) == std::floor(cell.width()))
    position.rx() += offset.width();
  if (std::floor(video.translated(0, offset.height()).intersected(cell).height()) == std::floor(cell.height()))
    position.ry() += offset.height();
  videoLayer()->setPosition(position);
  maskCenter_ = position;
  refreshAccessibilityValue();
}
