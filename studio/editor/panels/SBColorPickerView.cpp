/*
 * Combines a wheel for hue and saturation with a slider for brightness and reports the resulting
 * colour to a delegate. A wheel pick first passes through the slider, which applies its
 * brightness, and the slider's colour is what gets reported; a slider move skips the wheel. The
 * white and black buttons and setViewWithColor push a finished colour into both controls instead,
 * in the order wheel, end colour, slider.
 */
#include "studio/editor/panels/SBColorPickerView.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/accessibility/AccessibilityTraits.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/ImageView.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/editor/panels/SBColorHSVValueSlider.h"

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
constexpr double colorPickerWheelSide = 180;
constexpr double colorPickerSplotSide = 40;

// The background is more than decoration: a tapped button's pick is read back from it, so
// restyling the white or black button would change the colour it picks.
std::shared_ptr<Button> colorPickerSplot(const QColor& fill) {
  auto splot = std::make_shared<Button>(Button::Type::Custom, QRectF(0, 0, colorPickerSplotSide, colorPickerSplotSide));
  splot->setBackgroundColor(fill);
  splot->layer().setBorderWidth(1);
  splot->layer().setBorderColor(sbAppControlBackgroundColor());
  return splot;
}

QColor colorPickerOpaque(QColor colour) {
  colour.setAlphaF(1);
  return colour;
}
}  // namespace

SBColorPickerView::SBColorPickerView(const QRectF& frame)
    : View(frame),
      pickerCloseTabView_(std::make_shared<ImageView>(sbBundleImage(QStringLiteral("ColorWheelClose")))),
      currentColorSplot_(colorPickerSplot(Qt::white)),
      originalColorSplot_(colorPickerSplot(Qt::white)),
      whiteColorSplot_(colorPickerSplot(Qt::white)),
      blackColorSplot_(colorPickerSplot(Qt::black)),
      hsvColorView_(std::make_shared<SBColorHSVView>(QRectF(0, 0, colorPickerWheelSide, colorPickerWheelSide))),
      hsvValueSlider_(std::make_shared<SBColorHSVValueSlider>(QRectF(0, 0, colorPickerWheelSide, 30))),
      closeButton_(std::make_shared<Button>(Button::Type::Custom, QRectF(0, 0, 32, 32))) {
  setBackgroundColor(sbAppDarkControlBackgroundColor());
  const QString hint = localizedString(QStringLiteral("Directly interact to select color"));

  pickerCloseTabView_->setFrame(QRectF(frame.width() - 20, 0, 20, frame.height()));
  pickerCloseTabView_->setContentMode(ContentMode::ScaleAspectFit);
  pickerCloseTabView_->setBackgroundColor(sbAppDarkControlBackgroundColor());
  pickerCloseTabView_->setUserInteractionEnabled(false);

  closeButton_->setImage(sbBundleImage(QStringLiteral("MenuClose")));
  closeButton_->setAccessibilityLabel(localizedString(QStringLiteral("Close Menu")));

  // These two only display colours, so neither touches nor the screen reader stop at them.
  for (Button* shown : {currentColorSplot_.get(), originalColorSplot_.get()}) {
    shown->setUserInteractionEnabled(false);
    shown->setIsAccessibilityElement(false);
  }
  whiteColorSplot_->setAccessibilityLabel(localizedString(QStringLiteral("White")));
  blackColorSplot_->setAccessibilityLabel(localizedString(QStringLiteral("Black")));
  for (Button* splot : {whiteColorSplot_.get(), blackColorSplot_.get()}) {
    splot->addAction(TouchUpInside, [this](Control& sender) { colorSplotWasSelected(static_cast<Button&>(sender)); });
  }

  hsvColorView_->setColorDelegate(this);
  hsvColorView_->setAccessibilityLabel(localizedString(QStringLiteral("Color Wheel")));
  hsvColorView_->setAccessibilityHint(hint);

  hsvValueSlider_->setAccessibilityLabel(localizedString(QStringLiteral("Hue, Saturation, Value, Slider")));
  hsvValueSlider_->setAccessibilityTraits(AccessibilityTraitAllowsDirectInteraction |
                                          AccessibilityTraitUpdatesFrequently);
  hsvValueSlider_->setIsAccessibilityElement(true);
  hsvValueSlider_->setAccessibilityHint(hint);
  // The first action reports a drag in progress and the second its end. The slider also sends
  // TouchUpInside when a touch is cancelled, so that too reports a final colour.
  hsvValueSlider_->addAction(ValueChanged, [this](Control&) { sliderChanged(true); });
  hsvValueSlider_->addAction(TouchUpInside | TouchUpOutside, [this](Control&) { sliderChanged(false); });
  // Upright, black end at the bottom.
  hsvValueSlider_->setTransform(QTransform().rotate(-90));

  // The element type is spelled out because the parts have different classes and no common type
  // could be deduced.
  for (const auto& part : std::initializer_list<std::shared_ptr<View>>{
           pickerCloseTabView_, currentColorSplot_, originalColorSplot_, whiteColorSplot_, blackColorSplot_,
           hsvColorView_, hsvValueSlider_, closeButton_}) {
    addSubview(part);
  }
  // Keeps the screen reader within this panel, away from the views around it.
  setAccessibilityViewIsModal(true);
}

SBColorPickerView::~SBColorPickerView() = default;

void SBColorPickerView::layoutSubviews() {
  View::layoutSubviews();
  // Half of the 274 points that wheel, gaps and buttons take up: 180 + 54 + 40. At width 320 the
  // content runs from 23 to 297.
  const double left = bounds().width() / 2 - 137;
  hsvColorView_->setFrame(QRectF(left, 20, colorPickerWheelSide, colorPickerWheelSide));
  const double wheelRight = left + colorPickerWheelSide;
  double top = 24;
  for (Button* splot :
       {whiteColorSplot_.get(), blackColorSplot_.get(), currentColorSplot_.get(), originalColorSplot_.get()}) {
    splot->setFrame(QRectF(wheelRight + 54, top, colorPickerSplotSide, colorPickerSplotSide));
    // 40 points of button and a gap of 4, so the tops are 24, 68, 112 and 156.
    top += 44;
  }
  // Placed by its centre because it is rotated: its 180 by 30 bounds appear 30 wide and 180 high,
  // so a frame would not describe them.
  hsvValueSlider_->setCenter(QPointF(wheelRight + 24, 112));
  closeButton_->setCenter(QPointF(24, 20));
}

void SBColorPickerView::pick(const QColor& colour, bool stillMoving) {
  currentColorSplot_->setBackgroundColor(colour);
  // Stored before the delegate is told, so the picker already answers with the new colour during
  // the call.
  selectedColor_ = colour;
  if (colorDelegate_) colorDelegate_->sbColorPickerViewDidFinishPickingColor(*this, colour, stillMoving);
}

void SBColorPickerView::wheelChanged(bool stillMoving) {
  // Must come before the slider's colour is read, since it recomputes that colour from the new hue
  // and saturation. Pure red on the wheel with the slider at 0.5 gives half-bright red; with the
  // slider at 0, each wheel pick gives black.
  hsvValueSlider_->setEndColor(hsvColorView_->currentColor());
  pick(colorPickerOpaque(hsvValueSlider_->currentColor()), stillMoving);
}

void SBColorPickerView::sbColorHSVViewDidUpdateColorForMove(SBColorHSVView&) { wheelChanged(true); }

void SBColorPickerView::sbColorHSVViewDidUpdateColor(SBColorHSVView&) { wheelChanged(false); }

void SBColorPickerView::sliderChanged(bool stillMoving) {
  pick(colorPickerOpaque(hsvValueSlider_->currentColor()), stillMoving);
}

void SBColorPickerView::colorSplotWasSelected(Button& splot) {
  const QColor colour = splot.backgroundColor();
  currentColorSplot_->setBackgroundColor(colour);
  selectedColor_ = colour;
  hsvColorView_->setCurrentColor(colorPickerOpaque(colour));
  hsvValueSlider_->setEndColor(hsvColorView_->currentColor());
  // Last, because setting the end colour keeps the old brightness. For black, the wheel and end
  // colour turn white and this call alone takes the brightness to 0.
  hsvValueSlider_->setCurrentColor(colour);
  if (colorDelegate_) colorDelegate_->sbColorPickerViewDidFinishPickingColor(*this, colour, false);
}

// Follows the same order as a button pick, but also resets the comparison colour and leaves the
// delegate uncalled.
void SBColorPickerView::setViewWithColor(const QColor& colour) {
  selectedColor_ = colour;
  hsvColorView_->setCurrentColor(colorPickerOpaque(colour));
  hsvValueSlider_->setEndColor(hsvColorView_->currentColor());
  hsvValueSlider_->setCurrentColor(colour);
  currentColorSplot_->setBackgroundColor(colour);
  originalColorSplot_->setBackgroundColor(colour);
}
