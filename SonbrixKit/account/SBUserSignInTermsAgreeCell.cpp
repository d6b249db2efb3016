/*
 * Shows a check box beside a sentence whose last words act as a link. The cell doesn't keep the
 * agreement itself: a press calls `onAgreePressed_`, and the tick changes when the owner calls
 * `setAgreed`. Taps on the label are sorted by a custom attribute that `showTermsText` puts on the
 * terms' name and `termsLabelTapped` looks up.
 */
#include "SonbrixKit/account/SBUserSignInTermsAgreeCell.h"

#include "SonbrixKit/account/SBAccountText.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/views/Label.h"

using namespace platform::ui;

namespace {
constexpr double boxSide = 22;
constexpr double margin = 12;
}  // namespace

SBUserSignInTermsAgreeCell::SBUserSignInTermsAgreeCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier),
      termsAgreeButton_(std::make_shared<Button>(Button::Type::Custom, QRectF(0, 0, boxSide, boxSide))),
      termsLabel_(std::make_shared<Label>()) {
  setSelectionStyle(SelectionStyle::None);
  setBackgroundColor(Qt::transparent);
  contentView().setBackgroundColor(Qt::transparent);
  termsAgreeButton_->layer().setBorderWidth(2);
  termsAgreeButton_->layer().setCornerRadius(4);
  termsAgreeButton_->setClipsToBounds(true);
  termsAgreeButton_->imageView().setContentMode(ContentMode::ScaleAspectFit);
  termsAgreeButton_->setImage(sb_ImageNamed(QStringLiteral("InstrumentCheck.png")).uprightBitmap(), StateSelected);
  // The handler is looked up at the time of the press, so it may be set or replaced after
  // construction, and a cell without one ignores the press.
  termsAgreeButton_->addAction(TouchUpInside, [this](Control&) {
    if (onAgreePressed_) onAgreePressed_();
  });
  termsLabel_->setNumberOfLines(3);
  // The label has to accept touches, or its tap recognizer would not be reached.
  termsLabel_->setUserInteractionEnabled(true);
  termsLabel_->addGestureRecognizer(std::make_shared<TapGestureRecognizer>(
      [this](GestureRecognizer& tap) { termsLabelTapped(tap.locationInView(termsLabel_.get())); }));
  contentView().addSubview(termsAgreeButton_);
  contentView().addSubview(termsLabel_);
  // Also gives the label its first text, since the wording is built together with the colours.
  setOnWhite(false);
}

void SBUserSignInTermsAgreeCell::setOnWhite(bool onWhite) {
  termsAgreeButton_->setBackgroundColor(onWhite ? QColor(242, 242, 242) : QColor(Qt::white));
  termsAgreeButton_->layer().setBorderColor(onWhite ? QColor(Qt::black) : sbFeedBlueColor());
  // The colour is part of the attributed string, so a change of look rebuilds the text.
  showTermsText(onWhite ? sbFeedVeryDarkTextColor() : QColor(Qt::white));
}

void SBUserSignInTermsAgreeCell::setAgreed(bool agreed) {
  termsAgreeButton_->setSelected(agreed);
  termsAgreeButton_->setAccessibilityValue(agreed ? QStringLiteral("1") : QStringLiteral("0"));
}

// "I have read and agree to the" and the terms' name, two blanks apart; the name in the
// medium face, underlined, carrying the link.
void SBUserSignInTermsAgreeCell::showTermsText(const QColor& color) {
  AttributedString text(sbAccountText("I have read and agree to the") + QStringLiteral("  "),
                        regularSBFeedFontWithSize(11), color);
  text.append(sbAccountText("Terms of Service"), mediumSBFeedFontWithSize(11), color,
              {{AttributedString::underlineAttribute, true}, {termsServiceLinkAttribute, true}});
  termsLabel_->setAttributedText(text);
  termsLabel_->setAccessibilityLabel(sbAccountText("Terms of Service"));
  // The button is announced with the whole sentence, the label with the terms' name alone, so the
  // two are told apart by ear.
  termsAgreeButton_->setAccessibilityLabel(text.string());
}

void SBUserSignInTermsAgreeCell::termsLabelTapped(const QPointF& point) {
  // A negative index means no character was hit and must be ruled out before the attribute lookup.
  // With the untranslated wording the first run takes 30 characters, so indexes 0 to 29 press the
  // box and 30 to 45 open the terms.
  const int index = termsLabel_->characterIndexAtPoint(point);
  const bool onTerms = index >= 0 && termsLabel_->attributedText().attribute(termsServiceLinkAttribute, index).toBool();
  const auto& handler = onTerms ? onTermsTapped_ : onAgreePressed_;
  if (handler) handler();
}

void SBUserSignInTermsAgreeCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QRectF area = contentView().bounds();
  termsAgreeButton_->setFrame({margin, (area.height() - boxSide) / 2, boxSide, boxSide});
  // The label starts at 12 + 22 + 10 = 44; in a 320 wide cell it gets 264, and a very narrow cell
  // gives it zero instead of a negative width.
  const double labelLeft = margin + boxSide + 10;
  termsLabel_->setFrame({labelLeft, 0, std::max(0.0, area.width() - labelLeft - margin), area.height()});
}
