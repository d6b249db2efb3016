#include "studio/overlays/SBRecordedVideoView.h"

#include "platform/foundation/Localization.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/project/SBClipAsset.h"

namespace {
QString localized(const char* key) {
  return platform::foundation::Localization::localizedString(QString::fromUtf8(key));
}
}  // namespace

SBRecordedVideoView::SBRecordedVideoView(const QRectF& frame) : View(frame) {
  layer().setContentsGravity(platform::ui::ContentMode::ScaleAspectFit);
  setIsAccessibilityElement(true);
  setAccessibilityHint(localized("Double tap to edit"));
}

bool SBRecordedVideoView::isRecorded() const { return videoAsset_ && !videoAsset_->audioURL().isEmpty(); }

void SBRecordedVideoView::showEmpty() {
  layer().setContents(sbBundleImage(QStringLiteral("AddMediaHelp"), QStringLiteral("png")));
  setAccessibilityValue(localized("Empty Spot"));
}

void SBRecordedVideoView::updateThumbnailDisplay() {
  if (isRecorded()) {
    layer().setContents({});
    setAccessibilityValue(localized("Video Recorded"));
  } else {
    showEmpty();
  }
  setBackgroundColor(Qt::transparent);
}

void SBRecordedVideoView::showTakeUnderReview() { layer().setContents({}); }

void SBRecordedVideoView::updateThumbnailDisplayForSnapshot() {
  const QImage poster = videoAsset_ ? videoAsset_->posterImage().uprightBitmap() : QImage();
  if (poster.isNull()) {
    showEmpty();
    return;
  }
  layer().setContents(poster);
  setAccessibilityValue(localized("Video Recorded"));
}
