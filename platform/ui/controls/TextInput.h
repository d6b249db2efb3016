#pragma once

#include <QString>

namespace platform::ui {

// A view that takes typed text while it has the keyboard.
class TextInput {
 public:
  virtual ~TextInput() = default;
  virtual void insertText(const QString& text) = 0;
  virtual void deleteBackward() = 0;
};

}  // namespace platform::ui
