/*
 * Builds a row of segment buttons and keeps one of them selected. Filling the bar discards the old
 * buttons and dividers, makes new ones through the look's factory and asks for layout, which gives
 * them their real frames. Each button's tag holds its index, and both taps and layout rely on it.
 * A tap goes through `didSelectBarButton` to `setSelectedSegmentIndex` and then sends
 * `ValueChanged`; selecting from code sends nothing. The bar type should be set before filling,
 * because borders and outlined fonts are applied only then, while layout reads the type each time.
 */
#include "SonbrixKit/social/widgets/SBTabSegmentedBar.h"

#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBSegmentBarButton.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Layer.h"

#include <QLocale>

#include <cmath>

namespace {
// Only a starting size: `layoutSubviews` gives every button its real frame.
constexpr QRectF newButtonFrame{0, 0, 100, 36};
constexpr double outlineMargin = 4;
}  // namespace

QXTabSegmentedBar::QXTabSegmentedBar(const QRectF& frame)
    : QXTabSegmentedBar(frame, {false,
                                {14, 16},
                                16,
                                sbFeedVeryDarkTextColor(),
                                8,
                                [](bool tablet) { return mediumSBFeedFontWithSize(tablet ? 16 : 14); },
                                [](bool tablet) { return mediumSBFeedFontWithSize(tablet ? 16 : 14); },
                                false,
                                [](const QRectF& frame) { return std::make_shared<QXSegmentBarButton>(frame); }}) {}

// `look_` is declared before `forceUpperCase_` and so is initialised first, which lets the second
// initialiser read from it after the move.
QXTabSegmentedBar::QXTabSegmentedBar(const QRectF& frame, Look look)
    : Control(frame), look_(std::move(look)), forceUpperCase_(look_.forceUpperCase) {}

void QXTabSegmentedBar::awakeFromNib() { setBackgroundColor(Qt::white); }

std::shared_ptr<QXSegmentBarButton> QXTabSegmentedBar::addButton(qsizetype index) {
  auto button = look_.makeButton(newButtonFrame);
  button->setTag(index);
  buttonArray_.push_back(button);
  // The action holds a plain pointer to the bar, so a button kept by someone else must not deliver
  // taps after the bar is gone. The cast holds because the action is added only to buttons from
  // `makeButton`.
  button->addAction(platform::ui::TouchUpInside, [this](platform::ui::Control& sender) {
    didSelectBarButton(static_cast<QXSegmentBarButton&>(sender));
  });
  return button;
}

void QXTabSegmentedBar::addDivider(double height, const QColor& colour) {
  auto divider = std::make_shared<platform::ui::Layer>();
  divider->setFrame({0, 0, 1, height});
  divider->setBackgroundColor(colour);
  layer().addSublayer(divider);
  dividerArray_.push_back(divider);
}

void QXTabSegmentedBar::addBarButtonsWithStringArray(const QStringList& titles) {
  removeCurrentButtons();
  const bool tablet = sbSegmentBarOnTablet();
  for (qsizetype index = 0; index < titles.size(); ++index) {
    auto button = addButton(index);
    // Case is settled while filling, so a later `setForceUpperCase` affects only the next fill.
    button->textLabel().setText(forceUpperCase_ ? QLocale().toUpper(titles[index]) : titles[index]);
    if (outlined()) {
      button->setOutlineControl(true);
      button->textLabel().setFont(mediumSBFeedFontWithSize(look_.outlinedTitleFontSize[tablet ? 1 : 0]));
      button->textLabel().setAdjustsFontSizeToFitWidth(true);
      button->textLabel().setMinimumScaleFactor(tablet ? 2.0 / 3 : 8.0 / 11);
    }
    insertSubview(button, 0);
    // By place, not by title: equal titles each get their divider.
    if (index + 1 < titles.size()) {
      // The height is taken from the bar's bounds at filling time: a 36-point bar with an inset of
      // 16 gets 20-point dividers.
      addDivider(bounds().height() - look_.titleDividerInset, look_.titleDividerColour);
    }
  }
  setNeedsLayout();
}

void QXTabSegmentedBar::addBarButtonsWithImageArray(const std::vector<platform::image::Image>& images) {
  removeCurrentButtons();
  for (size_t index = 0; index < images.size(); ++index) {
    auto button = addButton(qsizetype(index));
    button->imageView().setImage(images[index].uprightBitmap());
    if (outlined()) button->setOutlineControl(true);
    addSubview(button);
    if (index + 1 < images.size()) addDivider(bounds().height() - 8, Qt::white);
  }
  setNeedsLayout();
}

// Detaches the views and layers before dropping the bar's references, since the view tree would
// otherwise go on showing them. The selected index is left as it was.
void QXTabSegmentedBar::removeCurrentButtons() {
  for (const auto& button : buttonArray_) button->removeFromSuperview();
  for (const auto& divider : dividerArray_) divider->removeFromSuperlayer();
  buttonArray_.clear();
  dividerArray_.clear();
}

QXSegmentBarButton* QXTabSegmentedBar::barButtonAtIndex(qint64 index) const {
  // The range is checked while the index is still signed, so a negative value can't wrap into a
  // large position; `noSelection` fails the upper bound and gives null.
  return index < 0 || index >= qint64(buttonArray_.size()) ? nullptr : buttonArray_[size_t(index)].get();
}

void QXTabSegmentedBar::setSelectedSegmentIndex(qint64 index) {
  if (index == currentSegmentIndex_) return;
  const bool tablet = sbSegmentBarOnTablet();
  if (QXSegmentBarButton* chosen = barButtonAtIndex(index)) {
    chosen->setSelected(true);
    if (!outlined()) chosen->textLabel().setFont(look_.selectedFont(tablet));
  }
  // The old button is found through `currentSegmentIndex_`, so this must happen before that field
  // is overwritten. Going from `noSelection` to 1 finds no old button and only selects segment 1.
  if (QXSegmentBarButton* previous = barButtonAtIndex(currentSegmentIndex_)) {
    previous->setSelected(false);
    if (!outlined()) previous->textLabel().setFont(look_.deselectedFont(tablet));
  }
  currentSegmentIndex_ = index;
}

void QXTabSegmentedBar::didSelectBarButton(QXSegmentBarButton& button) {
  // Tapping the selected segment again stops here, so listeners hear only of real changes.
  if (button.tag() == currentSegmentIndex_) return;
  setSelectedSegmentIndex(button.tag());
  sendActions(platform::ui::ValueChanged);
}

void QXTabSegmentedBar::layoutSubviews() {
  Control::layoutSubviews();
  const double count = double(buttonArray_.size());
  // An empty bar leaves before the division by `count`.
  if (buttonArray_.empty()) return;
  const double width = bounds().width();
  const double height = bounds().height();
  // Rounding up gives whole-point widths. A plain bar 320 wide with 3 segments uses 107 each,
  // starting at 0, 107 and 214. The outlined one first takes off 4 margins of 4 points, giving 102
  // each, starting at 4, 110 and 216.
  const double segment = std::ceil((width - (outlined() ? outlineMargin * count + outlineMargin : 0)) / count);
  for (const auto& button : buttonArray_) {
    const double k = double(button->tag());
    button->setFrame(outlined() ? QRectF(outlineMargin + k * (segment + outlineMargin), outlineMargin, segment,
                                         height - look_.outlinedButtonInset)
                                : QRectF(k * segment, 0, segment, height));
  }
  for (size_t k = 0; k < dividerArray_.size(); ++k) {
    // The frame is reset before the position is set, because a frame carries a position of its
    // own. Looks that don't reset it keep the height given when the bar was filled.
    if (look_.resetsDividerFrames) dividerArray_[k]->setFrame({0, 0, 1, height});
    // Divider k sits on the boundary after segment k: at 107 and 214 for three plain segments of
    // 107.
    dividerArray_[k]->setPosition({double(k + 1) * segment, height / 2});
  }
}

SBTabSegmentedBar::SBTabSegmentedBar(const QRectF& frame)
    : QXTabSegmentedBar(frame, {true,
                                {11, 12},
                                0,
                                sbFeedDarkBackgroundColor(),
                                0,
                                [](bool tablet) { return boldSBFeedFontWithSize(tablet ? 14 : 12); },
                                [](bool tablet) { return mediumSBFeedFontWithSize(tablet ? 14 : 12); },
                                true,
                                [](const QRectF& frame) { return std::make_shared<SBSegmentBarButton>(frame); }}) {}
