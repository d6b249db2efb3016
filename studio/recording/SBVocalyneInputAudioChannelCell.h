#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/views/Label.h"
#include "studio/recording/SBVocalyneInputRowStyle.h"

#include <memory>

// One input channel of a multi-channel interface: whether it is recorded and on
// which ear of the stereo take it lands. Main thread only.
class SBVocalyneInputAudioChannelCell : public platform::ui::TableViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBVocalyneInputAudioChannelCellID");

  explicit SBVocalyneInputAudioChannelCell(const QString& identifier = cellReuseIdentifier);

  platform::ui::Label& outputLabel() const { return *outputLabel_; }
  platform::ui::Switch& outputSwitch() const { return *outputSwitch_; }
  platform::ui::Button& leftEarOutputButton() const { return *earButtons_[0]; }
  platform::ui::Button& bothEarsOutputButton() const { return *earButtons_[1]; }
  platform::ui::Button& rightEarOutputButton() const { return *earButtons_[2]; }
  platform::ui::Label& outputEarLabel() const { return *outputEarLabel_; }
  platform::ui::View& lineDivider() const { return *lineDivider_; }
  const SBEarButtons& earButtons() const { return earButtons_; }

  // Enables the three ear buttons, then marks one: 0 left, 1 both, any other value right.
  void setButtonSelectedAtIndex(int index);
  // An inactive channel: the ear buttons disabled, none marked.
  void deselectAllButtons();
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Label> outputLabel_;
  std::shared_ptr<platform::ui::Switch> outputSwitch_;
  std::shared_ptr<platform::ui::Label> outputEarLabel_;
  SBEarButtons earButtons_;
  std::shared_ptr<platform::ui::View> lineDivider_;
};
