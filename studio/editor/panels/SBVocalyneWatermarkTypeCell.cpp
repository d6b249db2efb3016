/*
 * Offers a choice between text and image through two buttons and a sliding underline. The
 * underline's tag holds the choice: selectButtonAtIndex() writes it, and placeUnderline() reads it
 * to find the button to sit under. Both a new choice and a layout pass end in placeUnderline(), so
 * a choice made before the buttons have frames is still drawn correctly after the next layout.
 */
#include "studio/editor/panels/SBVocalyneWatermarkTypeCell.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/controls/Button.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
constexpr double watermarkTypeCellUnderlineHeight = 2;
constexpr double watermarkTypeCellSeparatorHeight = 1;

// All three strings are localization keys. The title colour is the same in both states, so the
// choice has to be shown by font weight and underline.
std::shared_ptr<Button> watermarkTypeCellButton(const char* title, const char* label, const char* hint) {
  auto button = std::make_shared<Button>();
  button->setTitle(localizedString(QString::fromLatin1(title)));
  button->setTitleColor(sbAppLightTextColor(), StateNormal);
  button->setTitleColor(sbAppLightTextColor(), StateSelected);
  button->setBackgroundColor(Qt::black);
  button->setAccessibilityLabel(localizedString(QString::fromLatin1(label)));
  button->setAccessibilityHint(localizedString(QString::fromLatin1(hint)));
  return button;
}
}  // namespace

SBVocalyneWatermarkTypeCell::SBVocalyneWatermarkTypeCell(Style style, const QString& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier),
      separatorView_(std::make_shared<View>()),
      textButton_(watermarkTypeCellButton("Text", "Text Mode", "Select to display watermark with text")),
      imageButton_(watermarkTypeCellButton("Image", "Image Mode", "Select to display watermark with an image")),
      underlineView_(std::make_shared<View>(QRectF(0, 0, 100, watermarkTypeCellUnderlineHeight))) {
  setSelectionStyle(SelectionStyle::None);
  setBackgroundColor(sbAppDarkControlBackgroundColor());
  setIsAccessibilityElement(false);
  separatorView_->setBackgroundColor(sbAppMediumTextColor());
  underlineView_->setBackgroundColor(sbAppRedColor());
  underlineView_->setTag(textIndex);
  contentView().addSubview(textButton_);
  contentView().addSubview(imageButton_);
  contentView().addSubview(separatorView_);
  // The underline belongs to the cell, not to the content view that holds the buttons, and is
  // added last so that it is drawn over them.
  addSubview(underlineView_);
  // This needs the buttons and the underline to exist. The frames are still unset, so the
  // underline's real position comes with the first layout.
  selectButtonAtIndex(textIndex);
}

void SBVocalyneWatermarkTypeCell::selectButtonAtIndex(int index) {
  // An index other than imageIndex counts as text, and the tag stored below is therefore one of
  // the two known values.
  const bool image = index == imageIndex;
  textButton_->titleLabel().setFont(image ? sbAppMediumFontWithSize(16) : sbAppBoldFontWithSize(16));
  textButton_->setSelected(!image);
  imageButton_->titleLabel().setFont(image ? sbAppBoldFontWithSize(16) : sbAppMediumFontWithSize(16));
  imageButton_->setSelected(image);
  textButton_->setBackgroundColor(Qt::black);
  imageButton_->setBackgroundColor(Qt::black);
  underlineView_->setTag(image ? imageIndex : textIndex);
  placeUnderline();
}

void SBVocalyneWatermarkTypeCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QRectF area = contentView().bounds();
  const double half = area.width() / 2;
  // The separator takes the last unit of height: a row 44 high has buttons of 43 and the line at y
  // 43.
  const double buttonHeight = area.height() - watermarkTypeCellSeparatorHeight;
  textButton_->setFrame({0, 0, half, buttonHeight});
  imageButton_->setFrame({half, 0, area.width() - half, buttonHeight});
  separatorView_->setFrame({0, buttonHeight, area.width(), watermarkTypeCellSeparatorHeight});
  // The underline is derived from the button frames, so it must be placed after them.
  placeUnderline();
}

// Under the chosen button's lower edge, as wide as the button.
void SBVocalyneWatermarkTypeCell::placeUnderline() {
  const bool image = underlineView_->tag() == imageIndex;
  const Button& chosen = image ? *imageButton_ : *textButton_;
  const QRectF buttonBounds = chosen.bounds();
  // With the image button at x 160, 160 wide and 43 high, the underline lands at (160, 41) and is
  // 160 by 2.
  underlineView_->setFrame({image ? chosen.frame().x() : 0, buttonBounds.height() - watermarkTypeCellUnderlineHeight,
                            buttonBounds.width(), watermarkTypeCellUnderlineHeight});
}
