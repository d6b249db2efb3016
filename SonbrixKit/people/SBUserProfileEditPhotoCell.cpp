/*
 * Builds the photo row's parts once in the constructor and places them again at each layout pass.
 * The row only draws: the screen reaches the picture, label, spinner and button through the
 * accessors to fill, start and bind them. Positions follow from the picture's centre, so the
 * picture has to be placed before the label that hangs under it.
 */
#include "SonbrixKit/people/SBUserProfileEditPhotoCell.h"

#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFeedImageView.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/ActivityIndicatorView.h"

using namespace platform::ui;

namespace {
constexpr double photoSide = 50;
constexpr double editButtonSide = 74;
constexpr double editIconSide = 25;
}  // namespace

SBUserProfileEditPhotoCell::SBUserProfileEditPhotoCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier),
      imageView_(std::make_shared<SBFeedImageView>(QRectF(0, 0, photoSide, photoSide))),
      label_(std::make_shared<Label>()),
      icon_(
          std::make_shared<ImageView>(sbImageNamed(QStringLiteral("SBUserEditPhoto"), QStringLiteral("png")).bitmap())),
      spinner_(std::make_shared<ActivityIndicatorView>(QRectF(0, 0, 37, 37))),
      button_(std::make_shared<Button>(Button::Type::Custom, QRectF(0, 0, editButtonSide, editButtonSide))),
      line_(std::make_shared<View>()) {
  setSelectionStyle(SelectionStyle::None);
  // The cell, label and icon are left out of accessibility; the button carries the label and hint
  // for the row.
  setIsAccessibilityElement(false);
  imageView_->setBackgroundColor(sbFeedLightBackgroundColor());
  imageView_->displayImageView().setContentMode(ContentMode::ScaleAspectFill);
  imageView_->setDefaultImage(sbImageNamed(QStringLiteral("SBUserProfileEmpty"), QStringLiteral("png")));
  // Shows the default picture at once, so the circle isn't empty before a picture is set.
  imageView_->displayImageView().setImage(imageView_->defaultImage().bitmap());
  imageView_->setCircle(true);
  label_->setFont(regularSBFeedFontWithSize(14));
  label_->setAdjustsFontSizeToFitWidth(true);
  // Long names shrink from 14 points to no less than 14 * 5 / 7 = 10.
  label_->setMinimumScaleFactor(5.0 / 7);
  label_->setTextColor(sbFeedDarkTextColor());
  label_->setTextAlignment(TextAlignment::Center);
  label_->setText(QStringLiteral("Edit"));
  label_->setIsAccessibilityElement(false);
  icon_->setFrame({0, 0, editIconSide, editIconSide});
  icon_->setIsAccessibilityElement(false);
  spinner_->setColor(sbFeedRedColor());
  spinner_->setHidesWhenStopped(true);
  button_->setAccessibilityLabel(QStringLiteral("Profile Image"));
  button_->setAccessibilityHint(QStringLiteral("Add a photo to personalize your profile"));
  line_->setBackgroundColor(sbLineColorLight());
  // Later parts lie above earlier ones, so the button covers the picture, label and icon and takes
  // their taps.
  for (const auto& part :
       std::initializer_list<std::shared_ptr<View>>{imageView_, label_, icon_, spinner_, button_, line_})
    contentView().addSubview(part);
}

void SBUserProfileEditPhotoCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QRectF area = contentView().bounds();
  // Raised by 4 to leave room for the label. In a row 100 high the picture's centre is at 46, the
  // picture runs from 21 to 71 and the label from 71 to 92.
  const QPointF pictureCentre(area.center().x(), area.center().y() - 4);
  imageView_->setCenter(pictureCentre);
  spinner_->setCenter(pictureCentre);
  icon_->setCenter(pictureCentre + QPointF(20, -20));
  label_->setFrame({20, imageView_->frame().bottom(), area.width() - 40, 21});
  button_->setCenter(area.center());
  line_->setFrame({12, area.height() - 1, area.width() - 24, 1});
}
