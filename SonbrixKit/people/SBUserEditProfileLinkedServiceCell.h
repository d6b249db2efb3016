#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <memory>

namespace platform::ui {
class TextField;
}

// A linked-service row of the editors: the network's icon and the handle's field. Main thread.
class SBUserEditProfileLinkedServiceCell : public platform::ui::TableViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBUserEditProfileLinkedServiceCellID");
  explicit SBUserEditProfileLinkedServiceCell(const QString& reuseIdentifier);

  platform::ui::ImageView& serviceImageView() const { return *icon_; }
  platform::ui::TextField& serviceTextField() const { return *field_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::ImageView> icon_;
  std::shared_ptr<platform::ui::TextField> field_;
};
