/*
 * Draws one instrument tile: a picture, a corner mark and a name below. The constructor sets the
 * fixed looks, and showInstrument sets what depends on the instrument, the selection and the tint.
 */
#include "SonbrixKit/people/SBUserEditProfileCatInfoOptionTypeCell.h"

#include "SonbrixKit/account/SBAccountText.h"
#include "SonbrixKit/people/SBProfileInstruments.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

using namespace platform::ui;

namespace {
constexpr double tileCheckSide = 20;
}

SBUserEditProfileCatInfoOptionTypeCell::SBUserEditProfileCatInfoOptionTypeCell(const QString& reuseIdentifier)
    : CollectionViewCell(reuseIdentifier),
      image_(std::make_shared<ImageView>()),
      check_(std::make_shared<ImageView>()),
      label_(std::make_shared<Label>()) {
  // The tile speaks for itself through the label set in showInstrument, so its name label is not a
  // separate element.
  setIsAccessibilityElement(true);
  image_->setContentMode(ContentMode::ScaleAspectFit);
  image_->layer().setBorderColor(Qt::white);
  image_->layer().setCornerRadius(2);
  label_->setFont(regularSBFeedFontWithSize(12));
  label_->setTextColor(Qt::white);
  label_->setTextAlignment(TextAlignment::Center);
  label_->setIsAccessibilityElement(false);
  contentView().addSubview(image_);
  contentView().addSubview(check_);
  contentView().addSubview(label_);
}

void SBUserEditProfileCatInfoOptionTypeCell::layoutSubviews() {
  CollectionViewCell::layoutSubviews();
  const QRectF area = contentView().bounds();
  image_->setFrame({(area.width() - pictureSide) / 2, 0, pictureSide, pictureSide});
  // Reads the picture's frame, so the picture must be placed first. In a tile 64 wide, the mark
  // spans x 48 to 68 and starts at y -4, standing out 4 points past the picture's corner.
  check_->setFrame({image_->frame().right() - tileCheckSide + 4, -4, tileCheckSide, tileCheckSide});
  // A tile 90 high leaves the name 22 points, from y 68 down.
  label_->setFrame({0, pictureSide + 4, area.width(), area.height() - pictureSide - 4});
}

void SBUserEditProfileCatInfoOptionTypeCell::showInstrument(int index, bool selected, const QColor& tint) {
  // An index outside the table gives an empty name here rather than failing.
  const QString label = SBProfileInstruments::labels().value(index);
  image_->setImage(sbImageNamed(SBProfileInstruments::iconNames().value(index), QStringLiteral("png")).bitmap());
  label_->setText(label);
  label_->setTextColor(tint);
  // Tiles are reused, so the unselected case must set the width back to 0 as well.
  image_->layer().setBorderWidth(selected ? 2 : 0);
  image_->layer().setBorderColor(tint);
  check_->setImage(sbImageNamed(selected ? QStringLiteral("InstrumentCheck") : QStringLiteral("InstrumentAdd"),
                                QStringLiteral("png"))
                       .bitmap());
  // The border and mark cannot be heard, so the selection is put into words before the name.
  setAccessibilityLabel(selected ? QStringLiteral("%1, %2").arg(sbAccountText("Selected"), label) : label);
}
