/*
 * Declares a table row with a single label that fills it.
 */
#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <memory>

// The introduction's hint row, "Tap to Add to Playlist". Main thread.
class SBSonbrixRadioOnboardAddToCell : public platform::ui::TableViewCell {
 public:
  // The introduction's table dequeues the row by this name, and the constructor takes it as its
  // default, so both stay in step.
  static inline const QString cellReuseIdentifier = QStringLiteral("SBSonbrixRadioOnboardAddToCellID");

  explicit SBSonbrixRadioOnboardAddToCell(
      const QString& reuseIdentifier = SBSonbrixRadioOnboardAddToCell::cellReuseIdentifier);

  platform::ui::Label& infoActionLabel() const { return *infoActionLabel_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Label> infoActionLabel_;
};
