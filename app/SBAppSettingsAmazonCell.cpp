/*
 * Styles a subtitle cell as a shirt row: card background, bold white title, small caption and a
 * bordered badge as the accessory view. The constructor passes on just the style and reuse
 * identifier, so awakeFromNib has to run before the row is filled.
 */
#include "app/SBAppSettingsAmazonCell.h"

#include "platform/foundation/Localization.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBAppSettingsCardCell.h"
#include "studio/common/SBMusicFontExtensions.h"

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

SBAppSettingsAmazonCell::SBAppSettingsAmazonCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Subtitle, reuseIdentifier) {}

// Creates the two objects that the badge and background accessors and the first and last row
// setters dereference without a check.
void SBAppSettingsAmazonCell::awakeFromNib() {
  cardBackView_ = sbInstallSettingsCellBackground(*this);
  contentView().setBackgroundColor(Qt::transparent);
  setBackgroundColor(Qt::transparent);
  textLabel().setFont(sbAppBoldFontWithSize(14));
  textLabel().setTextColor(Qt::white);
  detailTextLabel().setFont(sbAppRegularFontWithSize(12));
  detailTextLabel().setTextColor(Qt::white);
  // The caption is the same for all models, so it is set once here and the controller does not
  // touch it when a cell is reused.
  detailTextLabel().setText(localizedString(QStringLiteral("Vocalyne t-shirt")));
  imageView().setContentMode(ContentMode::ScaleAspectFit);
  imageView().setClipsToBounds(true);
  buyButton_ = std::make_shared<Button>(Button::Type::Custom, QRectF(0, 0, 60, 28));
  buyButton_->setBackgroundColor(sbAppDarkControlBackgroundColor());
  buyButton_->layer().setBorderWidth(1);
  buyButton_->layer().setBorderColor(sbAppRedColor());
  buyButton_->layer().setCornerRadius(4);
  buyButton_->setTitle(localizedString(QStringLiteral("Buy")));
  buyButton_->titleLabel().setFont(sbAppBoldFontWithSize(12));
  buyButton_->setTitleColor(Qt::white);
  buyButton_->setTitleColor(sbAppMediumTextColor(), StateHighlighted);
  // Keeps the badge from taking the tap, so the row is selected and its page opens.
  buyButton_->setUserInteractionEnabled(false);
  setAccessoryView(buyButton_);
}
