#pragma once

#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <memory>

// The latency warning row: an icon and the warning text, whose "Learn More" the
// screen makes tappable, in an outlined box. Main thread only.
class SBVocalyneInputOutputLatencyWarnCell : public platform::ui::TableViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBVocalyneInputOutputLatencyWarnCellID");

  explicit SBVocalyneInputOutputLatencyWarnCell(const QString& identifier = cellReuseIdentifier);

  platform::ui::ImageView& warningImageView() const { return *warningImageView_; }
  platform::ui::Label& warningLabel() const { return *warningLabel_; }
  platform::ui::View& warningBackgroundView() const { return *warningBackgroundView_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::View> warningBackgroundView_;
  std::shared_ptr<platform::ui::ImageView> warningImageView_;
  std::shared_ptr<platform::ui::Label> warningLabel_;
};
