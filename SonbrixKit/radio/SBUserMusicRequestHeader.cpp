/*
 * Adds an 18 by 18 picture view to the section header it inherits from and centres it on the
 * header's height; the picture itself is set from outside.
 */
#include "SonbrixKit/radio/SBUserMusicRequestHeader.h"

#include "platform/ui/views/ImageView.h"

namespace {
constexpr double headerImageSide = 18;
constexpr double headerImageInset = 12;
}  // namespace

SBUserMusicRequestHeader::SBUserMusicRequestHeader(const QRectF& frame)
    : SBCollabItemsHeader(frame), headerImage_(std::make_shared<platform::ui::ImageView>()) {
  headerImage_->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
  addSubview(headerImage_);
}

void SBUserMusicRequestHeader::layoutSubviews() {
  SBCollabItemsHeader::layoutSubviews();
  // In a header 30 high the top is (30 - 18) / 2 = 6.
  headerImage_->setFrame(
      {headerImageInset, (bounds().height() - headerImageSide) / 2, headerImageSide, headerImageSide});
}
