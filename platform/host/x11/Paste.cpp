#include "Paste.h"

#include <cstdlib>

namespace dlr::host::x11 {
namespace {

// The largest piece read, in 32-bit units: the text's own limit and a word.
constexpr std::uint32_t kMaxPieceUnits = (1u << 24) / 4 + 1;

}  // namespace

using Next = SelectionReader::Next;

Paste::Paste(xcb_connection_t* c, const SelectionAtoms& atoms, xcb_atom_t selection, xcb_window_t window,
             xcb_atom_t property, xcb_timestamp_t time)
    : c_(c), reader_(atoms), selection_(selection), window_(window), property_(property), time_(time) {}

void Paste::start() {
  // A piece left from an abandoned paste is no answer to this one.
  xcb_delete_property(c_, window_, property_);
  next_ = reader_.start();
  ask();
}

void Paste::ask() {
  if (next_ != Next::Ask) return;
  xcb_convert_selection(c_, window_, selection_, reader_.target(), property_, time_);
  xcb_flush(c_);
}

void Paste::readProperty() {
  while (next_ == Next::ReadProperty) {
    // Deleting it asks an INCR owner for the next piece.
    const auto cookie = xcb_get_property(c_, 1, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, kMaxPieceUnits);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c_, cookie, nullptr);
    if (!reply) {
      next_ = Next::Failed;
      return;
    }
    const auto length = static_cast<std::size_t>(xcb_get_property_value_length(reply));
    const std::string bytes(static_cast<const char*>(xcb_get_property_value(reply)), length);
    next_ = reader_.propertyRead(reply->type, reply->format, bytes);
    std::free(reply);
  }
  xcb_flush(c_);
}

bool Paste::take(const xcb_generic_event_t* e) {
  const std::uint8_t type = e->response_type & 0x7f;
  if (type == XCB_SELECTION_NOTIFY) {
    const auto* n = reinterpret_cast<const xcb_selection_notify_event_t*>(e);
    if (n->requestor != window_ || n->selection != selection_) return false;
    // An answer to this paste's question, not to an earlier one.
    if (next_ != Next::Ask || n->target != reader_.target()) return true;
    next_ = reader_.notified(n->property == XCB_NONE ? kNone : property_);
    if (n->property != XCB_NONE && n->property != property_) next_ = Next::Failed;
    readProperty();
    ask();
    return true;
  }
  if (type == XCB_PROPERTY_NOTIFY) {
    const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
    if (p->window != window_ || p->atom != property_) return false;
    if (next_ == Next::WaitForPiece && p->state == XCB_PROPERTY_NEW_VALUE) {
      next_ = Next::ReadProperty;
      readProperty();
    }
    return true;
  }
  return false;
}

std::string Paste::result() const { return next_ == Next::Done ? reader_.result() : std::string(); }

}  // namespace dlr::host::x11
