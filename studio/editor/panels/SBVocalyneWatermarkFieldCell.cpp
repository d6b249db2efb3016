/*
 * Shows the watermark text in a single text field that fills the row apart from a fixed inset. The
 * constructor creates and styles the field once, and each layout pass then fits it to the content
 * view.
 */
#include "studio/editor/panels/SBVocalyneWatermarkFieldCell.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/controls/TextField.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
constexpr double watermarkFieldCellInset = 8;
}

SBVocalyneWatermarkFieldCell::SBVocalyneWatermarkFieldCell(Style style, const QString& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier), displayTextField_(std::make_shared<TextField>()) {
  setSelectionStyle(SelectionStyle::None);
  setBackgroundColor(sbAppDarkControlBackgroundColor());
  // The row itself is no accessibility element, so that the field inside it can be reached as one.
  setIsAccessibilityElement(false);
  displayTextField_->setBackgroundColor(sbAppControlBackgroundColor());
  // The medium grey is barely readable on the control grey: the typed text is light.
  displayTextField_->setTextColor(sbAppLightTextColor());
  displayTextField_->setFont(sbAppRegularFontWithSize(14));
  displayTextField_->setPlaceholder(localizedString(QStringLiteral("Add Your Watermark")));
  contentView().addSubview(displayTextField_);
}

void SBVocalyneWatermarkFieldCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  // A content area of 320 by 44 gives a field at (15, 8) that is 290 by 28.
  displayTextField_->setFrame(
      contentView().bounds().adjusted(15, watermarkFieldCellInset, -15, -watermarkFieldCellInset));
}
