/*
 * Fetches the clipboard's text straight from the X server. A read connects, checks that the
 * selection has an owner, then asks for the text in one form after another until one is given. The
 * owner puts its answer in a property of the reader's window, which is read in pieces, or part by
 * part when the owner announces an incremental transfer. Both ways stop early once the caller's
 * `enough` is satisfied, so the result may be only the start of the clipboard. Waits for the owner
 * all go through awaitEvent.
 */
#include "platform/ui/controls/XSelectionReader.h"

#include "platform/ui/Logging.h"

#include <QDeadlineTimer>

#include <poll.h>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace platform::ui {

namespace {
// A property is read in pieces of this many 32-bit units (64 KiB), so a long text
// costs no more than the pieces a paste uses.
constexpr uint32_t pieceLongs = 16384;
// An INCR part is read whole, however large the owner made it.
constexpr uint32_t wholeProperty = UINT32_MAX / 4;

// The event's kind; a sent event (SelectionNotify always is) carries a flag beside it.
uint8_t kindOf(const xcb_generic_event_t& event) { return event.response_type & 0x7f; }

// The view points into the reply's own memory, so it must not outlive the reply.
QByteArrayView valueOf(xcb_get_property_reply_t& reply) {
  return {static_cast<const char*>(xcb_get_property_value(&reply)), xcb_get_property_value_length(&reply)};
}
}  // namespace

XSelectionReader::XSelectionReader(std::chrono::milliseconds answerBound) : answerBound_(answerBound) {}

XSelectionReader::~XSelectionReader() {
  // xcb_connect returns an object even when it fails, and that too has to be released here.
  if (connection_) xcb_disconnect(connection_);
}

bool XSelectionReader::connect() {
  int screenNumber = 0;
  connection_ = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(connection_)) return false;
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  // Counts the default screen's number down to zero; if the screens run out first, `rem` is 0 and
  // connecting fails.
  for (; screens.rem > 0 && screenNumber > 0; --screenNumber) xcb_screen_next(&screens);
  if (screens.rem == 0) return false;

  window_ = xcb_generate_id(connection_);
  // Incremental parts are announced by property changes, which reach this window only when
  // selected. SelectionNotify needs no mask.
  const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screens.data->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);

  // The requests all go out before the first reply is awaited, which saves round trips. The order
  // must match `atoms` below.
  const std::array<const char*, 4> names{"CLIPBOARD", "UTF8_STRING", "INCR", "VOCALYNE_PASTE"};
  std::array<xcb_intern_atom_cookie_t, 4> cookies{};
  for (size_t i = 0; i < names.size(); ++i)
    cookies[i] = xcb_intern_atom(connection_, 0, uint16_t(std::strlen(names[i])), names[i]);
  std::array<xcb_atom_t*, 4> atoms{&clipboard_, &utf8String_, &incr_, &property_};
  for (size_t i = 0; i < names.size(); ++i) {
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection_, cookies[i], nullptr));
    if (!reply) return false;
    *atoms[i] = reply->atom;
  }
  return true;
}

QString XSelectionReader::read(const ClipboardReader::Enough& enough) {
  if (!connect()) {
    qCWarning(lcClipboard) << "The display could not be reached for the clipboard; the paste takes nothing";
    return {};
  }
  const Reply<xcb_get_selection_owner_reply_t> owner(
      xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, clipboard_), nullptr));
  if (!owner || owner->owner == XCB_NONE) return {};

  const std::array<std::pair<xcb_atom_t, QStringConverter::Encoding>, 2> forms{
      {{utf8String_, QStringConverter::Utf8}, {XCB_ATOM_STRING, QStringConverter::Latin1}}};
  // Only a refusal moves on to the next form. An owner that stays silent ends the read, so its
  // silence is waited out once, not once per form.
  for (const auto& [target, encoding] : forms) {
    switch (requestConversion(target)) {
      case Answer::Given:
        return readProperty(QStringDecoder(encoding), enough);
      case Answer::None:
        qCWarning(lcClipboard) << "The clipboard's owner did not answer within" << answerBound_.count()
                               << "ms; the paste takes nothing";
        return {};
      case Answer::Refused:
        break;
    }
  }
  return {};
}

XSelectionReader::Answer XSelectionReader::requestConversion(xcb_atom_t target) {
  xcb_convert_selection(connection_, window_, clipboard_, target, property_, XCB_CURRENT_TIME);
  // xcb buffers requests; without the flush the wait could run out before the server had seen this
  // one.
  xcb_flush(connection_);
  const auto notify = awaitEvent([&](const xcb_generic_event_t& event) {
    if (kindOf(event) != XCB_SELECTION_NOTIFY) return false;
    const auto& selection = reinterpret_cast<const xcb_selection_notify_event_t&>(event);
    return selection.requestor == window_ && selection.selection == clipboard_ && selection.target == target;
  });
  if (!notify) return Answer::None;
  return reinterpret_cast<const xcb_selection_notify_event_t&>(*notify).property == XCB_NONE ? Answer::Refused
                                                                                             : Answer::Given;
}

QString XSelectionReader::readProperty(QStringDecoder decoder, const ClipboardReader::Enough& enough) {
  QString text;
  // Offsets count 32-bit units, as pieceLongs does. A text of 150,000 bytes is read at offsets 0,
  // 16384 and 32768, the last piece holding 18,928 bytes. The decoder keeps its state between
  // pieces, so a character split across two of them still decodes.
  for (uint32_t offset = 0;; offset += pieceLongs) {
    const auto cookie =
        xcb_get_property(connection_, 0, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, offset, pieceLongs);
    const Reply<xcb_get_property_reply_t> piece(xcb_get_property_reply(connection_, cookie, nullptr));
    if (!piece) return {};
    // A large text comes in parts: deleting the property asks the owner for the first.
    if (piece->type == incr_) {
      xcb_delete_property(connection_, window_, property_);
      return readIncrements(std::move(decoder), enough);
    }
    text += decoder.decode(valueOf(*piece));
    if (piece->bytes_after == 0 || enough(text)) return text;
  }
}

QString XSelectionReader::readIncrements(QStringDecoder decoder, const ClipboardReader::Enough& enough) {
  QString text;
  while (!enough(text)) {
    xcb_flush(connection_);
    const auto part = awaitEvent([&](const xcb_generic_event_t& event) {
      if (kindOf(event) != XCB_PROPERTY_NOTIFY) return false;
      const auto& change = reinterpret_cast<const xcb_property_notify_event_t&>(event);
      // Deleting the property raises a notification too; only a new value means that a part is
      // there to read.
      return change.window == window_ && change.atom == property_ && change.state == XCB_PROPERTY_NEW_VALUE;
    });
    if (!part) {
      qCWarning(lcClipboard) << "The clipboard's owner stopped answering within" << answerBound_.count()
                             << "ms; the paste takes nothing";
      // The parts already received are dropped, so a broken transfer does not pass for a whole
      // text.
      return {};
    }
    // Reading a part deletes it, which asks the owner for the next; an empty one ends the text.
    const auto cookie =
        xcb_get_property(connection_, 1, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, wholeProperty);
    // The length asked for must cover the whole part, since the server deletes a property on
    // reading only when no bytes of it remain.
    const Reply<xcb_get_property_reply_t> value(xcb_get_property_reply(connection_, cookie, nullptr));
    if (!value) return {};
    if (value->value_len == 0) break;
    text += decoder.decode(valueOf(*value));
  }
  return text;
}

XSelectionReader::Reply<xcb_generic_event_t> XSelectionReader::awaitEvent(
    const std::function<bool(const xcb_generic_event_t&)>& accepts) {
  // Set once for the whole wait, so unrelated events do not extend it.
  const QDeadlineTimer deadline(answerBound_);
  for (;;) {
    // The queue is emptied before polling: xcb may already have taken the event off the socket,
    // and poll would then sleep despite it.
    while (Reply<xcb_generic_event_t> event{xcb_poll_for_event(connection_)}) {
      // Other events are dropped. That includes the property change that announces an incremental
      // transfer, which arrives before SelectionNotify and would otherwise be taken for the first
      // part.
      if (accepts(*event)) return event;
    }
    if (xcb_connection_has_error(connection_) || deadline.hasExpired()) return nullptr;
    pollfd ready{xcb_get_file_descriptor(connection_), POLLIN, 0};
    if (poll(&ready, 1, int(deadline.remainingTime())) < 0 && errno != EINTR) return nullptr;
  }
}

}  // namespace platform::ui
