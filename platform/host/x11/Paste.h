// One paste from the clipboard's owner, another client: the conversation
// of SelectionReader carried out on a connection, fed the server's events
// as the host takes them, so that the host's loop keeps running meanwhile.
#pragma once

#include "Selection.h"

#include <xcb/xcb.h>

#include <string>

namespace dlr::host::x11 {

class Paste {
 public:
  // The owner writes into `property` of `window`.
  Paste(xcb_connection_t* c, const SelectionAtoms& atoms, xcb_atom_t selection, xcb_window_t window,
        xcb_atom_t property, xcb_timestamp_t time);

  void start();
  // Takes an event of the paste's conversation; false for any other.
  bool take(const xcb_generic_event_t* e);
  bool finished() const { return next_ == SelectionReader::Next::Done || next_ == SelectionReader::Next::Failed; }
  // The text; empty unless the paste finished well.
  std::string result() const;
  xcb_window_t window() const { return window_; }

 private:
  void ask();
  void readProperty();

  xcb_connection_t* c_;
  SelectionReader reader_;
  xcb_atom_t selection_;
  xcb_window_t window_;
  xcb_atom_t property_;
  xcb_timestamp_t time_;
  SelectionReader::Next next_ = SelectionReader::Next::Failed;
};

}  // namespace dlr::host::x11
