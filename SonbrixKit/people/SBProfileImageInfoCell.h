#pragma once

#include "platform/ui/lists/CollectionViewCell.h"

#include <memory>

namespace platform::ui {
class ImageView;
}

// A bare picture cell: one icon of the compact profile view's instrument and
// linked-service rows. Main thread.
class SBProfileImageInfoCell : public platform::ui::CollectionViewCell {
 public:
  static QString reuseIdentifier() { return QStringLiteral("SBProfileImageInfoCellID"); }

  explicit SBProfileImageInfoCell(const QString& identifier = reuseIdentifier());

  platform::ui::ImageView& imageInfoView() const { return *imageInfoView_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::ImageView> imageInfoView_;
};
