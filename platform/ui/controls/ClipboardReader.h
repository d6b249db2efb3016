#pragma once

#include <QString>

#include <chrono>
#include <functional>

namespace platform::ui {

// The desktop clipboard's text for a paste, read on the main thread without trusting
// the program that owns the clipboard. On X the selection is asked for on a connection
// of the reader's own, and an owner that does not answer within `answerBound` (a hung
// program) is given up on, where Qt's clipboard waits its own time-out for each of
// several requests. Text that comes in parts (INCR) is read only until `enough` says so.
// Our own program's clipboard, and every clipboard off X, is Qt's.
class ClipboardReader {
 public:
  // Whether the text read so far is all a paste can use: reading stops there.
  using Enough = std::function<bool(const QString& textSoFar)>;
  // How long each step of the owner's answer is waited for.
  static constexpr std::chrono::milliseconds answerBound{1000};

  // The clipboard's text, or none when it holds none or its owner fails to answer.
  static QString text(const Enough& enough);
};

}  // namespace platform::ui
