#pragma once

#include "studio/preview/SBPlayerView.h"

#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <memory>

class SBClipAsset;

// Places a guide video in its grid cell: the player layer (the video) inside
// the content layer (the cell) is zoomed, moved, turned in whole degrees and
// mirrored, and always keeps the cell covered. A dimming mask shows the video
// outside the cell's shape at a quarter of its opacity. Main thread.
class SBVocalyneClipVideoPlayerView : public SBPlayerView {
 public:
  explicit SBVocalyneClipVideoPlayerView(const QRectF& frame = {});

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

  // Fits the video (of `videoSize`) to fill the clip's cell, centred and upright, and masks the cell.
  void setupVideoLayerWithClipAsset(const std::shared_ptr<SBClipAsset>& clip, const QSizeF& videoSize);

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

  // Whole degrees from 0 to 359, in radians: the stored form of a rotation.
  static double normalizedRotation(double radians);
  // The trim-thumbnail cache key of a time: the clip id and the nearest whole second.
  static QString thumbnailKey(const QString& clipID, double seconds);

 private:
  QRectF cellBounds() const;
  void refreshAccessibilityValue();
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
};
