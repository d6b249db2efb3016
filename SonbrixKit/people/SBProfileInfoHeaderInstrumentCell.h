#pragma once

#include "platform/ui/lists/CollectionViewCell.h"

#include <memory>

namespace platform::ui {
class ImageView;
}

// One instrument of a profile header's instruments row: its icon, spoken as the
// instrument's name. A name outside the instrument table shows no icon. Main thread.
class SBProfileInfoHeaderInstrumentCell : public platform::ui::CollectionViewCell {
 public:
  static QString reuseIdentifier() { return QStringLiteral("SBProfileInfoHeaderInstrumentCellID"); }
  static constexpr double side = 36;

  explicit SBProfileInfoHeaderInstrumentCell(const QString& identifier = reuseIdentifier());

  void showInstrument(const QString& name);
  platform::ui::ImageView& instrumentImageView() const { return *instrumentImageView_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::ImageView> instrumentImageView_;
};
