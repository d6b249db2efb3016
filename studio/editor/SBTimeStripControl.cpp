/*
 * Builds the nested views of a trim strip and converts between its scroll offset and seconds.
 * layoutSubviews sizes the views, then reloadStrip uses those widths to set insets of about half
 * the control's width. With the left inset in place, offset plus inset is the content x under the
 * centre line, and both timeUnderCentreLine and scrollToCentre rest on that. The drag callbacks
 * keep the flag that sendOwnActions consults, by default, before it passes an event on.
 */
#include "studio/editor/SBTimeStripControl.h"

#include "platform/ui/views/ShapeLayer.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBAppColorExtensions.h"

#include <algorithm>

using namespace platform::ui;

SBTimeStripControl::SBTimeStripControl(const QRectF& frame, double stripHeight)
    : Control(frame),
      stripHeight_(stripHeight),
      trimContainerView_(std::make_shared<View>()),
      backingMaskView_(std::make_shared<View>()),
      videoFrameCollectionView_(std::make_shared<CollectionView>()),
      maskingLayer_(std::make_shared<ShapeLayer>()) {
  for (View* view : {static_cast<View*>(this), trimContainerView_.get(), backingMaskView_.get()}) {
    view->setBackgroundColor(sbAppDarkControlBackgroundColor());
  }
  CollectionView& strip = *videoFrameCollectionView_;
  strip.layout().scrollDirection = CollectionViewFlowLayout::Direction::Horizontal;
  strip.layout().minimumLineSpacing = 0;
  strip.layout().minimumInteritemSpacing = 0;
  strip.setAllowsSelection(false);
  strip.setBackgroundColor(Qt::black);
  strip.setDataSource(this);
  strip.setDelegate(this);
  // In a mask the alpha counts, not the colour: 128 of 255 shows what lies outside the path at
  // about half strength, while the opaque fill shows the kept part fully.
  maskingLayer_->setBackgroundColor(QColor(0, 0, 0, 128));
  maskingLayer_->setFillColor(Qt::black);
  maskingLayer_->setStrokeColor(Qt::black);
  backingMaskView_->layer().setMask(maskingLayer_);
  backingMaskView_->addSubview(videoFrameCollectionView_);
  trimContainerView_->addSubview(backingMaskView_);
  addSubview(trimContainerView_);
}

// The strip is shared and may outlive this control, while it was given plain `this` as data source
// and delegate; clearing both stops it from calling a destroyed object.
SBTimeStripControl::~SBTimeStripControl() {
  videoFrameCollectionView_->setDelegate(nullptr);
  videoFrameCollectionView_->setDataSource(nullptr);
}

double SBTimeStripControl::timeTolerance() const { return videoFrameCollectionView_->bounds().width() / maxVideoTime_; }

void SBTimeStripControl::reloadVisibleTimeCells() {
  videoFrameCollectionView_->reloadItems(videoFrameCollectionView_->indexPathsForVisibleItems());
  videoFrameCollectionView_->layoutIfNeeded();
}

void SBTimeStripControl::layoutSubviews() {
  Control::layoutSubviews();
  const QRectF container = trimContainerFrame();
  trimContainerView_->setFrame(container);
  // Centres the strip vertically in the container: 70 points high with a strip of 50 gives a top
  // of 10.
  const QRectF backing(0, (container.height() - stripHeight_) / 2, container.width(), stripHeight_);
  backingMaskView_->setFrame(backing);
  videoFrameCollectionView_->setFrame(QRectF(QPointF(), backing.size()));
  maskingLayer_->setBounds(QRectF(0, 0, bounds().width(), stripHeight_));
  maskingLayer_->setPosition(QPointF(bounds().width() / 2, stripHeight_ / 2));
}

void SBTimeStripControl::sendOwnActions(ControlEvent event) {
  if (isUserMovingStrip()) sendActions(event);
}

void SBTimeStripControl::scrollViewWillBeginDragging(ScrollView&) {
  // Set before sending, since sendOwnActions would otherwise drop the TouchDown.
  scrolling_ = true;
  sendOwnActions(TouchDown);
}

void SBTimeStripControl::scrollViewDidEndDragging(ScrollView&, bool willDecelerate) {
  if (willDecelerate) return;
  // Sent while the flag is still set; clearing it first would swallow the event.
  sendOwnActions(TouchUpInside);
  scrolling_ = false;
}

SBTimeStripGeometry SBTimeStripControl::geometryFor(double totalTime) const {
  return {bounds().width(), videoFrameCollectionView_->frame().width(), totalTime, maxVideoTime_};
}

double SBTimeStripControl::stripXIn(double contentX, const View& view) const {
  return videoFrameCollectionView_->convertPoint(QPointF(contentX, 0), &view).x();
}

double SBTimeStripControl::timeUnderCentreLine() const {
  const CollectionView& strip = *videoFrameCollectionView_;
  // With a left inset of 150, an offset of -150 is content x 0, so time 0. The geometry clamps the
  // result to the media's length.
  return geometry().timeForContentX(strip.contentOffset().x() + strip.contentInset().left());
}

void SBTimeStripControl::scrollToCentre(double seconds) {
  CollectionView& strip = *videoFrameCollectionView_;
  const double x = geometry().contentXForTime(seconds) - strip.contentInset().left();
  strip.setContentOffset(QPointF(x, strip.contentOffset().y()));
}

double SBTimeStripControl::reloadStrip() {
  // The geometry and the insets below depend on widths that layoutSubviews sets, so pending layout
  // must run first.
  layoutIfNeeded();
  CollectionView& strip = *videoFrameCollectionView_;
  strip.reloadData();
  const double maskingWidth = geometry().maskingWidth();
  const double half = bounds().width() / 2;
  const QMarginsF inset = strip.contentInset();
  // The right inset leaves out the masked part, so the media's end, not the last cell's, stops at
  // the centre. For 7.5 s on a strip and control 300 wide: 50 points a second, 8 cells or 400
  // points, 375 of them media, so the masking width is 25 and the insets are 150 and 125.
  strip.setContentInset(QMarginsF(half, inset.top(), half - maskingWidth, inset.bottom()));
  return maskingWidth;
}

QSizeF SBTimeStripControl::thumbnailPixelSize(double rowHeight) const {
  const Window* shownIn = window();
  // Outside a window there is no display scale to read, so 1 is used; smaller scales are raised to
  // 1.
  const double scale = std::max(1.0, shownIn ? shownIn->traitCollection().displayScale : 1.0);
  return QSizeF(getCellSize() * scale, rowHeight * scale);
}
