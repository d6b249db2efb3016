#pragma once

#include "platform/ui/controls/ClipboardReader.h"

#include <QString>
#include <QStringDecoder>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>

namespace platform::ui {

// One read of the X display's CLIPBOARD selection as text, on a connection of its own
// (to $DISPLAY) and into a property of a small window of its own, so no wait of it
// holds anything of Qt's. Every step of the owner's answer is waited for at most
// `answerBound`; past it the owner counts as one that will not answer. Closing the
// connection destroys the window, which ends a transfer left unfinished.
class XSelectionReader {
 public:
  explicit XSelectionReader(std::chrono::milliseconds answerBound);
  ~XSelectionReader();
  XSelectionReader(const XSelectionReader&) = delete;
  XSelectionReader& operator=(const XSelectionReader&) = delete;

  // The text, as UTF-8 or else as Latin-1 (STRING); none when the clipboard has no
  // owner, the owner offers no text or fails to answer, or the display is out of reach.
  QString read(const ClipboardReader::Enough& enough);

 private:
  struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
  };
  template <typename T>
  using Reply = std::unique_ptr<T, FreeReply>;
  enum class Answer { None, Refused, Given };

  bool connect();
  Answer requestConversion(xcb_atom_t target);
  QString readProperty(QStringDecoder decoder, const ClipboardReader::Enough& enough);
  QString readIncrements(QStringDecoder decoder, const ClipboardReader::Enough& enough);
  // The next event `accepts` takes, waiting at most `answerBound_` for it; null past it.
  Reply<xcb_generic_event_t> awaitEvent(const std::function<bool(const xcb_generic_event_t&)>& accepts);

  std::chrono::milliseconds answerBound_;
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t window_ = XCB_NONE;
  xcb_atom_t clipboard_ = XCB_NONE;
  xcb_atom_t utf8String_ = XCB_NONE;
  xcb_atom_t incr_ = XCB_NONE;
  xcb_atom_t property_ = XCB_NONE;
};

}  // namespace platform::ui
