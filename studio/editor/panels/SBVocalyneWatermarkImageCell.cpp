/*
 * Sets up a fixed "Choose Image" row once in its constructor and leaves layout to the base class.
 */
#include "studio/editor/panels/SBVocalyneWatermarkImageCell.h"

#include "platform/foundation/Localization.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

SBVocalyneWatermarkImageCell::SBVocalyneWatermarkImageCell(Style style, const QString& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier) {
  setSelectionStyle(SelectionStyle::Default);
  const QString title = localizedString(QStringLiteral("Choose Image"));
  setIsAccessibilityElement(true);
  // The row speaks for its label, so it carries the title itself and the label is silenced below.
  setAccessibilityLabel(title);
  setAccessibilityHint(localizedString(QStringLiteral("Double tap to choose image")));
  setBackgroundColor(sbAppDarkControlBackgroundColor());
  textLabel().setText(title);
  textLabel().setFont(sbAppMediumFontWithSize(16));
  textLabel().setTextColor(sbAppMediumTextColor());
  textLabel().setIsAccessibilityElement(false);
  // This view takes the place of the standard highlight, and needs a selection style other than
  // None to appear.
  auto selected = std::make_shared<View>();
  selected->setBackgroundColor(sbAppRedColor());
  setSelectedBackgroundView(selected);
}
