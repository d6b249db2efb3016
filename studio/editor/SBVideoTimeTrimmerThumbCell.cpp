/*
 * Stacks two picture rows in one cell, each with its own masking view, so that either row can end
 * partway through the cell. Pictures come in through separate setters and may arrive after the
 * cell is set up. The stored cell size reaches the masks through the two check methods, which
 * layoutSubviews also calls.
 */
#include "studio/editor/SBVideoTimeTrimmerThumbCell.h"

#include "platform/ui/views/ImageView.h"
#include "studio/editor/SBThumbnailMaskingView.h"

using namespace platform::ui;

namespace {
std::shared_ptr<ImageView> rowImageView() {
  auto view = std::make_shared<ImageView>();
  view->setBackgroundColor(Qt::black);
  view->setContentMode(ContentMode::ScaleAspectFill);
  // Aspect fill can draw beyond the frame; without clipping, one row's picture could spill into
  // the other.
  view->setClipsToBounds(true);
  return view;
}
}  // namespace

SBVideoTimeTrimmerThumbCell::SBVideoTimeTrimmerThumbCell(const QString& identifier)
    : CollectionViewCell(identifier),
      thumbTopImageView_(rowImageView()),
      thumbBottomImageView_(rowImageView()),
      maskingTopView_(std::make_shared<SBThumbnailMaskingView>(QRectF(0, 0, 40, 40))),
      maskingBottomView_(std::make_shared<SBThumbnailMaskingView>(QRectF(0, 0, 40, 40))) {
  setIsAccessibilityElement(false);
  contentView().setBackgroundColor(Qt::black);
  contentView().addSubview(thumbTopImageView_);
  contentView().addSubview(thumbBottomImageView_);
  // Added after the pictures so that the masks lie on top of them.
  contentView().addSubview(maskingTopView_);
  contentView().addSubview(maskingBottomView_);
}

double SBVideoTimeTrimmerThumbCell::maskingTopWidth() const { return maskingTopView_->maskingWidth(); }
double SBVideoTimeTrimmerThumbCell::maskingBottomWidth() const { return maskingBottomView_->maskingWidth(); }

void SBVideoTimeTrimmerThumbCell::setMaskingTopLayerWithWidth(double width) { maskingTopView_->setMaskingWidth(width); }

void SBVideoTimeTrimmerThumbCell::setMaskingBottomLayerWithWidth(double width) {
  maskingBottomView_->setMaskingWidth(width);
}

// Uses the stored cell size and not the view's bounds, so setCellSize has to come first.
void SBVideoTimeTrimmerThumbCell::checkMaskingTopWidthUpdate() { maskingTopView_->placeInCell(cellSize_, topRowY); }

void SBVideoTimeTrimmerThumbCell::checkMaskingBottomWidthUpdate() {
  maskingBottomView_->placeInCell(cellSize_, bottomRowY);
}

void SBVideoTimeTrimmerThumbCell::setThumbTopImage(const platform::image::Image& image) {
  thumbTopImageView_->setImage(image.uprightBitmap());
}

void SBVideoTimeTrimmerThumbCell::setThumbBottomImage(const platform::image::Image& image) {
  thumbBottomImageView_->setImage(image.uprightBitmap());
}

// Clears only the pictures; the second, the cell size and the masking widths stay until the cell's
// owner sets them again.
void SBVideoTimeTrimmerThumbCell::prepareForReuse() {
  thumbTopImageView_->setImage({});
  thumbBottomImageView_->setImage({});
}

void SBVideoTimeTrimmerThumbCell::layoutSubviews() {
  CollectionViewCell::layoutSubviews();
  const double width = contentView().bounds().width();
  // The rows follow the cell's width but keep a fixed height and position.
  thumbTopImageView_->setFrame(QRectF(0, topRowY, width, rowHeight));
  thumbBottomImageView_->setFrame(QRectF(0, bottomRowY, width, rowHeight));
  checkMaskingTopWidthUpdate();
  checkMaskingBottomWidthUpdate();
}
