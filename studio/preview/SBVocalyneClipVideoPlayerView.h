#pragma once

#include "studio/common/SBCacheTable.h"
#include "studio/preview/SBPlayerView.h"
#include "studio/preview/SBVideoTimeControlDelegate.h"

#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace platform::foundation {
class DispatchQueue;
}
namespace platform::media {
class Asset;
class ImageGenerator;
}  // namespace platform::media
namespace platform::ui {
class RotationGestureRecognizer;
}
class SBClipAsset;
class SBThumbnailCell;
class SBVocalyneClipVideoPlayerView;

// Told when the user starts and ends dragging the video; both optional.
class SBVocalyneClipVideoPlayerViewEditingDelegate {
 public:
  virtual ~SBVocalyneClipVideoPlayerViewEditingDelegate() = default;
  virtual void sbClipVideoViewDidFinishStartCenterReposition(SBVocalyneClipVideoPlayerView&) {}
  virtual void sbClipVideoViewDidFinishCenterReposition(SBVocalyneClipVideoPlayerView&) {}
};

// Places a guide video in its grid cell: the player layer (the video) inside
// the content layer (the cell) is zoomed, moved, turned in whole degrees and
// mirrored, and always keeps the cell covered. A dimming mask shows the video
// outside the cell's shape at a quarter of its opacity. One finger drags the
// video, two fingers turn it. Also serves the trim strip's thumbnails of the
// same video, cached on disk. Main thread, apart from the thumbnail queue.
class SBVocalyneClipVideoPlayerView : public SBPlayerView, public SBVideoTimeControlDelegate {
 public:
  // Seconds of a monotonic clock; the system's uptime unless a test sets another.
  using Clock = std::function<double()>;
  static inline const QString thumbnailCacheName = QStringLiteral("thumbnailClipTrimCache");
  static inline const QString thumbnailQueueLabel = QStringLiteral("com.sonbrix.videothumbnailcliptrimqueue");
  // How far a finger moves before it drags the video, in points.
  static constexpr double dragSlop = 10;
  // Touch events further apart than this (seconds) are taken as a stall and skipped.
  static constexpr double eventGapLimit = 0.5;

  explicit SBVocalyneClipVideoPlayerView(const QRectF& frame = {});
  ~SBVocalyneClipVideoPlayerView() override;

  void setClock(Clock clock) { clock_ = std::move(clock); }
  void setEditingDelegate(std::weak_ptr<SBVocalyneClipVideoPlayerViewEditingDelegate> delegate) {
    editingDelegate_ = std::move(delegate);
  }
  bool isDragging() const { return dragging_; }

  bool canEdit() const { return canEdit_; }
  void setCanEdit(bool canEdit) { canEdit_ = canEdit; }
  bool flipHorizontal() const { return flipHorizontal_; }
  bool flipVertical() const { return flipVertical_; }
  QRectF maskBounds() const { return maskBounds_; }
  QPointF maskCenter() const { return maskCenter_; }
  double maskRotation() const { return maskRotation_; }
  QSizeF originalImageSize() const { return originalImageSize_; }
  void setOriginalImageSize(const QSizeF& size) { originalImageSize_ = size; }
  QString selectedClipID() const { return selectedClipID_; }
  void setSelectedClipID(const QString& id) { selectedClipID_ = id; }
  std::shared_ptr<SBClipAsset> currentClipAsset() const { return currentClipAsset_.lock(); }

  // Fits the video (of displayed size `videoSize`) to fill the clip's cell,
  // centred and upright, masks the cell, and makes thumbnails from `asset` (null: none).
  void setupVideoLayerWithClipAsset(const std::shared_ptr<SBClipAsset>& clip,
                                    std::shared_ptr<const platform::media::Asset> asset, const QSizeF& videoSize);

  void zoomValueChange(double ratio);
  double ratioValue() const;
  double getMininumRatioValue() const;
  void rotateMaskingLayerByAngle(double radians);
  void moveLayerByOffset(const QSizeF& offset);
  void showMaskingView();
  void hideMaskingView();
  void setFlipHorizontal(bool flip);
  void setFlipVertical(bool flip);
  void updateDisplayMaskWithBounds(const QRectF& bounds, const QPointF& center);
  bool isScaleToFill() const;
  bool checkMaskChange() const;
  void computeNewMaskForBoundsChange();
  // The view itself when editing is allowed and the video contains `point` (superview coordinates); else null.
  SBVocalyneClipVideoPlayerView* checkMaskingLayerTouchedForPoint(const QPointF& point);
  // Turns the video by the gesture's rotation in whole degrees; false when the event is not taken.
  bool handleRotationGesture(const platform::ui::RotationGestureRecognizer& gesture);

  void touchesBegan(const platform::ui::Touch& touch) override;
  void touchesMoved(const platform::ui::Touch& touch) override;
  void touchesEnded(const platform::ui::Touch& touch) override;
  void touchesCancelled(const platform::ui::Touch& touch) override;
  void resetTracking();

  // Shows in `cell` the video's picture at the whole second nearest to
  // `seconds`: from the cache, else decoded on the thumbnail queue, cached, and
  // shown when the cell still shows that second. `size` is not used.
  void sbVideoTrimSelectionControlDidRequestImageWithSize(const QSizeF& size,
                                                          const std::shared_ptr<SBThumbnailCell>& cell,
                                                          double seconds) override;

  // Whole degrees from 0 to 359, in radians: the stored form of a rotation.
  static double normalizedRotation(double radians);
  // The trim-thumbnail cache key of a time: the clip id and the nearest whole second.
  static QString thumbnailKey(const QString& clipID, double seconds);

 private:
  QRectF cellBounds() const;
  void refreshAccessibilityValue();
  double now() const { return clock_(); }
  // `point` of the superview in the content layer's coordinates.
  QPointF contentPoint(const QPointF& point) const;
  void turnBy(double radians);
  // Moves the video towards the uncovered side of the cell, per axis, or centres it on an axis it cannot cover.
  QPointF coveringPosition(const QRectF& videoFrame, bool centreSmallAxes) const;

  bool canEdit_ = false;
  bool flipHorizontal_ = false;
  bool flipVertical_ = false;
  QRectF maskBounds_;
  QPointF maskCenter_;
  double maskRotation_ = 0;
  QSizeF originalImageSize_;
  QString selectedClipID_;
  std::weak_ptr<SBClipAsset> currentClipAsset_;
  std::weak_ptr<SBVocalyneClipVideoPlayerViewEditingDelegate> editingDelegate_;
  Clock clock_;
  bool dragging_ = false;
  std::optional<QPointF> touchLocation_;  // superview coordinates
  double lastTimeStamp_ = 0;
  double appliedGestureRotation_ = 0;  // radians
  std::shared_ptr<platform::ui::RotationGestureRecognizer> rotationGesture_;
  std::shared_ptr<platform::media::ImageGenerator> thumbnailGenerator_;  // used on the thumbnail queue only
  QSize thumbnailMaximumSize_;
  std::shared_ptr<SBCacheTable> thumbnailCache_;
  std::shared_ptr<platform::foundation::DispatchQueue> thumbnailQueue_;
};
