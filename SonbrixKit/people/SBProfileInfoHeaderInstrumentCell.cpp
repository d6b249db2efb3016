/*
 * Shows one instrument's icon and speaks its name; the cell itself is the accessibility element,
 * so the image inside is kept out of that tree.
 */
#include "SonbrixKit/people/SBProfileInfoHeaderInstrumentCell.h"

#include "SonbrixKit/people/SBProfileInstruments.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/views/ImageView.h"

SBProfileInfoHeaderInstrumentCell::SBProfileInfoHeaderInstrumentCell(const QString& identifier)
    : CollectionViewCell(identifier), instrumentImageView_(std::make_shared<platform::ui::ImageView>()) {
  setIsAccessibilityElement(true);
  instrumentImageView_->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
  instrumentImageView_->setIsAccessibilityElement(false);
  contentView().addSubview(instrumentImageView_);
}

void SBProfileInfoHeaderInstrumentCell::showInstrument(const QString& name) {
  const auto icon = SBProfileInstruments::iconName(name);
  // A name without an icon sets a null image, which also clears what a reused cell showed before.
  instrumentImageView_->setImage(icon ? sbImageNamed(*icon, QStringLiteral("png")).uprightBitmap() : QImage());
  setAccessibilityLabel(name);
}

void SBProfileInfoHeaderInstrumentCell::layoutSubviews() {
  CollectionViewCell::layoutSubviews();
  // Four points on each side leave a 28 point icon in a 36 point cell.
  instrumentImageView_->setFrame(contentView().bounds().adjusted(4, 4, -4, -4));
}
