/*
 * Shows a one-line "Cancel" row and recolours it while touched. The constructor installs the
 * background view whose inner panel setHighlighted later repaints, so the two depend on the same
 * background type.
 */
#include "SonbrixKit/social/widgets/QXExploreTableButtonCell.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/social/widgets/QXExploreBackgroundLineView.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/views/Label.h"

using namespace platform::ui;

QXExploreTableButtonCell::QXExploreTableButtonCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier) {
  // The row draws its own pressed look in setHighlighted, so the built-in selection style is
  // switched off.
  setSelectionStyle(SelectionStyle::None);
  auto background = std::make_shared<QXExploreBackgroundLineView>();
  background->showBackgrounButtonView(true);
  setBackgroundView(background);
  textLabel().setText(SBCoreKitConstants::localizedString(QStringLiteral("Cancel")));
  textLabel().setFont(regularSBFeedFontWithSize(14));
  textLabel().setTextAlignment(TextAlignment::Center);
  textLabel().setTextColor(sbFeedBlueColor());
  textLabel().setBackgroundColor(Qt::transparent);
}

void QXExploreTableButtonCell::setHighlighted(bool highlighted, bool animated) {
  TableViewCell::setHighlighted(highlighted, animated);
  textLabel().setTextColor(highlighted ? QColor(Qt::white) : sbFeedBlueColor());
  // The cast is unchecked: it relies on the constructor having installed a
  // QXExploreBackgroundLineView, so replace both together.
  auto& panel = static_cast<QXExploreBackgroundLineView&>(*backgroundView()).backgroundButtonView();
  panel.setBackgroundColor(highlighted ? sbFeedBlueColor() : QColor(Qt::white));
}
