#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <memory>

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

// One preset row of the sound panel's Equalizer and Processor pages: the preset's
// name, a checkmark in the row's tint on the preset the clip uses and, beside
// it, the Edit button that opens the preset's values (hidden unless shown).
class SBVocalyneSoundEqualizerPresetOptionCell : public platform::ui::TableViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBVocalyneSoundEqualizerPresetOptionCellID");

  explicit SBVocalyneSoundEqualizerPresetOptionCell(const QString& reuseIdentifier = cellReuseIdentifier);

  platform::ui::Label& presetLabel() const { return *presetLabel_; }
  // The Edit button.
  platform::ui::Button& customButton() const { return *customButton_; }

  bool isChecked() const { return accessoryView() != nullptr; }
  void setChecked(bool checked);
  QColor tintColor() const { return tintColor_; }
  void setTintColor(const QColor& colour);

  // With the Edit button hidden the row is read as one element named after the
  // preset; with it showing, the name (marked selected) and the button are read apart.
  void applyAccessibilityOptions();

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Label> presetLabel_;
  std::shared_ptr<platform::ui::Button> customButton_;
  QColor tintColor_ = Qt::white;
};
