/*
 * Builds a dimmed overlay with a red-bordered box near its top, holding a text field and a clear
 * button that layoutSubviews places again whenever the view is laid out.
 */
#include "studio/editor/panels/SBVocalyneInputWatermarkView.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
constexpr double inputWatermarkViewMargin = 20;
constexpr double inputWatermarkViewTop = 80;
const QColor inputWatermarkViewFieldGrey(33, 33, 33);
}  // namespace

SBVocalyneInputWatermarkView::SBVocalyneInputWatermarkView()
    : watermarkBackground_(std::make_shared<View>()),
      watermarkTextField_(std::make_shared<TextField>()),
      clearButton_(std::make_shared<Button>()) {
  setBackgroundColor(QColor::fromRgbF(0, 0, 0, 0.85));
  watermarkTextField_->setFont(sbAppMediumFontWithSize(16));
  // Light on the dark field, like the row the text is shown in afterwards.
  watermarkTextField_->setTextColor(sbAppLightTextColor());
  watermarkTextField_->setBackgroundColor(inputWatermarkViewFieldGrey);
  // The box shares the field's grey, so field and button look like one control.
  watermarkBackground_->setBackgroundColor(inputWatermarkViewFieldGrey);
  watermarkBackground_->layer().setBorderColor(sbAppRedColor());
  watermarkBackground_->layer().setBorderWidth(1);
  watermarkBackground_->layer().setCornerRadius(4);
  clearButton_->setTitle(QStringLiteral("\u2715"));
  clearButton_->setTitleColor(sbAppMediumTextColor());
  // The title is only a cross symbol, so a screen reader needs this spoken name.
  clearButton_->setAccessibilityLabel(localizedString(QStringLiteral("Clear text")));
  watermarkBackground_->addSubview(watermarkTextField_);
  watermarkBackground_->addSubview(clearButton_);
  addSubview(watermarkBackground_);
}

void SBVocalyneInputWatermarkView::layoutSubviews() {
  View::layoutSubviews();
  const QRectF area = bounds();
  watermarkBackground_->setFrame({inputWatermarkViewMargin, inputWatermarkViewTop,
                                  qMax(0.0, area.width() - 2 * inputWatermarkViewMargin), fieldHeight});
  // The children are placed in the box's own coordinates, so its bounds are read after its frame
  // is set.
  const QRectF frame = watermarkBackground_->bounds();
  clearButton_->setFrame({frame.width() - fieldHeight, 0, fieldHeight, fieldHeight});
  // Stops 8 short of the square clear button. If fieldHeight were 44, a box 280 wide would put the
  // button at 236 and give the field 280 - 16 - 44 = 220, ending at 228. In a very narrow view the
  // width stops at zero instead of going negative.
  watermarkTextField_->setFrame({8, 2, qMax(0.0, frame.width() - 16 - fieldHeight), fieldHeight - 4});
}
