#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <memory>

// The picture row at the top of the radio's introduction. Main thread.
class SBSonbrixRadioOnboardHeaderCell : public platform::ui::TableViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBSonbrixRadioOnboardHeaderCellID");

  explicit SBSonbrixRadioOnboardHeaderCell(
      const QString& reuseIdentifier = SBSonbrixRadioOnboardHeaderCell::cellReuseIdentifier);

  platform::ui::ImageView& headerImageView() const { return *headerImageView_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::ImageView> headerImageView_;
};
