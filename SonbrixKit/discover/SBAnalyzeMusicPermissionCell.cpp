/*
 * Draws a choice row as a button whose look depends on two things: the stored granted flag and the
 * passing pressed state. Both setters end in showColours(), which works out fill, text and border
 * afresh, so no earlier colour lingers when a cell is reused.
 */
#include "SonbrixKit/discover/SBAnalyzeMusicPermissionCell.h"

#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace {
constexpr double pressSeconds = 0.2;
}  // namespace

SBAnalyzeMusicPermissionCell::SBAnalyzeMusicPermissionCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier), backgroundButtonView_(std::make_shared<platform::ui::View>()) {
  setSelectionStyle(SelectionStyle::None);
  textLabel().setFont(mediumSBFeedFontWithSize(14));
  textLabel().setHighlightedTextColor(Qt::white);
  backgroundButtonView_->layer().setCornerRadius(4);
  backgroundButtonView_->layer().setBorderWidth(1);
  contentView().insertSubview(backgroundButtonView_, 0);
  showColours(false);
}

void SBAnalyzeMusicPermissionCell::setPermissionSelected(bool granted) {
  permissionItemSelected_ = granted;
  // Repaints at once as not pressed; a reused cell keeps its old flag until this is called.
  showColours(false);
}

void SBAnalyzeMusicPermissionCell::setHighlighted(bool highlighted, bool animated) {
  TableViewCell::setHighlighted(highlighted, animated);
  if (animated) {
    platform::ui::View::animate(pressSeconds, [this, highlighted] { showColours(highlighted); });
  } else {
    showColours(highlighted);
  }
}

void SBAnalyzeMusicPermissionCell::showColours(bool pressed) {
  QColor fill = Qt::white;
  QColor text = sbFeedRedColor();
  // Granted is tested before pressed, so a granted row stays green under the finger.
  if (permissionItemSelected_) {
    fill = sbFeedGreenColor();
    text = Qt::white;
  } else if (pressed) {
    fill = sbFeedDarkTextColor();
    text = Qt::white;
  }
  textLabel().setTextColor(text);
  backgroundButtonView_->setBackgroundColor(fill);
  // A white fill means idle and needs the red outline to show; a filled button takes its own
  // colour as border.
  backgroundButtonView_->layer().setBorderColor(fill == Qt::white ? sbFeedRedColor() : fill);
}

void SBAnalyzeMusicPermissionCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QRectF button = contentView().bounds().adjusted(16, 6, -16, -6);
  backgroundButtonView_->setFrame(button);
  // In a 58-point row the button's centre is at 29, so the 32-point icon spans 13 to 45. The text
  // begins 12 points after the icon and stops 8 short of the button's right edge.
  imageView().setFrame({button.left() + 12, button.center().y() - 16, 32, 32});
  textLabel().setFrame({button.left() + 56, button.top(), button.width() - 64, button.height()});
}
