/*
 * Builds the row's controls once in the constructor and positions them by hand in
 * layoutSubviews(). Two pieces of state pick the arrangement of the lower buttons: taggedMode_ and
 * whether useThisButton_ is hidden. The cell attaches no actions itself; the screen that shows it
 * reaches the controls through the accessors.
 */
#include "studio/songs/SBMusicSongResultControlCell.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Slider.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/songs/SBMusicResultControlButton.h"

using platform::foundation::Localization::localizedString;

namespace {

constexpr double musicSongResultControlCellMargin = 8;
constexpr double playSide = 50;
constexpr double buttonHeight = 42;

// The title is a localization key, and the translated text serves as both the visible title and
// the spoken label.
std::shared_ptr<SBMusicResultControlButton> controlButton(const QString& title) {
  auto button = std::make_shared<SBMusicResultControlButton>();
  button->setSongResultControlButtonTitleText(localizedString(title));
  button->setBackDisplayColor(sbMusicGreyColor());
  button->setBackHighlightDisplayColor(sbMusicBlueColor());
  button->setAccessibilityLabel(localizedString(title));
  return button;
}

}  // namespace

SBMusicSongResultControlCell::SBMusicSongResultControlCell(Style style, const QString& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier),
      timeSlider_(std::make_shared<platform::ui::Slider>()),
      durationLabel_(std::make_shared<platform::ui::Label>()),
      playControlButton_(std::make_shared<platform::ui::Button>(platform::ui::Button::Type::Custom)),
      buySongButton_(controlButton(QStringLiteral("Buy Song"))),
      useThisButton_(controlButton(QStringLiteral("Stream"))),
      disableView_(std::make_shared<platform::ui::View>()) {
  setSelectionStyle(SelectionStyle::None);
  setBackgroundColor(sbMusicDarkBackgroundColor());
  setIsAccessibilityElement(false);

  timeSlider_->setMinimumTrackTintColor(sbMusicBlueColor());
  timeSlider_->setMaximumTrackTintColor(sbMusicGreyColor());
  timeSlider_->setAccessibilityLabel(localizedString(QStringLiteral("Music timeline")));
  timeSlider_->setIsAccessibilityElement(true);

  playControlButton_->setImage(sbBundleImage(QStringLiteral("FindMusicPause")));
  playControlButton_->setAccessibilityLabel(localizedString(QStringLiteral("Preview music")));
  playControlButton_->setIsAccessibilityElement(true);

  // Stays hidden until the row's user shows it, so Buy starts out with the full width.
  useThisButton_->setHidden(true);

  durationLabel_->setTextAlignment(platform::ui::TextAlignment::Left);
  durationLabel_->setBackgroundColor(Qt::transparent);
  durationLabel_->setFont(sbRegularCustomFontWithSize(14));
  durationLabel_->setTextColor(sbMusicTextColor());
  durationLabel_->setIsAccessibilityElement(false);

  disableView_->setBackgroundColor(QColor(0, 0, 0, 128));
  disableView_->setHidden(true);
  disableView_->setAccessibilityViewIsModal(true);

  // The order is the stacking order: disableView_ comes last so that it covers the other controls.
  for (const auto& view : std::initializer_list<std::shared_ptr<platform::ui::View>>{
           timeSlider_, durationLabel_, playControlButton_, buySongButton_, useThisButton_, disableView_}) {
    contentView().addSubview(view);
  }
  // Sets the reading order. The duration label and the overlay are left out of it.
  setAccessibilityElements({playControlButton_, timeSlider_, buySongButton_, useThisButton_});
}

// Changes the Buy button's visibility and the Use button's title, but not whether the Use button
// is hidden; that is up to the row's user.
void SBMusicSongResultControlCell::setIsInTagMode(bool tagMode) {
  taggedMode_ = tagMode;
  buySongButton_->setHidden(tagMode);
  useThisButton_->setSongResultControlButtonTitleText(
      localizedString(tagMode ? QStringLiteral("Select") : QStringLiteral("Stream")));
  // The button frames depend on taggedMode_, so they have to be worked out again.
  setNeedsLayout();
}

void SBMusicSongResultControlCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QRectF content = contentView().bounds();
  const double width = bounds().width();
  const double c = content.width();
  disableView_->setFrame(content);
  playControlButton_->setFrame(QRectF(musicSongResultControlCellMargin, 0, playSide, playSide));
  // The 124 points are what the rest of the line takes: 8 + 50 + 8 before the slider, 8 + 50 after
  // it. In a cell 320 wide the slider runs from 66 to 262 and the label from 270 to 320.
  timeSlider_->setFrame(
      QRectF(playControlButton_->frame().right() + musicSongResultControlCellMargin, 8, width - 124, 34));
  durationLabel_->setFrame(QRectF(timeSlider_->frame().right() + musicSongResultControlCellMargin, 14, 50, 21));
  // Gives 0 + 50 + 4 = 54, so the buttons end at 96. A row height below that would cut them off.
  const double top = playControlButton_->frame().bottom() + 4;
  if (taggedMode_) {
    useThisButton_->setFrame(QRectF(16, top, c - 32, buttonHeight));
  } else if (useThisButton_->isHidden()) {
    buySongButton_->setFrame(QRectF(16, top, c - 32, buttonHeight));
  } else {
    // Two equal halves with 12 points outside and 8 between: for c = 320, Buy spans 12 to 156 and
    // Use 164 to 308.
    buySongButton_->setFrame(QRectF(12, top, c / 2 - 16, buttonHeight));
    useThisButton_->setFrame(QRectF(c / 2 + 4, top, c / 2 - 16, buttonHeight));
  }
}
