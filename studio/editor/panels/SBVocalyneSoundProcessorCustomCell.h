#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <memory>

namespace platform::ui {
class Label;
class Slider;
class TextField;
}  // namespace platform::ui
struct SBSoundValueRange;

// One value of the custom forms with a title, a slider and a numeric field: a
// dynamics value of the noise gate or compressor, or the equaliser's master gain.
class SBVocalyneSoundProcessorCustomCell : public platform::ui::TableViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBVocalyneSoundProcessorCustomCellID");
  static inline const QString masterGainReuseIdentifier =
      QStringLiteral("SBVocalyneSoundEqualizerMasterGainCustomCellID");

  explicit SBVocalyneSoundProcessorCustomCell(const QString& reuseIdentifier = cellReuseIdentifier);

  platform::ui::Label& titleLabel() const { return *titleLabel_; }
  platform::ui::Slider& processorSlider() const { return *processorSlider_; }
  platform::ui::TextField& textFieldValue() const { return *textFieldValue_; }

  // Shows `value` in `range`: the slider spans the range and takes the value, the
  // field writes it with the range's decimals, and both carry the spoken texts.
  void showValue(const SBSoundValueRange& range, double value);
  // After a drag: the field writes `value` and the spoken value follows it.
  void showSliderValue(const SBSoundValueRange& range, double value);

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Label> titleLabel_;
  std::shared_ptr<platform::ui::Slider> processorSlider_;
  std::shared_ptr<platform::ui::TextField> textFieldValue_;
  std::shared_ptr<platform::ui::View> lineDivder_;
};
