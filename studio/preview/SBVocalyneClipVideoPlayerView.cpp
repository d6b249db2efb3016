#include "studio/preview/SBVocalyneClipVideoPlayerView.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/views/ShapeLayer.h"
#include "studio/project/SBClipAsset.h"

#include <cmath>
#include <numbers>

using platform::foundation::Localization::localizedString;

namespace {

constexpr double pi = std::numbers::pi;

QSizeF aspectFill(const QSizeF& size, const QSizeF& target) {
  return size.isEmpty() ? target : size.scaled(target, Qt::KeepAspectRatioByExpanding);
}

bool covers(const QRectF& outer, const QRectF& inner) {
  constexpr double slack = 1e-6;
  return outer.adjusted(-slack, -slack, slack, slack).contains(inner);
}

}  // namespace

SBVocalyneClipVideoPlayerView::SBVocalyneClipVideoPlayerView(const QRectF& frame) : SBPlayerView(frame) {}

QRectF SBVocalyneClipVideoPlayerView::cellBounds() const { return videoContentLayer()->bounds(); }

double SBVocalyneClipVideoPlayerView::normalizedRotation(double radians) {
  double degrees = radians * 180 / pi;
  if (degrees < 0) degrees += 360;
  if (std::abs(degrees) >= 360) degrees -= 360 * std::floor(degrees / 360);
  double whole = std::trunc(std::round(degrees * 2) / 2);
  if (whole == 360) whole = 0;
  return whole * pi / 180;
}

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

void SBVocalyneClipVideoPlayerView::setupVideoLayerWithClipAsset(const std::shared_ptr<SBClipAsset>& clip,
                                                                 const QSizeF& videoSize) {
  setBackgroundColor(Qt::white);
  canEdit_ = true;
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
  setFlipHorizontal(false);
  setFlipVertical(false);
  showMaskingView();
}

void SBVocalyneClipVideoPlayerView::showMaskingView() {
  const auto content = videoContentLayer();
  content->setMasksToBounds(false);
  if (content->mask()) return;
  const QRectF cell = content->bounds();
  auto mask = std::make_shared<platform::ui::ShapeLayer>();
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

void SBVocalyneClipVideoPlayerView::hideMaskingView() {
  videoContentLayer()->setMasksToBounds(true);
  videoContentLayer()->setMask(nullptr);
}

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

bool SBVocalyneClipVideoPlayerView::checkMaskChange() const {
  const QRectF video = videoLayer()->frame();
  const QRectF cell = cellBounds();
  return video.height() / cell.height() < video.width() / cell.width();
}

bool SBVocalyneClipVideoPlayerView::isScaleToFill() const { return covers(videoLayer()->frame(), cellBounds()); }

QPointF SBVocalyneClipVideoPlayerView::coveringPosition(const QRectF& video, bool centreSmallAxes) const {
  const QRectF cell = cellBounds();
  QPointF position = videoLayer()->position();
  const auto axis = [&](double videoStart, double videoLength, double cellLength, double centre, double& coordinate) {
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

void SBVocalyneClipVideoPlayerView::zoomValueChange(double ratio) {
  const QRectF cell = cellBounds();
  const QRectF video = videoLayer()->frame();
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
  maskBounds_ = QRectF(0, 0, unrotated.width() * width / video.width(), unrotated.height() * height / video.height());
  videoLayer()->setBounds(maskBounds_);
  const QRectF zoomed = videoLayer()->frame();
  if (!covers(zoomed, cell)) videoLayer()->setPosition(coveringPosition(zoomed, true));
  maskCenter_ = videoLayer()->position();
}

double SBVocalyneClipVideoPlayerView::ratioValue() const {
  const QRectF video = videoLayer()->frame();
  const QRectF cell = cellBounds();
  return std::min(video.width() / cell.width(), video.height() / cell.height());
}

double SBVocalyneClipVideoPlayerView::getMininumRatioValue() const {
  const QRectF cell = cellBounds();
  QTransform turn;
  turn.rotateRadians(maskRotation_);
  const QRectF box = turn.mapRect(QRectF(QPointF(0, 0), originalImageSize_));
  const QSizeF fill = aspectFill(box.size(), bounds().size());
  const bool taller = box.height() / cell.height() > box.width() / cell.width();
  return taller ? fill.width() / cell.width() : fill.height() / cell.height();
}

void SBVocalyneClipVideoPlayerView::rotateMaskingLayerByAngle(double radians) {
  const double angle = flipHorizontal_ != flipVertical_ ? 2 * pi - radians : radians;
  QTransform turned = videoLayer()->transform();
  turned.rotateRadians(angle);
  videoLayer()->setTransform(turned);
  maskRotation_ = normalizedRotation(maskRotation_ + angle);
  computeNewMaskForBoundsChange();
}

void SBVocalyneClipVideoPlayerView::computeNewMaskForBoundsChange() {
  const QRectF cell = cellBounds();
  const QRectF video = videoLayer()->frame();
  if (video.isEmpty()) return;
  const QSizeF fill = aspectFill(video.size(), bounds().size());
  const bool taller = video.height() / cell.height() >= video.width() / cell.width();
  const double scale = taller ? fill.width() / video.width() : fill.height() / video.height();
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
