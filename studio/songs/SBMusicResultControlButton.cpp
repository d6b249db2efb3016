/*
 * Draws a button that shows either a title or an image, switching by hiding one and revealing the
 * other. Its background is taken from two stored colours, one for rest and one for highlight, and
 * is repainted on each highlight change. The progress bar starts hidden and is driven from outside
 * through its accessor.
 */
#include "studio/songs/SBMusicResultControlButton.h"

#include "platform/ui/views/AttributedString.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ProgressView.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

namespace {
constexpr double imageSide = 40;
constexpr double titleSize = 16;
}  // namespace

SBMusicResultControlButton::SBMusicResultControlButton(const QRectF& frame)
    : Control(frame),
      progressView_(std::make_shared<platform::ui::ProgressView>()),
      titleImageView_(std::make_shared<platform::ui::ImageView>()),
      titleLabel_(std::make_shared<platform::ui::Label>()),
      backHighlightDisplayColor_(sbMusicBlueColor()) {
  setIsAccessibilityElement(true);
  setBackgroundColor(Qt::white);
  // Sized once here; layout only moves its centre, so the image area stays 40 by 40 whatever the
  // button's size.
  titleImageView_->setFrame(QRectF(0, 0, imageSide, imageSide));
  titleLabel_->setTextColor(Qt::white);
  titleLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
  titleLabel_->setFont(sbRegularCustomFontWithSize(titleSize));
  titleLabel_->setNumberOfLines(0);
  // The title and image must not take touches, so that a tap on them reaches the control itself.
  titleLabel_->setUserInteractionEnabled(false);
  titleImageView_->setUserInteractionEnabled(false);
  progressView_->setProgressTintColor(sbMusicBlueColor());
  progressView_->setTrackTintColor(sbMusicBlueColor());
  progressView_->setHidden(true);
  addSubview(progressView_);
  addSubview(titleImageView_);
  addSubview(titleLabel_);
  layer().setCornerRadius(8);
  layer().setBorderWidth(1);
  layer().setBorderColor(Qt::white);
}

// Set this before the first highlight change: leaving the highlight paints the stored colour,
// which is an unset QColor until then, not the white from the constructor.
void SBMusicResultControlButton::setBackDisplayColor(const QColor& color) {
  backDisplayColor_ = color;
  setBackgroundColor(color);
}

void SBMusicResultControlButton::setSongResultControlButtonTitleText(const QString& text) {
  titleLabel_->setHidden(false);
  titleImageView_->setHidden(true);
  // The attributed text carries its own font and colour, so these match the label's settings in
  // the constructor and must be changed together with them.
  titleLabel_->setAttributedText(
      platform::ui::AttributedString(text, sbRegularCustomFontWithSize(titleSize), Qt::white));
}

// The earlier title text stays in the hidden label, which is why displayedText checks visibility
// before returning it.
void SBMusicResultControlButton::setSongResultControlButtonImage(const QImage& image) {
  titleLabel_->setHidden(true);
  titleImageView_->setHidden(false);
  titleImageView_->setImage(image);
}

void SBMusicResultControlButton::setHighlighted(bool highlighted) {
  Control::setHighlighted(highlighted);
  setBackgroundColor(highlighted ? backHighlightDisplayColor_ : backDisplayColor_);
}

void SBMusicResultControlButton::layoutSubviews() {
  Control::layoutSubviews();
  titleLabel_->setFrame(bounds());
  titleImageView_->setCenter(bounds().center());
  // The bar lies along the top edge, as wide as the button and at its own height.
  progressView_->setFrame(QRectF(0, 0, bounds().width(), progressView_->frame().height()));
}

QString SBMusicResultControlButton::displayedText() const {
  return titleLabel_->isHidden() ? QString() : titleLabel_->displayedText();
}
