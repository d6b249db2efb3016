#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <memory>

namespace platform::ui {
class ActivityIndicatorView;
}

// A white section title of the earlier profile editor ("Username", "Bio"), with a
// spinner at its right and a line under it, both hidden. Main thread.
class SBUserEditProfileHeaderCell : public platform::ui::TableViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBUserEditProfileHeaderIdentifier");
  explicit SBUserEditProfileHeaderCell(const QString& reuseIdentifier);

  platform::ui::Label& titleHeaderLabel() const { return *title_; }
  platform::ui::View& lineLayer() const { return *line_; }
  platform::ui::ActivityIndicatorView& activityIndicator() const { return *spinner_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Label> title_;
  std::shared_ptr<platform::ui::View> line_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> spinner_;
};
