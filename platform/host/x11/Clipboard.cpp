// The x11 host's side of the clipboard conversation: a hidden window owns
// what was copied and answers other clients' requests (in pieces by INCR),
// and a paste asks the owner and waits for its answer, serving the system
// meanwhile.
#include "X11Host.h"

#include <cstdlib>

namespace dlr::host::x11 {
namespace {

// How long another client may take to hand over the clipboard, all pieces
// together (as long as the shell's open may wait for the desktop), and how
// often the system is served meanwhile.
constexpr std::int64_t kPasteDeadlineMs = 3000;
constexpr int kServeIntervalMs = 15;

// Pieces of clipboard text larger than this go by INCR.
constexpr std::size_t kMaxSelectionPiece = std::size_t{1} << 18;

}  // namespace

bool X11Host::ensureClipboardWindow() {
  if (clipboardWindow_) return true;
  clipboardWindow_ = xcb_generate_id(c_);
  // Its destruction, by any client, is seen: the window is made again.
  const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_create_window(c_, XCB_COPY_FROM_PARENT, clipboardWindow_, screen_->root, -10, -10, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
  const std::size_t maxRequest = std::size_t{xcb_get_maximum_request_length(c_)} * 4;
  selectionServer_.emplace(atoms_.selection, std::min(kMaxSelectionPiece, maxRequest - 64));
  return true;
}

// Another client destroyed the hidden window: the clipboard went with it
// (X gives a destroyed owner's selections to no one). A new window takes
// what we had copied, unless another client took the clipboard meanwhile.
void X11Host::replaceClipboardWindow() {
  const bool owned = selectionServer_ && selectionServer_->owns();
  std::string text = owned ? selectionServer_->text() : std::string();
  clipboardWindow_ = 0;
  selectionServer_.reset();
  ensureClipboardWindow();
  if (owned) setClipboardText(text);
}

void X11Host::setClipboardText(const std::string& utf8) {
  checkConnection();
  ensureClipboardWindow();
  xcb_set_selection_owner(c_, clipboardWindow_, atoms_.clipboard, lastTime_);
  selectionServer_->own(utf8, lastTime_);
  xcb_flush(c_);
}

void X11Host::handleSelectionRequest(const xcb_selection_request_event_t& e) {
  x11::SelectionServer::Answer answer;
  if (selectionServer_ && e.selection == atoms_.clipboard && e.owner == clipboardWindow_) {
    answer = selectionServer_->request(e.requestor, e.target, e.property, e.time);
  }
  if (answer.write) {
    const x11::PropertyWrite& w = *answer.write;
    const auto units = static_cast<std::uint32_t>(w.data.size() / (w.format / 8));
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w.window, w.property, w.type, static_cast<std::uint8_t>(w.format),
                        units, w.data.data());
  }
  if (answer.watchRequestor) {
    // Its deletions ask for the next piece; its end ends the transfer.
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c_, e.requestor, XCB_CW_EVENT_MASK, &events);
  }
  xcb_selection_notify_event_t notify{};
  notify.response_type = XCB_SELECTION_NOTIFY;
  notify.time = e.time;
  notify.requestor = e.requestor;
  notify.selection = e.selection;
  notify.target = e.target;
  notify.property = answer.notifyProperty;
  xcb_send_event(c_, 0, e.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
  xcb_flush(c_);
}

void X11Host::handlePropertyNotify(const xcb_property_notify_event_t& e) {
  noteTime(e.time);
  if (!selectionServer_ || e.state != XCB_PROPERTY_DELETE || e.window == clipboardWindow_) return;
  if (std::optional<x11::PropertyWrite> w = selectionServer_->propertyDeleted(e.window, e.atom)) {
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w->window, w->property, w->type, 8,
                        static_cast<std::uint32_t>(w->data.size()), w->data.data());
    xcb_flush(c_);
  }
  if (selectionServer_->transfers() == 0 && surfaceOf(e.window) == kNoSurface) {
    const std::uint32_t none = XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(c_, e.window, XCB_CW_EVENT_MASK, &none);
  }
}

void X11Host::handleSelectionClear(const xcb_selection_clear_event_t& e) {
  if (!selectionServer_ || !selectionServer_->owns() || e.selection != atoms_.clipboard ||
      e.owner != clipboardWindow_ || !selectionServer_->takenSince(e.time)) {
    return;
  }
  // Any client can send this event: the server's word on the owner decides.
  xcb_get_selection_owner_reply_t* reply =
      xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, atoms_.clipboard), nullptr);
  checkConnection();
  const bool stillOurs = reply && reply->owner == clipboardWindow_;
  std::free(reply);
  if (!stillOurs) selectionServer_->lose();
}

// The owner may answer slowly or never: the paste has one deadline for all
// its pieces, the system is served while it waits (paints, timers), and a
// termination request abandons it at once. What was typed waits its turn.
std::string X11Host::clipboardText() {
  checkConnection();
  if (paste_) return {};  // asked again by what the system served meanwhile
  ensureClipboardWindow();
  drain();  // another client may have taken the clipboard meanwhile
  if (selectionServer_->owns()) return selectionServer_->text();
  pasteAlt_ = !pasteAlt_;
  x11::Paste paste(c_, atoms_.selection, atoms_.clipboard, clipboardWindow_,
                   pasteAlt_ ? atoms_.transferAlt : atoms_.transfer, lastTime_);
  paste_ = &paste;
  const unsigned quits = quitRequests_;
  const std::int64_t deadline = monotonicMs() + kPasteDeadlineMs;
  paste.start();
  for (;;) {
    takeQueued();
    // Ended: answered, abandoned for the session's end, or our window is gone.
    if (paste.finished() || quitRequests_ != quits || paste.window() != clipboardWindow_) break;
    const std::int64_t now = monotonicMs();
    if (now >= deadline) break;
    if (waitService_) waitService_();
    if (paste.finished() || paste.window() != clipboardWindow_) break;
    xcb_flush(c_);
    waitReadable(static_cast<int>(std::min<std::int64_t>(deadline - now, kServeIntervalMs)));
    drain();
  }
  paste_ = nullptr;
  return paste.result();
}

}  // namespace dlr::host::x11
