#pragma once

#include "platform/ui/lists/CollectionViewCell.h"
#include "studio/preview/SBThumbnailCell.h"

#include <QSizeF>

#include <memory>

namespace platform::ui {
class ImageView;
}
class SBThumbnailMaskingView;

// One second of the project trimmer: the project's picture on the top row and,
// while the new take lasts, the take in its grid on the bottom row; the parts
// past the end of the project or of the take are covered in black. Main thread.
class SBVideoTimeTrimmerThumbCell : public platform::ui::CollectionViewCell, public SBThumbnailCell {
 public:
  static inline const QString reuseIdentifier = QStringLiteral("SBVideoTimeTrimmerThumbCellID");
  // Where the two rows lie in the cell, in points.
  static constexpr double rowHeight = 40;
  static constexpr double topRowY = 4;
  static constexpr double bottomRowY = 50;

  explicit SBVideoTimeTrimmerThumbCell(const QString& identifier = reuseIdentifier);

  platform::ui::ImageView& thumbTopImageView() const { return *thumbTopImageView_; }
  platform::ui::ImageView& thumbBottomImageView() const { return *thumbBottomImageView_; }
  // The whole second the cell shows; a thumbnail arriving for another second is dropped.
  unsigned currentTime() const override { return currentTime_; }
  void setCurrentTime(unsigned second) { currentTime_ = second; }
  QSizeF cellSize() const { return cellSize_; }
  void setCellSize(const QSizeF& size) { cellSize_ = size; }
  double maskingTopWidth() const;
  double maskingBottomWidth() const;
  void setMaskingTopLayerWithWidth(double width);
  void setMaskingBottomLayerWithWidth(double width);
  void checkMaskingTopWidthUpdate();
  void checkMaskingBottomWidthUpdate();

  void setThumbTopImage(const platform::image::Image& image) override;
  void setThumbBottomImage(const platform::image::Image& image) override;
  void prepareForReuse() override;
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::ImageView> thumbTopImageView_;
  std::shared_ptr<platform::ui::ImageView> thumbBottomImageView_;
  std::shared_ptr<SBThumbnailMaskingView> maskingTopView_;
  std::shared_ptr<SBThumbnailMaskingView> maskingBottomView_;
  unsigned currentTime_ = 0;
  QSizeF cellSize_{40, 94};
};
