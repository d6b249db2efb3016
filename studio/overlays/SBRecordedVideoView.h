#pragma once

#include "platform/ui/views/View.h"
#include "studio/recording/SBCameraRecordCell.h"

#include <memory>

class SBClipAsset;

// One cell of the project's grid. A cell whose clip has an audio file is recorded
// and draws nothing, so the composite poster behind it shows through; an empty cell
// (no clip, or a clip without audio) shows the "add media" help picture, inside the
// cell's own shape.
class SBRecordedVideoView : public platform::ui::View, public SBCameraRecordCell {
 public:
  explicit SBRecordedVideoView(const QRectF& frame = {});

  // The cell's clip, held strongly; null for a cell without one.
  const std::shared_ptr<SBClipAsset>& videoAsset() const override { return videoAsset_; }
  void setVideoAsset(std::shared_ptr<SBClipAsset> clip);

  QRectF recordingFrame() const override { return frame(); }

  bool isRecorded() const;
  // Shows nothing when recorded, the help picture when empty, on a clear background.
  void updateThumbnailDisplay();
  // Shows the clip's own poster when it has one, else the help picture; leaves the
  // background alone.
  void updateThumbnailDisplayForSnapshot();
  // While a new take of this cell is reviewed: the cell draws nothing, so the take that
  // plays beneath it shows. `updateThumbnailDisplay` brings the cell's own look back.
  void showTakeUnderReview();
  // The help picture's layer; hidden while the cell shows anything else.
  platform::ui::Layer& addMediaLayer() const { return *addMediaLayer_; }
  // Keeps the help picture out of `area` (in the cell's own points), where the grid
  // draws something over the cell: the watermark in its corner.
  void keepAddMediaPictureClearOf(const QRectF& area);

 private:
  void showEmpty();
  void placeAddMediaPicture();

  std::shared_ptr<SBClipAsset> videoAsset_;
  std::shared_ptr<platform::ui::Layer> addMediaLayer_;
  QSizeF addMediaPlacedFor_;
  QRectF keptClear_;
};
