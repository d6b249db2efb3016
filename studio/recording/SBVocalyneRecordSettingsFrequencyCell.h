/*
 * Declares a settings row that owns a label, two buttons and a divider line and lends them out by
 * reference, so that code outside the row can set them up and listen to them.
 */
#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/views/Label.h"

#include <memory>

// The recording frequency row of the microphone settings: 44.1 kHz (tag 1) or
// 48 kHz (tag 2). Main thread only.
class SBVocalyneRecordSettingsFrequencyCell : public platform::ui::TableViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBVocalyneRecordSettingsFrequencyCellID");

  explicit SBVocalyneRecordSettingsFrequencyCell(const QString& identifier = cellReuseIdentifier);

  // The accessors dereference without a check, so the constructor must fill all four pointers; a
  // borrowed reference does not keep its part alive.
  platform::ui::Label& frequencyLabel() const { return *frequencyLabel_; }
  platform::ui::Button& frequencyButton1() const { return *frequencyButton1_; }
  platform::ui::Button& frequencyButton2() const { return *frequencyButton2_; }
  platform::ui::View& lineDivider() const { return *lineDivider_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Label> frequencyLabel_;
  std::shared_ptr<platform::ui::Button> frequencyButton1_;
  std::shared_ptr<platform::ui::Button> frequencyButton2_;
  std::shared_ptr<platform::ui::View> lineDivider_;
};
