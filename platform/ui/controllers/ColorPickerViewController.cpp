/*
 * Builds the swatch grid of a modal colour picker and passes the user's choices to a delegate.
 * Loading the view computes a palette, turns each entry into a button and wires it to the same
 * method that code can call to choose a colour. The colour is stored before the delegate is told,
 * so the delegate can read it from the picker. Closing dismisses the picker first and tells the
 * delegate afterwards.
 */
#include "platform/ui/controllers/ColorPickerViewController.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/controls/Button.h"

namespace platform::ui {

namespace {
constexpr double colorPickerSwatchSide = 26;
constexpr double colorPickerMargin = 16;

// Hues across, from light to dark down, and a row of greys from white to black.
std::vector<QColor> colorPickerPalette() {
  std::vector<QColor> colours;
  for (int row = 0; row < ColorPickerViewController::shadeRows; ++row) {
    // Brightness falls by 0.15 a row, from 1.0 to 0.4 over five rows, so the last hue row stays
    // clear of black. The first row is half saturated, which makes it the pale one.
    const double value = 1.0 - 0.15 * row;
    const double saturation = row == 0 ? 0.5 : 1.0;
    for (int column = 0; column < ColorPickerViewController::hueColumns; ++column) {
      colours.push_back(
          QColor::fromHsvF(double(column) / ColorPickerViewController::hueColumns, saturation, value).toRgb());
    }
  }
  for (int column = 0; column < ColorPickerViewController::hueColumns; ++column) {
    // Dividing by one less than the column count makes both ends exact: column 0 gives 1.0 and
    // column 11 gives 0.0.
    const double level = 1.0 - double(column) / (ColorPickerViewController::hueColumns - 1);
    colours.push_back(QColor::fromRgbF(level, level, level));
  }
  return colours;
}
}  // namespace

ColorPickerViewController::ColorPickerViewController() = default;

ColorPickerViewController::~ColorPickerViewController() = default;

void ColorPickerViewController::setSelectedColor(const QColor& colour) {
  if (!colour.isValid()) return;
  selectedColor_ = colour.toRgb();
  if (!supportsAlpha_) selectedColor_.setAlphaF(1);
}

void ColorPickerViewController::chooseColor(const QColor& colour) {
  setSelectedColor(colour);
  if (delegate_) delegate_->colorPickerViewControllerDidSelectColor(*this);
}

void ColorPickerViewController::finish() {
  // The closure holds the picker until the delegate has been told, as dismissal may drop its last
  // other owner. The picker must already be owned by a shared_ptr.
  auto keepAlive = shared_from_this();
  dismiss(true, [this, keepAlive] {
    if (delegate_) delegate_->colorPickerViewControllerDidFinish(*this);
  });
}

void ColorPickerViewController::loadView() {
  auto root = std::make_shared<View>(QRectF(0, 0, 375, 320));
  root->setBackgroundColor(QColor(28, 28, 30));
  auto done = std::make_shared<Button>(Button::Type::System, QRectF(colorPickerMargin, 8, 80, 32));
  done->setTitle(foundation::Localization::localizedString(QStringLiteral("Done")));
  done->setTitleColor(Qt::white);
  done->addAction(TouchUpInside, [this](Control&) { finish(); });
  root->addSubview(done);
  swatches_.clear();
  const auto palette = colorPickerPalette();
  for (size_t i = 0; i < palette.size(); ++i) {
    // Entry 25 lands in column 1 of row 2, at x = 16 + 28 = 44 and y = 52 + 56 = 108.
    const int column = int(i) % hueColumns;
    const int row = int(i) / hueColumns;
    auto swatch =
        std::make_shared<Button>(Button::Type::Custom, QRectF(colorPickerMargin + column * (colorPickerSwatchSide + 2),
                                                              52 + row * (colorPickerSwatchSide + 2),
                                                              colorPickerSwatchSide, colorPickerSwatchSide));
    const QColor colour = palette[i];
    swatch->setBackgroundColor(colour);
    swatch->addAction(TouchUpInside, [this, colour](Control&) { chooseColor(colour); });
    root->addSubview(swatch);
    swatches_.push_back(std::move(swatch));
  }
  setView(std::move(root));
}

}  // namespace platform::ui
