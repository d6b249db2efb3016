/*
 * Decides what a grid cell draws: nothing, the clip's poster, or the help picture on a sublayer of
 * its own. Each display method sets both the view's layer and that sublayer, so one look replaces
 * another in any order. The help picture's place is worked out when it is shown and kept until the
 * cell's size, clip or blocked area changes.
 */
#include "studio/overlays/SBRecordedVideoView.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/views/Layer.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/overlays/SBCellBadgePlacement.h"
#include "studio/project/SBClipAsset.h"

namespace {
QString localized(const char* key) {
  return platform::foundation::Localization::localizedString(QString::fromUtf8(key));
}
}  // namespace

SBRecordedVideoView::SBRecordedVideoView(const QRectF& frame)
    : View(frame), addMediaLayer_(std::make_shared<platform::ui::Layer>()) {
  layer().setContentsGravity(platform::ui::ContentMode::ScaleAspectFit);
  addMediaLayer_->setContentsGravity(platform::ui::ContentMode::ScaleAspectFit);
  addMediaLayer_->setContents(sbBundleImage(QStringLiteral("AddMediaHelp"), QStringLiteral("png")));
  addMediaLayer_->setHidden(true);
  layer().addSublayer(addMediaLayer_);
  setIsAccessibilityElement(true);
  setAccessibilityHint(localized("Double tap to edit"));
}

void SBRecordedVideoView::setVideoAsset(std::shared_ptr<SBClipAsset> clip) {
  videoAsset_ = std::move(clip);
  // A default QSizeF is invalid (-1 x -1) and equals no real cell size, so the next showing works
  // out the place again for the new clip's shape.
  addMediaPlacedFor_ = {};
}

bool SBRecordedVideoView::isRecorded() const { return videoAsset_ && !videoAsset_->audioURL().isEmpty(); }

void SBRecordedVideoView::showEmpty() {
  layer().setContents({});
  placeAddMediaPicture();
  addMediaLayer_->setHidden(false);
  setAccessibilityValue(localized("Empty Spot"));
}

// A shaped cell's bounding box reaches into its neighbours (the corners around a
// circle all reach into it), so the picture goes where the shape itself has room.
void SBRecordedVideoView::placeAddMediaPicture() {
  const QRectF cell = bounds();
  // The search for a square tests many candidates, so it is skipped while the size is unchanged.
  if (addMediaPlacedFor_ == cell.size()) return;
  addMediaPlacedFor_ = cell.size();
  QPainterPath shape;
  if (videoAsset_) {
    shape = videoAsset_->framePath();
  } else {
    shape.addRect(cell);
  }
  if (!keptClear_.isEmpty()) {
    QPainterPath clear;
    clear.addRect(keptClear_);
    // The blocked area is cut out of the shape itself, so the search treats it like ground outside
    // the cell.
    shape = shape.subtracted(clear);
  }
  addMediaLayer_->setFrame(largestSquareInside(shape, cell, std::min(cell.width(), cell.height())));
}

void SBRecordedVideoView::keepAddMediaPictureClearOf(const QRectF& area) {
  keptClear_ = area;
  addMediaPlacedFor_ = {};
  // A hidden picture needs no work now, because showEmpty places it before revealing it.
  if (!addMediaLayer_->isHidden()) placeAddMediaPicture();
}

void SBRecordedVideoView::updateThumbnailDisplay() {
  if (isRecorded()) {
    layer().setContents({});
    addMediaLayer_->setHidden(true);
    setAccessibilityValue(localized("Video Recorded"));
  } else {
    showEmpty();
  }
  setBackgroundColor(Qt::transparent);
}

void SBRecordedVideoView::showTakeUnderReview() {
  layer().setContents({});
  addMediaLayer_->setHidden(true);
}

void SBRecordedVideoView::updateThumbnailDisplayForSnapshot() {
  // Goes by the poster, not by the audio file: a recorded clip without a poster still shows the
  // help picture.
  const QImage poster = videoAsset_ ? videoAsset_->posterImage().uprightBitmap() : QImage();
  if (poster.isNull()) {
    showEmpty();
    return;
  }
  layer().setContents(poster);
  addMediaLayer_->setHidden(true);
  setAccessibilityValue(localized("Video Recorded"));
}
