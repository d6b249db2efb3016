/*
 * Gives a user's name label and picture their shared look and loads the picture. `style` is
 * applied to the views once, while `showPicture` can run again for each user a row shows.
 */
#include "SonbrixKit/social/widgets/SBUserRowLook.h"

#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "SonbrixKit/social/widgets/SBImageViewLoading.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ShapeLayer.h"

#include <QPainterPath>

namespace SBUserRowLook {

void cutToCircle(platform::ui::ImageView& picture, double side) {
  auto mask = std::make_shared<platform::ui::ShapeLayer>();
  mask->setBounds({0, 0, side, side});
  mask->setPosition({side / 2, side / 2});
  QPainterPath oval;
  // The oval is inset by 1 point on each side, so a side of 32 gives an ellipse from 1 to 31.
  oval.addEllipse(QRectF(1, 1, side - 2, side - 2));
  mask->setPath(oval);
  // A mask works by its alpha, so the fill must be opaque; the colour itself never shows.
  mask->setFillColor(Qt::black);
  mask->setStrokeColor(Qt::black);
  picture.setContentMode(platform::ui::ContentMode::ScaleAspectFill);
  picture.layer().setMask(std::move(mask));
  picture.layer().setMasksToBounds(true);
}

void style(platform::ui::Label& name, platform::ui::ImageView& picture) {
  name.setFont(mediumSBFeedFontWithSize(14));
  name.setTextColor(sbFeedDarkTextColor());
  cutToCircle(picture);
}

void showPicture(SBImageViewLoading& loading, platform::ui::ImageView& picture, const QUrl& url) {
  const auto standIn = sb_PNGImageNamed(QStringLiteral("FeedProfile"));
  if (url.isEmpty()) {
    loading.loadImageAtURL({});
    picture.setImage(standIn.bitmap());
    return;
  }
  loading.loadImageAtURL(url, {standIn, standIn, nullptr, {}});
}

}  // namespace SBUserRowLook
