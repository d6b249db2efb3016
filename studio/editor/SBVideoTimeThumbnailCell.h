#pragma once

#include "platform/ui/lists/CollectionViewCell.h"
#include "studio/preview/SBThumbnailCell.h"

#include <QSizeF>

#include <memory>

namespace platform::ui {
class ImageView;
}
class SBThumbnailMaskingView;

// One second of the clip-trim strip: the guide video's picture at that second,
// with the part past the end of the video covered in black. Main thread.
class SBVideoTimeThumbnailCell : public platform::ui::CollectionViewCell, public SBThumbnailCell {
 public:
  static inline const QString reuseIdentifier = QStringLiteral("QXVideoThumbnailCellIdentifier");

  explicit SBVideoTimeThumbnailCell(const QString& identifier = reuseIdentifier);

  platform::ui::ImageView& thumbnailImageView() const { return *thumbnailImageView_; }
  // The second the cell shows; a thumbnail arriving for another second is dropped.
  unsigned currentTime() const override { return currentTime_; }
  void setCurrentTime(unsigned second) { currentTime_ = second; }
  QSizeF cellSize() const { return cellSize_; }
  void setCellSize(const QSizeF& size) { cellSize_ = size; }
  double maskingWidth() const;
  void setMaskingLayerWithWidth(double width);
  void checkMaskingWidthUpdate();

  void setThumbTopImage(const platform::image::Image& image) override;
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::ImageView> thumbnailImageView_;
  std::shared_ptr<SBThumbnailMaskingView> maskingView_;
  unsigned currentTime_ = 0;
  QSizeF cellSize_{50, 50};
};
