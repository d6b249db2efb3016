/*
 * Holds the parts of the monitoring row and lends them out by reference, so the switch itself is
 * the only record of the on or off choice.
 */
#pragma once

#include "platform/ui/controls/Switch.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/views/Label.h"

#include <memory>

// The monitoring row: hearing the microphone while recording, on or off. Main thread only.
class SBVocalyneInputMonitorCell : public platform::ui::TableViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBVocalyneInputMonitorCellID");
  // The untranslated key; the constructor translates it, so code measuring the text must translate
  // it too.
  static inline const QString infoText = QStringLiteral("Hear microphone input while recording");

  explicit SBVocalyneInputMonitorCell(const QString& identifier = cellReuseIdentifier);

  // These references stay valid only as long as the row does.
  platform::ui::Label& monitorLabel() const { return *monitorLabel_; }
  platform::ui::Label& monitorInfoLabel() const { return *monitorInfoLabel_; }
  platform::ui::Switch& monitorSwitch() const { return *monitorSwitch_; }
  platform::ui::View& lineDivider() const { return *lineDivider_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Label> monitorLabel_;
  std::shared_ptr<platform::ui::Label> monitorInfoLabel_;
  std::shared_ptr<platform::ui::Switch> monitorSwitch_;
  std::shared_ptr<platform::ui::View> lineDivider_;
};
