#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <memory>

namespace platform::ui {
class TextView;
}

// The bio row of the profile editing screen: a text view over a line. Main thread.
class SBUserProfileTextViewCell : public platform::ui::TableViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBUserEditUserBioCellIdentifier");
  explicit SBUserProfileTextViewCell(const QString& reuseIdentifier);

  platform::ui::TextView& textView() const { return *textView_; }
  platform::ui::View& lineLayer() const { return *line_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::TextView> textView_;
  std::shared_ptr<platform::ui::View> line_;
};
