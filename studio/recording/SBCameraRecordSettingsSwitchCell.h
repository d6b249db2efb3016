#pragma once

#include "platform/ui/controls/Switch.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/views/Label.h"

#include <memory>

// The lead count-down row of the metronome and song settings: its text and a
// switch announced by the same text. The screen binds the switch. Main thread only.
class SBCameraRecordSettingsSwitchCell : public platform::ui::TableViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBCameraRecordSettingsSwitchCellID");
  static inline const QString text = QStringLiteral("Use four second lead countdown when recording");

  explicit SBCameraRecordSettingsSwitchCell(const QString& identifier = cellReuseIdentifier);

  platform::ui::Label& infoLabel() const { return *infoLabel_; }
  platform::ui::Switch& infoSwitch() const { return *infoSwitch_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Label> infoLabel_;
  std::shared_ptr<platform::ui::Switch> infoSwitch_;
};
