/*
 * Builds two identically styled buttons and splits the row evenly between them. The cell connects
 * no actions itself: its host reaches the buttons through the accessors to handle taps or change
 * titles.
 */
#include "SonbrixKit/feed/SBMediaPostPrivacyAcceptCell.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"

using platform::ui::Button;

namespace {
const QColor cardGreen(75, 170, 35);
constexpr double buttonGap = 12;
constexpr double buttonInset = 10;

// `title` is a localisation key and is translated here, so callers pass the key and not translated
// text.
std::shared_ptr<Button> cardButton(const QString& title) {
  auto button = std::make_shared<Button>();
  button->setBackgroundColor(Qt::white);
  button->layer().setCornerRadius(8);
  button->layer().setBorderWidth(1);
  button->layer().setBorderColor(QColor(160, 160, 160));
  button->titleLabel().setFont(regularSBFeedFontWithSize(14));
  button->setTitleColor(sbFeedDarkTextColor());
  button->setTitleColor(cardGreen, platform::ui::StateHighlighted);
  button->setTitle(SBCoreKitConstants::localizedString(title));
  return button;
}
}  // namespace

SBMediaPostPrivacyAcceptCell::SBMediaPostPrivacyAcceptCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier),
      cancelButton_(cardButton(QStringLiteral("Cancel"))),
      setButton_(cardButton(QStringLiteral("OK"))) {
  setSelectionStyle(SelectionStyle::None);
  contentView().setBackgroundColor(Qt::white);
  contentView().addSubview(cancelButton_);
  contentView().addSubview(setButton_);
}

void SBMediaPostPrivacyAcceptCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QRectF area = contentView().bounds().adjusted(buttonInset, buttonInset, -buttonInset, -buttonInset);
  // What the insets and the gap leave is halved. At a width of 320 the area is 300 wide and each
  // button (300 - 12) / 2 = 144, so Cancel spans 10 to 154 and OK 166 to 310.
  const double width = (area.width() - buttonGap) / 2;
  cancelButton_->setFrame(QRectF(area.left(), area.top(), width, area.height()));
  setButton_->setFrame(QRectF(area.left() + width + buttonGap, area.top(), width, area.height()));
}
