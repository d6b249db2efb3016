/*
 * Builds the head of a form from a picture, a logo, a text label and a bottom line. The
 * constructor fixes their looks and stacking once; the frames come from layoutSubviews, which
 * measures the label anew on each pass. Code that changes the text or font through infoTextLabel()
 * therefore has to ask for a new layout, as the login form does with setNeedsLayout.
 */
#include "SonbrixKit/account/SBUserProfileLoginHeaderView.h"

#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <cmath>

using namespace platform::ui;

namespace {
constexpr QSizeF logoSize{147, 42};
constexpr double logoCentreFromTop = 36;
constexpr double textInset = 21;
constexpr double textMaximumHeight = 320;
}  // namespace

SBUserProfileLoginHeaderView::SBUserProfileLoginHeaderView()
    : View(QRectF(QPointF(), size)),
      backgroundImageView_(std::make_shared<ImageView>(
          sbImageNamed(QStringLiteral("SonbrixUploadBackground"), QStringLiteral("png")).uprightBitmap())),
      sonbrixImageView_(std::make_shared<ImageView>(
          sbImageNamed(QStringLiteral("SonbrixLogoLarge"), QStringLiteral("png")).uprightBitmap())),
      infoTextLabel_(std::make_shared<Label>()),
      lineLayer_(std::make_shared<View>()) {
  setBackgroundColor(Qt::white);
  backgroundImageView_->setContentMode(ContentMode::ScaleAspectFill);
  backgroundImageView_->setClipsToBounds(true);
  backgroundImageView_->setAlpha(0.7);
  infoTextLabel_->setTextColor(sbFeedDarkTextColor());
  infoTextLabel_->setFont(mediumSBFeedFontWithSize(12));
  infoTextLabel_->setNumberOfLines(0);
  infoTextLabel_->setTextAlignment(TextAlignment::Center);
  lineLayer_->setBackgroundColor(sbLineColorLight());
  // The order of this list is the stacking order: the picture goes in first and so lies behind the
  // others.
  for (const auto& part : std::initializer_list<std::shared_ptr<View>>{backgroundImageView_, sonbrixImageView_,
                                                                       infoTextLabel_, lineLayer_}) {
    addSubview(part);
  }
}

// The info text begins just above the mark's bottom edge and is as tall as it needs.
void SBUserProfileLoginHeaderView::layoutSubviews() {
  View::layoutSubviews();
  const QRectF area = bounds();
  backgroundImageView_->setFrame(area);
  // The mark is 42 high around a centre at 36, so it spans 15 to 57; in a width of 320 its left
  // edge is at 86.5.
  const QRectF logo((area.width() - logoSize.width()) / 2, logoCentreFromTop - logoSize.height() / 2, logoSize.width(),
                    logoSize.height());
  sonbrixImageView_->setFrame(logo);
  const double textWidth = area.width() - 2 * textInset;
  const double textHeight = infoTextLabel_->sizeThatFits({textWidth, textMaximumHeight}).height();
  // For a width of 320 the label is 278 wide and starts at 51. A measured height of 33.4 becomes
  // 34 + 16 = 50, so it ends at 101.
  infoTextLabel_->setFrame({textInset, logo.bottom() - 6, textWidth, std::ceil(textHeight) + 16});
  lineLayer_->setFrame({0, area.height() - 1, area.width(), 1});
}
