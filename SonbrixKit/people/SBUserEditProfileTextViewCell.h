#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <memory>

namespace platform::ui {
class TextView;
}

// The earlier profile editor's bio row: white text on clear over a white line. Main thread.
class SBUserEditProfileTextViewCell : public platform::ui::TableViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBUserEditProfileTextViewIdentifier");
  explicit SBUserEditProfileTextViewCell(const QString& reuseIdentifier);

  platform::ui::TextView& textView() const { return *textView_; }
  platform::ui::View& lineLayer() const { return *line_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::TextView> textView_;
  std::shared_ptr<platform::ui::View> line_;
};
