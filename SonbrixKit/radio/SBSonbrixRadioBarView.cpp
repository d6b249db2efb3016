/*
 * Builds a bar with a dimmed picture behind two centred lines of text and an image area at each
 * end. The constructor sets the fixed looks and leaves the song, the artist and the play image to
 * the caller, who reaches the parts through the accessors. layoutSubviews derives every frame from
 * the current bounds.
 */
#include "SonbrixKit/radio/SBSonbrixRadioBarView.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/accessibility/AccessibilityTraits.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

using namespace platform::ui;

namespace {
// Width kept free at each end for a button; the text starts and stops there.
constexpr double sideRoom = 44;
}

SBSonbrixRadioBarView::SBSonbrixRadioBarView()
    : backgroundBarImageView_(std::make_shared<ImageView>()),
      openButton_(std::make_shared<Button>()),
      artistLabel_(std::make_shared<Label>()),
      titleLabel_(std::make_shared<Label>()),
      playButton_(std::make_shared<Button>()) {
  setBackgroundColor(sbFeedVeryDarkTextColor());
  backgroundBarImageView_->setImage(sb_ImageNamed(QStringLiteral("VocalyneFeatured.png")).uprightBitmap());
  backgroundBarImageView_->setContentMode(ContentMode::ScaleAspectFill);
  backgroundBarImageView_->setClipsToBounds(true);
  // Lets the dark background show through, which keeps the text readable.
  backgroundBarImageView_->setAlpha(0.7);
  titleLabel_->setTextAlignment(TextAlignment::Center);
  titleLabel_->setTextColor(Qt::white);
  titleLabel_->setFont(mediumSBFeedFontWithSize(14));
  titleLabel_->setIsAccessibilityElement(false);
  artistLabel_->setTextAlignment(TextAlignment::Center);
  artistLabel_->setTextColor(sbFeedBlueColor());
  artistLabel_->setFont(boldSBFeedFontWithSize(12));
  artistLabel_->setIsAccessibilityElement(false);
  // Both buttons are there for their images; touches pass them by and are left to the bar as a
  // whole.
  openButton_->setUserInteractionEnabled(false);
  openButton_->setIsAccessibilityElement(false);
  openButton_->setImage(
      sb_ImageNamed(QStringLiteral("RadioNowPlayingClose.png")).uprightBitmap().mirrored(false, true));
  playButton_->setUserInteractionEnabled(false);
  playButton_->setIsAccessibilityElement(false);
  setIsAccessibilityElement(true);
  setAccessibilityTraits(AccessibilityTraitButton);
  setAccessibilityHint(SBCoreKitConstants::localizedString(QStringLiteral("Opens now playing view options")));
  for (const std::shared_ptr<View>& part : std::initializer_list<std::shared_ptr<View>>{
           backgroundBarImageView_, openButton_, titleLabel_, artistLabel_, playButton_}) {
    addSubview(part);
  }
}

void SBSonbrixRadioBarView::layoutSubviews() {
  View::layoutSubviews();
  const QRectF area = bounds();
  backgroundBarImageView_->setFrame(area);
  openButton_->setFrame({0, 0, sideRoom, area.height()});
  playButton_->setFrame({area.width() - sideRoom, 0, sideRoom, area.height()});
  // A width of 320 leaves 320 - 88 = 232; a bar narrower than 88 gets zero instead of a negative
  // width.
  const double textWidth = std::max(0.0, area.width() - 2 * sideRoom);
  titleLabel_->setFrame({sideRoom, 6, textWidth, 20});
  // Starts where the title ends, at 6 + 20 = 26, and finishes at 44.
  artistLabel_->setFrame({sideRoom, 26, textWidth, 18});
}
