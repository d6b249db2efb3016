#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <QVariantMap>

#include <memory>

namespace platform::ui {
class Button;
class Label;
class Slider;
class TextField;
}  // namespace platform::ui

// One band of the custom equaliser form: its title and type, and for each value
// the band's type uses (frequency; Q; gain) a caption, a numeric field and a
// slider. The frequency slider is in octaves above 20 Hz (0 to 10). The type
// button only shows the type: it takes no touches. Fields, sliders and the type
// button carry the band's row as their tag.
class SBVocalyneSoundEqualizerCustomCell : public platform::ui::TableViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBVocalyneSoundEqualizerCustomCellID");
  // The values a slider starts at, and a band without "gain" or "q" shows.
  static constexpr double defaultGain = 0;
  static constexpr double defaultQ = 0.01;

  explicit SBVocalyneSoundEqualizerCustomCell(const QString& reuseIdentifier = cellReuseIdentifier);

  // The row height of a band of `type` (0 high pass, 1 low shelf, 2 bell, 3 high
  // shelf, anything else low pass); a band without a type counts as high pass.
  static double rowHeightForBand(const QVariantMap& band);
  // Fills the row `row` from `band`: title, type, the fields in use and their
  // values; a value the band lacks shows its default, never a reused row's.
  void showBand(const QVariantMap& band, qint64 row);

  platform::ui::Label& titleLabel() const { return *titleLabel_; }
  platform::ui::Button& eqTypeButton() const { return *eqTypeButton_; }
  platform::ui::TextField& frequencyTextField() const { return *frequency_.field; }
  platform::ui::TextField& widthTextField() const { return *width_.field; }
  platform::ui::TextField& gainTextField() const { return *gain_.field; }
  platform::ui::Slider& frequencySlider() const { return *frequency_.slider; }
  platform::ui::Slider& qwidthSlider() const { return *width_.slider; }
  platform::ui::Slider& gainSlider() const { return *gain_.slider; }

  void layoutSubviews() override;

 private:
  struct ValueControls {
    std::shared_ptr<platform::ui::Label> label;
    std::shared_ptr<platform::ui::TextField> field;
    std::shared_ptr<platform::ui::Slider> slider;
  };
  ValueControls makeValueControls(const QString& caption, const QString& name, double minimum, double maximum,
                                  double value);
  static void showValue(const ValueControls& controls, double fieldValue, double sliderValue, const QString& unit);
  static void setValueControlsHidden(const ValueControls& controls, bool hidden);
  double layOutValue(const ValueControls& controls, double top, double width) const;

  std::shared_ptr<platform::ui::Label> titleLabel_;
  std::shared_ptr<platform::ui::Button> eqTypeButton_;
  std::shared_ptr<platform::ui::View> lineDivder_;
  ValueControls frequency_;
  ValueControls width_;
  ValueControls gain_;
};
