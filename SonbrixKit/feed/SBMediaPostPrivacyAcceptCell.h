#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/TableViewCell.h"

// The button row of a post's cards: Cancel and OK (or the card's own titles) as two
// rounded, bordered buttons side by side.
class SBMediaPostPrivacyAcceptCell : public platform::ui::TableViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBMediaPostPrivacyAcceptCellID");

  explicit SBMediaPostPrivacyAcceptCell(const QString& reuseIdentifier = cellReuseIdentifier);

  platform::ui::Button& cancelButton() const { return *cancelButton_; }
  platform::ui::Button& setButton() const { return *setButton_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Button> cancelButton_;
  std::shared_ptr<platform::ui::Button> setButton_;
};
