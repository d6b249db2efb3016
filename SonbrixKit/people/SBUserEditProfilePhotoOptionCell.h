#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <functional>
#include <memory>

class SBControlButton;

// A full-width button row of the editors' photo step ("Choose Photo", "Take
// Photo", "Next"); the editor titles and binds the button. Main thread.
class SBUserEditProfilePhotoOptionCell : public platform::ui::TableViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBUserEditProfilePhotoOptionCellID");
  explicit SBUserEditProfilePhotoOptionCell(const QString& reuseIdentifier);

  // The photo step's options: a picture from the library, a picture from the
  // camera, and leaving the step, which stays dimmed until `enabled`.
  enum class Option { ChoosePhoto, TakePhoto, Leave };

  SBControlButton& optionButton() const { return *button_; }
  // Colours and titles the button for `option` and makes `action` its only action.
  void showOption(Option option, const QString& title, bool enabled, std::function<void()> action);

  void layoutSubviews() override;

 private:
  std::shared_ptr<SBControlButton> button_;
};
