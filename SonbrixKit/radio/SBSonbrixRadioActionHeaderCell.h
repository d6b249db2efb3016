#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <memory>

namespace platform::ui {
class Button;
}

// A row holding one wide button ("Shuffle Play" until its owner retitles it), on the
// radio's near-black: the playlist's first row and the introduction's "Listen Now".
// Its owner gives the button its action once. Main thread.
class SBSonbrixRadioActionHeaderCell : public platform::ui::TableViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBSonbrixRadioActionHeaderCellID");

  explicit SBSonbrixRadioActionHeaderCell(
      const QString& reuseIdentifier = SBSonbrixRadioActionHeaderCell::cellReuseIdentifier);

  platform::ui::Button& actionButton() const { return *actionButton_; }
  // The button's title, its fill and its border.
  void showAction(const QString& title, const QColor& background, const QColor& border);

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Button> actionButton_;
};
