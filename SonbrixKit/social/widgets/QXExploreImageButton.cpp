/*
 * Lays out an icon, a title and a spinner and recolours the button as it is highlighted or
 * selected. The setters store one colour pair for the regular look and one for the active look,
 * which setHighlighted, select and deselect then apply. Title text passes through showTitle, which
 * puts the regular colour into the attributed string, and layoutSubviews measures that string to
 * place the icon and label.
 */
#include "SonbrixKit/social/widgets/QXExploreImageButton.h"

#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <cmath>

using namespace platform::ui;

namespace {
constexpr double iconSide = 25;
constexpr unsigned normalState = 0;
constexpr unsigned highlightedState = 1;
}  // namespace

QXExploreImageButton::QXExploreImageButton(const QRectF& frame)
    : Control(frame),
      titleImageView_(std::make_shared<ImageView>()),
      titleLabel_(std::make_shared<Label>(bounds())),
      activityView_(std::make_shared<ActivityIndicatorView>()),
      regularBackgroundColor_(Qt::white),
      selectedBackgroundColor_(sbFeedBlueColor()),
      regularTextColor_(sbFeedDarkTextColor()),
      highlightedTextColor_(sbFeedBlueColor()) {
  titleImageView_->setFrame(bounds());
  titleImageView_->setContentMode(ContentMode::ScaleAspectFit);
  titleLabel_->setBackgroundColor(Qt::transparent);
  titleLabel_->setTextColor(sbFeedDarkTextColor());
  titleLabel_->setFont(regularSBFeedFontWithSize(12));
  titleLabel_->setAdjustsFontSizeToFitWidth(true);
  // Long titles may shrink from 12 points to 8, two thirds of the size.
  titleLabel_->setMinimumScaleFactor(2.0 / 3.0);
  titleLabel_->setNumberOfLines(0);
  activityView_->setColor(Qt::gray);
  activityView_->setHidesWhenStopped(true);
  addSubview(titleImageView_);
  addSubview(titleLabel_);
  addSubview(activityView_);
}

void QXExploreImageButton::showTitle(const QString& text) {
  titleLabel_->setAttributedText(AttributedString(text, mediumSBFeedFontWithSize(12), regularTextColor_));
}

void QXExploreImageButton::setExploreTitleText(const QString& text) {
  showTitle(text);
  // The frames depend on the measured title width, so new text needs a new layout.
  setNeedsLayout();
}

void QXExploreImageButton::setButtonBackgroundColor(const QColor& color, unsigned state) {
  if (state == highlightedState) {
    selectedBackgroundColor_ = color;
  } else if (state == normalState) {
    // The regular colour is applied at once, while the active one waits for the next highlight or
    // selection.
    setBackgroundColor(color);
    regularBackgroundColor_ = color;
  }
}

void QXExploreImageButton::setTextTitleColor(const QColor& color, unsigned state) {
  if (state == highlightedState) {
    highlightedTextColor_ = color;
  } else if (state == normalState) {
    regularTextColor_ = color;
    // The colour is part of the attributed string, so existing text has to be built again to take
    // the new one.
    if (!titleLabel_->attributedText().isEmpty()) showTitle(titleLabel_->attributedText().string());
  }
}

void QXExploreImageButton::setHighlighted(bool highlighted) {
  Control::setHighlighted(highlighted);
  if (highlighted) {
    titleLabel_->setTextColor(highlightedTextColor_);
    setBackgroundColor(selectedBackgroundColor_);
    if (handlImageDuringHighlight_) titleImageView_->setHighlighted(true);
    return;
  }
  // A selected button keeps its highlighted image when the touch ends.
  if (!isSelected() && handlImageDuringHighlight_) titleImageView_->setHighlighted(false);
  titleLabel_->setTextColor(regularTextColor_);
  setBackgroundColor(regularBackgroundColor_);
}

void QXExploreImageButton::setSelected(bool selected) {
  Control::setSelected(selected);
  selected ? select() : deselect();
}

// Changes only the look; the selected flag that setHighlighted reads is set through setSelected.
void QXExploreImageButton::select() {
  titleLabel_->setTextColor(highlightedTextColor_);
  titleImageView_->setHighlighted(true);
  setBackgroundColor(selectedBackgroundColor_);
  layer().setBorderColor(selectedBackgroundColor_);
}

void QXExploreImageButton::deselect() {
  titleLabel_->setTextColor(regularTextColor_);
  titleImageView_->setHighlighted(false);
  setBackgroundColor(regularBackgroundColor_);
  layer().setBorderColor(regularBackgroundColor_);
}

void QXExploreImageButton::layoutSubviews() {
  Control::layoutSubviews();
  const QRectF area = bounds();
  const AttributedString& title = titleLabel_->attributedText();
  const double iconY = (area.height() - iconSide) / 2;
  if (leftAlignImageView_) {
    const double textWidth = std::ceil(title.boundingRect({area.width() - 42, area.height()}).width());
    titleImageView_->setFrame({0, iconY, iconSide, iconSide});
    const double iconRight = titleImageView_->frame().right();
    // Centres the text in the space right of the icon: width 200 and text 60 give (200 - 25 - 60)
    // / 2 + 25 = 82.5.
    titleLabel_->setFrame({(area.width() - iconRight - textWidth) / 2 + iconRight, 0, textWidth, area.height()});
  } else if (!title.isEmpty()) {
    const double textWidth = title.boundingRect({area.width() - 58, area.height()}).width();
    // Centres icon and text as a group: width 200 and text 60 put the icon at (200 - 102) / 2 = 49
    // and the label at 49 + 25 + 8 = 82.
    titleImageView_->setFrame({(area.width() - (textWidth + 42)) / 2, iconY, iconSide, iconSide});
    titleLabel_->setFrame({titleImageView_->frame().right() + 8, 0, textWidth, area.height()});
  } else {
    titleImageView_->setFrame(area);
  }
  activityView_->setCenter(titleLabel_->frame().center());
}
