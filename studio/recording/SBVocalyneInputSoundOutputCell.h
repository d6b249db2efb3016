#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/views/Label.h"
#include "studio/recording/SBVocalyneInputRowStyle.h"

#include <memory>

// A volume-and-ear row: one element of the monitor mix (the microphone, the
// metronome or guide music, the recorded takes), its level on a 0-to-4 slider and
// the ear it is heard on. Main thread only.
class SBVocalyneInputSoundOutputCell : public platform::ui::TableViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBVocalyneInputSoundOutputCellID");

  explicit SBVocalyneInputSoundOutputCell(const QString& identifier = cellReuseIdentifier);

  platform::ui::Label& outputLabel() const { return *outputLabel_; }
  platform::ui::Slider& outputSlider() const { return *outputSlider_; }
  platform::ui::Button& leftEarOutputButton() const { return *earButtons_[0]; }
  platform::ui::Button& bothEarsOutputButton() const { return *earButtons_[1]; }
  platform::ui::Button& rightEarOutputButton() const { return *earButtons_[2]; }
  platform::ui::Label& outputEarLabel() const { return *outputEarLabel_; }
  platform::ui::View& lineDivider() const { return *lineDivider_; }
  const SBEarButtons& earButtons() const { return earButtons_; }

  // 0 marks the left ear, 1 both, any other value the right.
  void setButtonSelectedAtIndex(int index);
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Label> outputLabel_;
  std::shared_ptr<platform::ui::Slider> outputSlider_;
  std::shared_ptr<platform::ui::Label> outputEarLabel_;
  SBEarButtons earButtons_;
  std::shared_ptr<platform::ui::View> lineDivider_;
};
