#pragma once

#include "platform/ui/controls/Slider.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ProgressView.h"

#include <memory>

// The input gain row: the gain slider (0 to 4), the microphone's level bar and the
// "Not Available" note for inputs whose gain cannot be set. Main thread only.
class SBVocalyneInputGainLevelCell : public platform::ui::TableViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBVocalyneInputGainLevelCellID");

  explicit SBVocalyneInputGainLevelCell(const QString& identifier = cellReuseIdentifier);

  platform::ui::Label& inputLabel() const { return *inputLabel_; }
  platform::ui::ProgressView& inputProgressView() const { return *inputProgressView_; }
  platform::ui::Label& featureNotAvailableLabel() const { return *featureNotAvailableLabel_; }
  platform::ui::Slider& inputLevelSlider() const { return *inputLevelSlider_; }
  platform::ui::View& lineDivider() const { return *lineDivider_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Label> inputLabel_;
  std::shared_ptr<platform::ui::ProgressView> inputProgressView_;
  std::shared_ptr<platform::ui::Label> featureNotAvailableLabel_;
  std::shared_ptr<platform::ui::Slider> inputLevelSlider_;
  std::shared_ptr<platform::ui::View> lineDivider_;
};
