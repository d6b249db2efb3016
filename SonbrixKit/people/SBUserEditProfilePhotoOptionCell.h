#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <memory>

class SBControlButton;

// A full-width button row of the editors' photo step ("Choose Photo", "Take
// Photo", "Next"); the editor titles, colours and binds the button. Main thread.
class SBUserEditProfilePhotoOptionCell : public platform::ui::TableViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBUserEditProfilePhotoOptionCellID");
  explicit SBUserEditProfilePhotoOptionCell(const QString& reuseIdentifier);

  SBControlButton& optionButton() const { return *button_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<SBControlButton> button_;
};
