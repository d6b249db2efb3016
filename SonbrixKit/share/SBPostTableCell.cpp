/*
 * Sets the look of the base cell's labels and picture once at construction, then corrects their
 * positions after each base layout, which has to run first because it supplies the starting
 * frames.
 */
#include "SonbrixKit/share/SBPostTableCell.h"

#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace {
constexpr double imageSide = 30;
}

SBPostTableCell::SBPostTableCell(const QString& reuseIdentifier) : SBBasePostTableViewCell(reuseIdentifier) {
  for (platform::ui::Label* label : {&textLabel(), &detailTextLabel()}) {
    label->setFont(mediumSonbrixShareFontWithSize(14));
    label->setTextColor(sonbrixShareGrayTextColor());
  }
  imageView().setContentMode(platform::ui::ContentMode::ScaleAspectFill);
  imageView().layer().setBorderColor(Qt::lightGray);
  imageView().layer().setBorderWidth(1);
}

void SBPostTableCell::layoutSubviews() {
  SBBasePostTableViewCell::layoutSubviews();
  auto& image = imageView();
  // Only x comes from the base layout. With 7 above and below, the 30-point picture fills a
  // 44-point row.
  image.setFrame({image.frame().x(), 7, imageSide, imageSide});
  image.layer().setCornerRadius(imageSide / 2);
  image.setClipsToBounds(true);
  // Both texts sit right of the picture: this cell stacks them rather than setting
  // the detail at the far edge.
  for (platform::ui::Label* label : {&textLabel(), &detailTextLabel()}) {
    // moveLeft keeps the width: a picture at x 15 ends at 45, so both labels start at 53.
    QRectF frame = label->frame();
    frame.moveLeft(image.frame().right() + 8);
    label->setFrame(frame);
  }
}
