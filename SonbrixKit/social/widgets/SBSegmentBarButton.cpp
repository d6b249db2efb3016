/*
 * Draws one segment of a tab bar: a label, an icon and a bottom line whose colours come from a
 * `Look` fixed at construction. Selection and release both end in `showRestingColours`, which
 * works the colours out again from `isSelected()`, while a press paints the highlighted colours
 * over them until release. Outline mode swaps the bottom line for a border. Layout then chooses
 * between one element filling the segment and an icon with text centred as a group.
 */
#include "SonbrixKit/social/widgets/SBSegmentBarButton.h"

#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/views/DeviceScreen.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Layer.h"

#include <cmath>
#include <limits>

namespace {
constexpr double segmentIconSide = 30;
constexpr double iconAndGap = 38;
}  // namespace

bool sbSegmentBarOnTablet() { return platform::ui::DeviceScreen::main().padIdiom; }

QXSegmentBarButton::QXSegmentBarButton(const QRectF& frame)
    : QXSegmentBarButton(frame, {sbFeedRedColor(), Qt::white, Qt::white, sbFeedGrayColor(), true}) {}

QXSegmentBarButton::QXSegmentBarButton(const QRectF& frame, const Look& look)
    : Control(frame),
      look_(look),
      textLabel_(std::make_shared<platform::ui::Label>()),
      imageView_(std::make_shared<platform::ui::ImageView>()),
      topLineLayer_(std::make_shared<platform::ui::Layer>()) {
  setBackgroundColor(Qt::white);
  textLabel_->setFrame(bounds());
  textLabel_->setTextColor(sbFeedDarkTextColor());
  textLabel_->setHighlightedTextColor(sbFeedVeryDarkTextColor());
  textLabel_->setFont(regularSBFeedFontWithSize(sbSegmentBarOnTablet() ? 16 : 14));
  textLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
  textLabel_->setAdjustsFontSizeToFitWidth(true);
  // The smallest text stays near 9 points on both devices: 16 * 4/7 is about 9.1 on a tablet and
  // 14 * 2/3 about 9.3 on a phone.
  textLabel_->setMinimumScaleFactor(sbSegmentBarOnTablet() ? 4.0 / 7 : 2.0 / 3);
  imageView_->setFrame(bounds());
  imageView_->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
  addSubview(textLabel_);
  addSubview(imageView_);
  topLineLayer_->setFrame({0, 0, 100, 4});
  topLineLayer_->setBackgroundColor(sbFeedRedColor());
  // The line stays hidden until `setOutlineControl(false)` reveals it; its frame here is
  // provisional, since `layoutSubviews` replaces it.
  topLineLayer_->setHidden(true);
  layer().addSublayer(topLineLayer_);
}

// The border width is the only record of outline mode, so changing the layer's border elsewhere
// also changes this answer.
bool QXSegmentBarButton::outlineControl() const { return layer().borderWidth() > 0; }

void QXSegmentBarButton::setOutlineControl(bool outline) {
  topLineLayer_->setHidden(outline);
  layer().setBorderWidth(outline ? 1 : 0);
}

void QXSegmentBarButton::showRestingColours() {
  setBackgroundColor(isSelected() ? look_.selectedBackground : Qt::white);
  textLabel_->setTextColor(isSelected() ? look_.selectedText : sbFeedDarkTextColor());
}

void QXSegmentBarButton::setSelected(bool selected) {
  // The base call must come first, because `showRestingColours` reads the new state through
  // `isSelected()`.
  Control::setSelected(selected);
  showRestingColours();
}

void QXSegmentBarButton::setHighlighted(bool highlighted) {
  Control::setHighlighted(highlighted);
  if (!highlighted) {
    showRestingColours();
    return;
  }
  if (look_.highlightHidesLine) topLineLayer_->setHidden(true);
  setBackgroundColor(look_.highlightedBackground);
  textLabel_->setTextColor(look_.highlightedText);
}

void QXSegmentBarButton::layoutSubviews() {
  Control::layoutSubviews();
  const double width = bounds().width();
  const double height = bounds().height();
  topLineLayer_->setFrame({8, height - 3, width - 16, 2});
  // With only a title or only an icon, both views fill the segment and the empty one shows
  // nothing.
  if (textLabel_->text().isEmpty() || imageView_->image().isNull()) {
    textLabel_->setFrame(bounds());
    imageView_->setFrame(bounds());
    return;
  }
  // For a 160 by 36 segment with text 50 wide, the group is 88 wide, so the icon starts at x 36, y
  // 2 and the label at x 70. Rounding up keeps a fractional text width from being cut.
  const double textWidth = std::ceil(textLabel_->attributedText().boundingRect({width - iconAndGap, height}).width());
  imageView_->setFrame(
      {width / 2 - (textWidth + iconAndGap) / 2, (height - segmentIconSide) / 2 - 1, segmentIconSide, segmentIconSide});
  textLabel_->setFrame({imageView_->frame().right() + 4, 0, textWidth, height});
}

SBSegmentBarButton::SBSegmentBarButton(const QRectF& frame)
    : QXSegmentBarButton(frame,
                         {Qt::white, sbFeedDarkBackgroundColor(), Qt::white, sbFeedDarkBackgroundColor(), false}) {}
