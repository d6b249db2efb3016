/*
 * Stacks icon, title and subtitle from top to bottom, with a height that follows the subtitle's
 * text. `show` fills the views, measures the subtitle and sets the frame; `layoutSubviews` then
 * places the three from the resulting bounds. Both use the same side margin, so the text is
 * measured at the width it is drawn in.
 */
#include "SonbrixKit/account/SBUserSignInTableHeaderView.h"

#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <cmath>

using namespace platform::ui;

namespace {
// With the icon's 40 these give 6 + 40 + 28 = 74, where the subtitle starts; the 78 of
// `fixedHeight` leaves it 4 to spare.
constexpr double top = 6;
constexpr double titleHeight = 28;
constexpr double headerSideMargin = 10;
}  // namespace

SBUserSignInTableHeaderView::SBUserSignInTableHeaderView()
    : View(QRectF(0, 0, 320, fixedHeight)),
      signInImageView_(std::make_shared<ImageView>()),
      signInHeaderTitleLabel_(std::make_shared<Label>()),
      signInSubTitleLabel_(std::make_shared<Label>()) {
  setBackgroundColor(Qt::transparent);
  signInImageView_->setContentMode(ContentMode::ScaleAspectFit);
  signInImageView_->layer().setCornerRadius(8);
  signInImageView_->setClipsToBounds(true);
  signInHeaderTitleLabel_->setFont(boldSBFeedFontWithSize(21));
  signInHeaderTitleLabel_->setTextColor(Qt::white);
  signInHeaderTitleLabel_->setShadowColor(QColor::fromRgbF(0, 0, 0, 0.7));
  signInHeaderTitleLabel_->setShadowOffset({1, 1});
  signInHeaderTitleLabel_->setTextAlignment(TextAlignment::Center);
  signInSubTitleLabel_->setFont(regularSBFeedFontWithSize(12));
  signInSubTitleLabel_->setTextColor(Qt::white);
  signInSubTitleLabel_->setTextAlignment(TextAlignment::Center);
  signInSubTitleLabel_->setNumberOfLines(0);
  addSubview(signInImageView_);
  addSubview(signInHeaderTitleLabel_);
  addSubview(signInSubTitleLabel_);
}

void SBUserSignInTableHeaderView::show(const QUrl& iconURL, const QString& title, const QString& subtitle,
                                       double width) {
  // Only a local file is read, at once and on the calling thread; another kind of address gives an
  // empty image.
  signInImageView_->setImage(iconURL.isLocalFile() ? QImage(iconURL.toLocalFile()) : QImage());
  signInHeaderTitleLabel_->setText(title);
  // Nothing to measure, so a new header keeps its initial 320 by 78 frame.
  if (subtitle.isEmpty()) return;
  signInSubTitleLabel_->setAttributedText(AttributedString(subtitle, signInSubTitleLabel_->font(), Qt::white));
  // At width 320 the text wraps within 300; a measured 28.4 is rounded up to 29, making the header
  // 107 high, so the last line isn't cut.
  const double measured = signInSubTitleLabel_->attributedText()
                              .boundingRect({width - 2 * headerSideMargin, subtitleMaximumHeight})
                              .height();
  setFrame({0, 0, width, std::ceil(measured) + fixedHeight});
  setNeedsLayout();
}

void SBUserSignInTableHeaderView::layoutSubviews() {
  View::layoutSubviews();
  const QRectF area = bounds();
  signInImageView_->setFrame({(area.width() - iconSide) / 2, top, iconSide, iconSide});
  const double titleTop = top + iconSide;
  signInHeaderTitleLabel_->setFrame({headerSideMargin, titleTop, area.width() - 2 * headerSideMargin, titleHeight});
  const double subtitleTop = titleTop + titleHeight;
  // Clamped because a header lower than 74 would otherwise give the label a negative height.
  signInSubTitleLabel_->setFrame(
      {headerSideMargin, subtitleTop, area.width() - 2 * headerSideMargin, std::max(0.0, area.height() - subtitleTop)});
}
