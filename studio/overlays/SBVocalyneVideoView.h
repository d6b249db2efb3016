#pragma once

#include "platform/ui/views/View.h"

#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <vector>

class SBRecordedVideoView;
class SBWatermark;

// The on-screen view of the working project's composite grid video: one cell view
// per grid cell over the filtered poster, and the watermark layer above them. It
// keeps no copy of the project: every call reads the working project as it is then,
// and answers as for an empty project when there is none. Main thread only.
class SBVocalyneVideoView : public platform::ui::View {
 public:
  // The space between cells, in points.
  static constexpr double gridBorder = 10;
  // How far the watermark's editing frame reaches beyond it, in points.
  static constexpr double editingFrameMargin = 16;

  explicit SBVocalyneVideoView(const QRectF& frame = {});

  // Builds the cells from the project's grid description and creates the watermark.
  // Called once: a second call adds a second set.
  void setupFrameWithDictionary(const QVariantMap& grid);
  // The filter type is not read: the project's stored filter decides the poster.
  void updateBackgroundImageForFilter(qint32 filterType);
  // Stores the "r:g:b:a" colour string on the project and redraws the poster.
  void updateBackgroundColor(const QString& colour);

  // The project's dimension, in points; empty without a project.
  static QSizeF videoStoredSize();
  QSizeF videoSize() const { return videoStoredSize(); }
  QString videoBackgroundColor() const;
  QString frameIdentifier() const;
  // The direct subviews that are exactly cells, in cell order.
  std::vector<std::shared_ptr<SBRecordedVideoView>> spotGrids() const;

  bool hasAtLeastOneClipRecorded() const;
  int currentNumberOfClipsRecorded() const;
  int currentNumberOfClipsEmpty() const;
  int currentNumberOfSpots() const;
  // YES once per project: at the first call after every cell of a project with clips
  // holds a take. The answer is remembered with the project.
  bool hasAllGridsFilled();

  // Watermark editing. Null until set-up.
  const std::shared_ptr<SBWatermark>& watermarkView() const { return watermarkView_; }
  bool watermarkMode() const { return watermarkMode_; }
  void setWatermarkMode(bool mode) { watermarkMode_ = mode; }
  // Puts the resize and rotate frame around the watermark, on top of this view in
  // its superview.
  void setWatermarkEditMode();
  void removeAllEditingViews();

  void touchesBegan(const platform::ui::Touch& touch) override;
  void touchesMoved(const platform::ui::Touch& touch) override;
  void touchesEnded(const platform::ui::Touch& touch) override;
  void touchesCancelled(const platform::ui::Touch& touch) override;

 private:
  // The touch's location in this view when it lies inside the watermark; none otherwise.
  std::optional<QPointF> touchOnWatermark(const platform::ui::Touch& touch) const;
  void showPoster();

  bool watermarkMode_ = false;
  std::shared_ptr<SBWatermark> watermarkView_;
};
