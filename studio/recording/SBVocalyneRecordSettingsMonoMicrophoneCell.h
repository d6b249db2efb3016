/*
 * Declares a settings row that owns a title, a switch and a divider line and lends them out by
 * reference, so the switch's state and handling can be set from outside.
 */
#pragma once

#include "platform/ui/controls/Switch.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/views/Label.h"

#include <memory>

// A switch row of the microphone settings: a recording choice and its switch. Main thread only.
class SBVocalyneRecordSettingsMonoMicrophoneCell : public platform::ui::TableViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBVocalyneRecordSettingsMonoMicrophoneCellID");

  explicit SBVocalyneRecordSettingsMonoMicrophoneCell(const QString& identifier = cellReuseIdentifier);

  platform::ui::Label& monoRecordLabel() const { return *monoRecordLabel_; }
  platform::ui::Switch& monoRecordSwitch() const { return *monoRecordSwitch_; }
  platform::ui::View& lineDivider() const { return *lineDivider_; }

  void layoutSubviews() override;

 private:
  // The members are initialised in this order, whatever order a constructor lists them in, so the
  // parts join the content view title first, divider last.
  std::shared_ptr<platform::ui::Label> monoRecordLabel_;
  std::shared_ptr<platform::ui::Switch> monoRecordSwitch_;
  std::shared_ptr<platform::ui::View> lineDivider_;
};
