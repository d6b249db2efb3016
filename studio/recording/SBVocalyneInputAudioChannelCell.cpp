/*
 * Builds the row for one input channel, with a switch and three ear buttons whose look and placing
 * come from the shared row style functions. The owner moves the ear buttons between two states:
 * setButtonSelectedAtIndex enables them and marks one, and deselectAllButtons disables them and
 * clears the mark. The constructor marks none, and the switch is not wired to the buttons here, so
 * the owner has to keep the two in step.
 */
#include "studio/recording/SBVocalyneInputAudioChannelCell.h"

#include "platform/foundation/Localization.h"
#include "studio/common/SBAppColorExtensions.h"

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

SBVocalyneInputAudioChannelCell::SBVocalyneInputAudioChannelCell(const QString& identifier)
    : TableViewCell(Style::Default, identifier),
      outputLabel_(sbAddRowPart(contentView(), std::make_shared<Label>())),
      outputSwitch_(sbAddRowPart(contentView(), std::make_shared<Switch>())),
      outputEarLabel_(sbAddRowPart(contentView(), std::make_shared<Label>())),
      earButtons_{sbAddRowPart(contentView(), std::make_shared<Button>()),
                  sbAddRowPart(contentView(), std::make_shared<Button>()),
                  sbAddRowPart(contentView(), std::make_shared<Button>())},
      lineDivider_(sbAddRowPart(contentView(), std::make_shared<View>())) {
  sbStyleInputRow(*this);
  sbStyleInputTitle(*outputLabel_, QStringLiteral("Channel"));
  sbStyleInputTitle(*outputEarLabel_, QStringLiteral("Hear On"));
  outputSwitch_->setOnTintColor(sbAppRedColor());
  outputSwitch_->setIsAccessibilityElement(true);
  outputSwitch_->setAccessibilityLabel(localizedString(QStringLiteral("Input Channel")));
  // The labels follow the button order left, both, right, which the accessors and the marking
  // index also rely on.
  sbStyleEarButtons(earButtons_,
                    {QStringLiteral("Hear channel on left ear"), QStringLiteral("Hear channel on left and right ears"),
                     QStringLiteral("Hear channel on right ear")});
  sbStyleInputDivider(*lineDivider_);
}

void SBVocalyneInputAudioChannelCell::setButtonSelectedAtIndex(int index) {
  // Needed because deselectAllButtons may have disabled them, and sbMarkEarButton changes only
  // border and selection.
  for (const auto& button : earButtons_) button->setEnabled(true);
  sbMarkEarButton(earButtons_, index);
}

void SBVocalyneInputAudioChannelCell::deselectAllButtons() {
  for (const auto& button : earButtons_) {
    button->setEnabled(false);
    // Clears the red border along with the selection, since sbMarkEarButton sets both.
    button->layer().setBorderColor(sbAppMediumTextColor());
    button->setSelected(false);
  }
}

void SBVocalyneInputAudioChannelCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QRectF area = contentView().bounds();
  const double width = area.width() - 2 * sbInputRowMargin;
  // The title ends one margin short of the switch, so a long channel name cannot run under it.
  outputLabel_->setFrame({sbInputRowMargin, 16, width - Switch::size.width() - sbInputRowMargin, 31});
  outputSwitch_->setFrame({{area.width() - sbInputRowMargin - Switch::size.width(), 16}, Switch::size});
  sbLayoutEarButtons(*outputEarLabel_, earButtons_, {sbInputRowMargin, 72}, width);
  lineDivider_->setFrame({sbInputRowMargin, area.height() - 1, width, 1});
}
