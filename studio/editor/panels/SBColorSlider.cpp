/*
 * Provides the track, thumb, colour state and touch handling for a colour slider. A move asks
 * updateColorForPoint to change the state, then paints the thumb and sends ValueChanged; a release
 * sends TouchUpInside. How a point maps to a colour is left to subclasses, which must update the
 * components before returning true, because the thumb is filled from them straight afterwards.
 */
#include "studio/editor/panels/SBColorSlider.h"

#include "platform/ui/views/GradientLayer.h"
#include "platform/ui/views/ImageView.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"

#include <QDeadlineTimer>

using namespace platform::ui;

namespace {
// Seconds since the system started, as touch events are stamped.
double colorSliderUptime() { return double(QDeadlineTimer::current().deadlineNSecs()) / 1e9; }
}  // namespace

SBColorSlider::SBColorSlider(const QRectF& frame)
    : Control(frame),
      checkerLayer_(std::make_shared<Layer>()),
      brightnessLayer_(std::make_shared<GradientLayer>()),
      colorPicker_(std::make_shared<ImageView>(sbBundleImage(QStringLiteral("ColorWheelSlider")))) {
  setBackgroundColor(Qt::transparent);
  const QRectF area = bounds();
  // Inset 10 points at the sides and 4 above and below: a 180 by 30 slider gets a 160 by 22 track.
  // Only its size is used, as both layers are centred on the view.
  const QRectF track(10, 4, area.width() - 20, area.height() - 8);
  checkerLayer_->setContents(sbBundleImage(QStringLiteral("Transparent")));
  brightnessLayer_->setBorderColor(Qt::gray);
  brightnessLayer_->setBorderWidth(1);
  brightnessLayer_->setStartPoint(QPointF(0, 0.5));
  brightnessLayer_->setEndPoint(QPointF(1, 0.5));
  for (Layer* trackLayer : {static_cast<Layer*>(checkerLayer_.get()), static_cast<Layer*>(brightnessLayer_.get())}) {
    trackLayer->setBounds(QRectF(QPointF(), track.size()));
    trackLayer->setPosition(area.center());
  }
  // The pattern goes in first so that it shows through wherever the gradient is translucent.
  layer().addSublayer(checkerLayer_);
  layer().addSublayer(brightnessLayer_);
  colorPicker_->setFrame(QRectF(QPointF(), thumbSize));
  colorPicker_->layer().setCornerRadius(4);
  // The thumb starts at the end colour's side, at x = 170 for width 180.
  colorPicker_->setCenter(QPointF(area.width() - 10, area.height() / 2));
  colorPicker_->setUserInteractionEnabled(false);
  addSubview(colorPicker_);
}

SBColorSlider::~SBColorSlider() = default;

void SBColorSlider::updateGradient() { brightnessLayer_->setColors({beginColor_, endColor_}); }

void SBColorSlider::setBeginColor(const QColor& colour) {
  if (colour == beginColor_) return;
  beginColor_ = colour;
  updateGradient();
}

void SBColorSlider::setEndColor(const QColor& colour) {
  if (colour == endColor_) return;
  endColor_ = colour;
  updateGradient();
}

QColor SBColorSlider::currentColor() const { return QColor::fromRgbF(redValue_, greenValue_, blueValue_, alphaValue_); }

void SBColorSlider::setCurrentColor(const QColor& colour) {
  if (!colour.isValid()) return;
  const QColor rgb = colour.toRgb();
  setComponents(rgb.redF(), rgb.greenF(), rgb.blueF());
  alphaValue_ = rgb.alphaF();
  // HSV is derived from components cut to whole steps of 255, so 0.5 enters as 127, while the
  // stored RGB keeps full precision. Neither the thumb's position nor its fill changes here.
  RGBToHSV(int(redValue_ * 255), int(greenValue_ * 255), int(blueValue_ * 255), hueValue_, saturationValue_,
           brightnessValue_);
}

// Accepts any point without changing the colour; subclasses override it.
bool SBColorSlider::updateColorForPoint(const QPointF&) { return true; }

void SBColorSlider::fillThumb(const QColor& colour) { colorPicker_->setBackgroundColor(colour); }

// Only notes the time. A tap without a move therefore keeps the colour, though its release is
// still sent.
void SBColorSlider::touchesBegan(const Touch&) { lastTimeStamp_ = colorSliderUptime(); }

void SBColorSlider::touchesMoved(const Touch& touch) {
  isDragging_ = true;
  lastTimeStamp_ = colorSliderUptime();
  // False means there is no new colour, so listeners are not called again while the finger stays
  // beyond an end.
  if (!updateColorForPoint(touch.locationIn(*this))) return;
  fillThumb(currentColor());
  sendActions(ValueChanged);
}

// A quick release after a drag picks where the finger lifted; a slow one keeps what
// the last move picked.
void SBColorSlider::touchesEnded(const Touch& touch) {
  // Measured from the latest move, and read before the drag flag is cleared below.
  const bool quickRelease = colorSliderUptime() - lastTimeStamp_ < releasePickWindowSeconds && isDragging_;
  isDragging_ = false;
  if (quickRelease) {
    if (!updateColorForPoint(touch.locationIn(*this))) return;
  }
  fillThumb(currentColor());
  sendActions(TouchUpInside);
}

void SBColorSlider::touchesCancelled(const Touch&) {
  isDragging_ = false;
  // Keeps the last colour picked but still sends the release, so listeners see the drag end.
  sendActions(TouchUpInside);
}
