#pragma once

#include <QByteArray>

#include <xcb/xcb.h>

#include <atomic>
#include <thread>

namespace testsupport {

// Another X client that takes the CLIPBOARD selection on a connection and thread of
// its own, as a second program on the desktop would. It answers requests for text in
// `form` ("UTF8_STRING" or "STRING", refusing every other but TARGETS, the list of the
// forms it offers) with `text`, a text longer
// than `partBytes` in parts (INCR), each written once the requestor deleted the last;
// or, silent, it never answers at all, as a hung program.
class XClipboardOwner {
 public:
  struct Offer {
    QByteArray text;
    const char* form = "UTF8_STRING";
    int partBytes = 1 << 16;
    bool silent = false;
  };

  explicit XClipboardOwner(const Offer& offer);
  ~XClipboardOwner();
  XClipboardOwner(const XClipboardOwner&) = delete;
  XClipboardOwner& operator=(const XClipboardOwner&) = delete;

  // Whether the display made it the clipboard's owner.
  bool ownsClipboard() const { return owns_; }
  // The requests it was sent, and the bytes of text it handed out (parts included).
  int requests() const { return requests_; }
  qsizetype bytesHandedOut() const { return handedOut_; }

 private:
  struct Transfer {
    xcb_window_t requestor = XCB_NONE;
    xcb_atom_t property = XCB_NONE;
    qsizetype offset = 0;
  };

  xcb_atom_t atom(const char* name);
  void serve();
  void answer(const xcb_selection_request_event_t& request);
  void writeNextPart();
  void notify(const xcb_selection_request_event_t& request, xcb_atom_t property);

  Offer offer_;
  xcb_connection_t* connection_;
  xcb_window_t window_ = XCB_NONE;
  xcb_atom_t clipboard_ = XCB_NONE;
  xcb_atom_t form_ = XCB_NONE;
  xcb_atom_t targets_ = XCB_NONE;
  xcb_atom_t incr_ = XCB_NONE;
  bool owns_ = false;
  Transfer transfer_;
  std::atomic<int> requests_ = 0;
  std::atomic<qsizetype> handedOut_ = 0;
  std::atomic<bool> stopping_ = false;
  std::thread thread_;
};

}  // namespace testsupport
