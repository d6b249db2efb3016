/*
 * Builds and places a card with a title, two options and a cancel button. The constructor sets
 * looks and texts and adds the parts as subviews; layoutSubviews then gives them frames from the
 * card's current bounds. Nothing here reacts to a tap, so the buttons do only what the owner
 * attaches.
 */
#include "studio/start/SBVocalyneMainMenuOverlayView.h"

#include "platform/foundation/Localization.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
constexpr double overlayAlpha = 0.9;
constexpr double margin = 16;
constexpr double rowHeight = 44;

void styleOption(Button& option, const QString& title, const QString& hint) {
  option.setTitle(title);
  option.setTitleColor(sbAppLightTextColor());
  option.setTitleColor(sbAppMediumTextColor(), StateHighlighted);
  option.titleLabel().setFont(sbAppMediumFontWithSize(15));
  option.titleLabel().setNumberOfLines(2);
  option.setBackgroundColor(sbAppControlBackgroundColor());
  option.layer().setCornerRadius(6);
  option.setAccessibilityLabel(title);
  option.setAccessibilityHint(hint);
}
}  // namespace

SBVocalyneMainMenuOverlayView::SBVocalyneMainMenuOverlayView()
    : titleLabel_(std::make_shared<Label>()),
      classicButton_(std::make_shared<Button>()),
      uniqueButton_(std::make_shared<Button>()),
      cancelButton_(std::make_shared<Button>()) {
  QColor background = sbAppDarkControlBackgroundColor();
  background.setAlphaF(overlayAlpha);
  setBackgroundColor(background);
  layer().setCornerRadius(8);
  // Keeps a screen reader on the card, so the dimmed picker behind it is not read out while the
  // card is up.
  setAccessibilityViewIsModal(true);

  titleLabel_->setFont(sbAppBoldFontWithSize(16));
  // The colon is for the eye only; the spoken label below leaves it out.
  titleLabel_->setText(QStringLiteral("%1:").arg(localizedString(QStringLiteral("Select Option"))));
  titleLabel_->setTextColor(sbAppLightTextColor());
  titleLabel_->setBackgroundColor(Qt::transparent);
  titleLabel_->setAccessibilityLabel(localizedString(QStringLiteral("Select Option")));

  styleOption(*classicButton_, localizedString(QStringLiteral("Classic")),
              localizedString(QStringLiteral("Shows classic grid rectangular layouts")));
  styleOption(*uniqueButton_, localizedString(QStringLiteral("Shapes")),
              localizedString(QStringLiteral("Shows layouts that support shapes such as circles and hearts")));

  cancelButton_->titleLabel().setFont(sbAppMediumFontWithSize(16));
  cancelButton_->setTitle(localizedString(QStringLiteral("Cancel")));
  cancelButton_->setTitleColor(sbAppLightTextColor());
  QColor highlighted = sbAppLightTextColor();
  highlighted.setAlphaF(0.5);
  cancelButton_->setTitleColor(highlighted, StateHighlighted);
  cancelButton_->setAccessibilityLabel(localizedString(QStringLiteral("Cancel")));

  for (const auto& part :
       std::initializer_list<std::shared_ptr<View>>{titleLabel_, classicButton_, uniqueButton_, cancelButton_}) {
    addSubview(part);
  }
}

void SBVocalyneMainMenuOverlayView::layoutSubviews() {
  View::layoutSubviews();
  // At 280 x 228 the parts are 248 wide: title at 16 to 40, options at 52 to 96 and 108 to 152,
  // cancel at 180 to 212. Cancel hangs from the bottom edge and the rest from the top, so a height
  // under 200 would make it run into the second option.
  const double width = bounds().width() - 2 * margin;
  titleLabel_->setFrame(QRectF(margin, margin, width, 24));
  classicButton_->setFrame(QRectF(margin, 52, width, rowHeight));
  uniqueButton_->setFrame(QRectF(margin, 52 + rowHeight + 12, width, rowHeight));
  cancelButton_->setFrame(QRectF(margin, bounds().height() - margin - 32, width, 32));
}
