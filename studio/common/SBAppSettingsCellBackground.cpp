/*
 * Draws the hairlines of a settings row as two shape layers that exist for the whole life of the
 * view. The setters defined here change a flag or a layer's hidden state and then request layout;
 * layoutSubviews works out the geometry from the current bounds, so the lines follow a row that
 * changes size.
 */
#include "studio/common/SBAppSettingsCellBackground.h"

#include <QPainterPath>

using platform::ui::ShapeLayer;

namespace {
const QColor lineColour(213, 213, 213);
constexpr double inset = 6;

std::shared_ptr<ShapeLayer> makeLine(double width) {
  auto line = std::make_shared<ShapeLayer>();
  line->setLineWidth(0.5);
  line->setStrokeColor(lineColour);
  line->setFillColor(lineColour);
  line->setBounds({0, 0, width, 1});
  return line;
}

// Gives the line layer its width and position and a path straight across it.
void placeLine(ShapeLayer& line, double width, const QPointF& position) {
  line.setBounds({0, 0, width, 1});
  line.setPosition(position);
  QPainterPath path;
  path.moveTo(0, 0);
  path.lineTo(width, 0);
  line.setPath(path);
}
}  // namespace

SBAppSettingsCellBackground::SBAppSettingsCellBackground(const QRectF& frame)
    : View(frame), bottomLineLayer_(makeLine(frame.width())), topLineLayer_(makeLine(frame.width())) {
  setClipsToBounds(true);
  setUserInteractionEnabled(false);
  layer().addSublayer(topLineLayer_);
  layer().addSublayer(bottomLineLayer_);
  // These positions are provisional: the lines have no path until layoutSubviews places them.
  topLineLayer_->setPosition({frame.width() / 2, 0});
  topLineLayer_->setHidden(true);
  bottomLineLayer_->setPosition({frame.width() / 2, frame.height()});
}

void SBAppSettingsCellBackground::setShowTopLayer(bool show) {
  topLineLayer_->setHidden(!show);
  setNeedsLayout();
}

void SBAppSettingsCellBackground::setShowBottomLayer(bool show) {
  bottomLineLayer_->setHidden(!show);
  setNeedsLayout();
}

void SBAppSettingsCellBackground::setExtendBottomLayer(bool extend) {
  extendBottomLayer_ = extend;
  setNeedsLayout();
}

void SBAppSettingsCellBackground::layoutSubviews() {
  const double width = bounds().width();
  if (showTopLayer()) placeLine(*topLineLayer_, width - 2 * inset, {width / 2, 1});
  // A hidden line keeps its old geometry, which is harmless because showing it again requests a
  // new layout.
  if (!showBottomLayer()) return;
  if (extendBottomLayerRight_) {
    placeLine(*bottomLineLayer_, width - inset, {width / 2 + inset, bounds().height()});
  } else {
    // The position is the middle of the line. In a row 320 wide the line is 308 wide around 160
    // and runs from 6 to 314; extended, it covers all 320.
    placeLine(*bottomLineLayer_, extendBottomLayer_ ? width : width - 2 * inset, {width / 2, bounds().height()});
  }
}
