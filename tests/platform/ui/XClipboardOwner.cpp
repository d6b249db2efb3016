/*
 * Serves the CLIPBOARD selection from an xcb connection of its own. The constructor makes the
 * blocking round trips for the atoms and the ownership on the caller's thread and starts the
 * serving thread last. From then on serve() reads the events, passes selection requests to
 * answer() and deletions of the transfer's property to writeNextPart(); both hand text over by
 * writing properties on the requestor's window. The transfer's state belongs to the serving
 * thread, while the counters and the stop flag are atomic because both threads use them.
 */
#include "tests/platform/ui/XClipboardOwner.h"

#include <poll.h>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace testsupport {

namespace {
// xcb allocates replies and events with malloc, so they must go back through free() and not
// through delete.
struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// How often the serving thread looks whether it should stop.
constexpr int stopCheckMs = 20;
}  // namespace

XClipboardOwner::XClipboardOwner(const Offer& offer) : offer_(offer), connection_(xcb_connect(nullptr, nullptr)) {
  // xcb_connect returns an object even when it fails, so the destructor can disconnect it either
  // way. Here no thread starts and owns_ stays false.
  if (xcb_connection_has_error(connection_)) return;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
  window_ = xcb_generate_id(connection_);
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
  clipboard_ = atom("CLIPBOARD");
  form_ = atom(offer_.form);
  targets_ = atom("TARGETS");
  incr_ = atom("INCR");
  // Taking a selection has no reply of its own. Asking for the owner afterwards tells whether it
  // worked, and its round trip means the display has handled the change before the constructor
  // returns.
  xcb_set_selection_owner(connection_, window_, clipboard_, XCB_CURRENT_TIME);
  const Reply<xcb_get_selection_owner_reply_t> owner(
      xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, clipboard_), nullptr));
  owns_ = owner && owner->owner == window_;
  // Started last, since the thread reads the window and the atoms without a lock.
  thread_ = std::thread([this] { serve(); });
}

XClipboardOwner::~XClipboardOwner() {
  stopping_ = true;
  // The thread sees the flag after at most one poll timeout, about 20 ms when idle. It must have
  // ended before the disconnect, because it uses the connection until then.
  if (thread_.joinable()) thread_.join();
  xcb_disconnect(connection_);
}

xcb_atom_t XClipboardOwner::atom(const char* name) {
  const auto cookie = xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name);
  const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection_, cookie, nullptr));
  return reply ? reply->atom : XCB_NONE;
}

void XClipboardOwner::serve() {
  while (!stopping_ && !xcb_connection_has_error(connection_)) {
    pollfd ready{xcb_get_file_descriptor(connection_), POLLIN, 0};
    // The result is not needed: xcb_poll_for_event does not block, and it also finds events that
    // xcb has already read into its queue, which the descriptor no longer reports.
    poll(&ready, 1, stopCheckMs);
    while (const Reply<xcb_generic_event_t> event{xcb_poll_for_event(connection_)}) {
      // The top bit only marks an event sent by another client, so it is masked off before
      // comparing.
      const uint8_t kind = event->response_type & 0x7f;
      if (kind == XCB_SELECTION_REQUEST) {
        ++requests_;
        if (!offer_.silent) answer(reinterpret_cast<const xcb_selection_request_event_t&>(*event));
      } else if (kind == XCB_PROPERTY_NOTIFY) {
        const auto& change = reinterpret_cast<const xcb_property_notify_event_t&>(*event);
        // Writing a part also raises a property event, with the state for a new value. Without the
        // check for a deletion, each part would set off the next before the requestor had read it.
        if (change.window == transfer_.requestor && change.atom == transfer_.property &&
            change.state == XCB_PROPERTY_DELETE)
          writeNextPart();
      }
    }
    // Answers are only buffered until here; unflushed, the requestor would go on waiting.
    xcb_flush(connection_);
  }
}

void XClipboardOwner::answer(const xcb_selection_request_event_t& request) {
  // Older clients may name no property; by convention the target's atom then serves as the
  // property.
  const xcb_atom_t property = request.property == XCB_NONE ? request.target : request.property;
  if (request.target == targets_) {
    const xcb_atom_t offered[] = {targets_, form_};
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32, 2, offered);
    return notify(request, property);
  }
  if (request.target != form_) return notify(request, XCB_NONE);
  if (offer_.text.size() <= offer_.partBytes) {
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property, form_, 8,
                        uint32_t(offer_.text.size()), offer_.text.constData());
    handedOut_ += offer_.text.size();
    return notify(request, property);
  }
  // Told of the requestor deleting each part, it writes the next.
  const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  // Must come before the INCR property is announced, or the requestor's first deletion could go
  // unseen and the transfer would never start.
  xcb_change_window_attributes(connection_, request.requestor, XCB_CW_EVENT_MASK, &events);
  const uint32_t size = uint32_t(offer_.text.size());
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property, incr_, 32, 1, &size);
  // Offset 0 because no text has gone out yet: the deletion of the INCR property itself brings the
  // first part.
  transfer_ = {request.requestor, property, 0};
  notify(request, property);
}

// With 10000 bytes and parts of 4096, successive calls write 4096, 4096, 1808 and 0 bytes. The
// empty part tells the requestor that the text is complete, and clearing the transfer then keeps
// its deletion from starting another.
void XClipboardOwner::writeNextPart() {
  const qsizetype length = std::min<qsizetype>(offer_.partBytes, offer_.text.size() - transfer_.offset);
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, transfer_.requestor, transfer_.property, form_, 8,
                      uint32_t(length), offer_.text.constData() + transfer_.offset);
  transfer_.offset += length;
  handedOut_ += length;
  // The empty part that ends the text has been written.
  if (length == 0) transfer_ = {};
}

// XCB_NONE as the property tells the requestor that the request is refused. Otherwise the data
// must be written first, since the requestor reads the property once notified.
void XClipboardOwner::notify(const xcb_selection_request_event_t& request, xcb_atom_t property) {
  // An event is sent as 32 bytes, more than the notification's own size.
  union {
    xcb_selection_notify_event_t notification;
    char bytes[32];
  } event{};
  event.notification.response_type = XCB_SELECTION_NOTIFY;
  event.notification.time = request.time;
  event.notification.requestor = request.requestor;
  event.notification.selection = request.selection;
  event.notification.target = request.target;
  event.notification.property = property;
  // With an empty event mask the display delivers to the client that created the requestor's
  // window, whatever events that client selected.
  xcb_send_event(connection_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, event.bytes);
}

}  // namespace testsupport
