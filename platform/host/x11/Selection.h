// The clipboard's side of the selection conversation between X clients, as
// the inter-client conventions describe it, without the connection: the
// host feeds in what the server said and carries out what comes back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dlr::host::x11 {

using Atom = std::uint32_t;
constexpr Atom kNone = 0;

struct SelectionAtoms {
  Atom targets = kNone;
  Atom multiple = kNone;
  Atom timestamp = kNone;
  Atom utf8String = kNone;
  Atom string = kNone;  // ISO Latin-1
  Atom text = kNone;
  Atom incr = kNone;
  Atom atom = kNone;     // the type ATOM
  Atom integer = kNone;  // the type INTEGER
};

// A property to write on another client's window.
struct PropertyWrite {
  std::uint32_t window = 0;
  Atom property = kNone;
  Atom type = kNone;
  int format = 8;                  // 8 or 32
  std::vector<std::uint8_t> data;  // for format 32: native 32-bit values
};

std::string latin1ToUtf8(const std::string& latin1);
// Characters outside Latin-1 become '?'.
std::string utf8ToLatin1(const std::string& utf8);

// Answers the requests of other clients while we own the clipboard. Text
// larger than one request can carry goes in pieces (INCR), each when the
// requestor deleted the one before.
class SelectionServer {
 public:
  SelectionServer(const SelectionAtoms& atoms, std::size_t maxChunk) : atoms_(atoms), maxChunk_(maxChunk) {}

  void own(std::string utf8, std::uint32_t time);
  void lose();  // another client owns it now
  bool owns() const { return owned_; }
  // Whether a loss at `time` can be real: not before we took it (0 is
  // any time).
  bool takenSince(std::uint32_t time) const { return time == 0 || time_ == 0 || time >= time_; }
  const std::string& text() const { return text_; }

  struct Answer {
    std::optional<PropertyWrite> write;
    Atom notifyProperty = kNone;  // kNone: refused
    bool watchRequestor = false;  // follow its property changes (INCR)
  };
  // property kNone is an old client's request: the target names the property.
  Answer request(std::uint32_t requestor, Atom target, Atom property, std::uint32_t time);
  // A requestor deleted a property: the next piece of a transfer, if any.
  // The last piece is empty.
  std::optional<PropertyWrite> propertyDeleted(std::uint32_t window, Atom property);
  // Transfers still running (their requestors are watched).
  std::size_t transfers() const { return transfers_.size(); }
  void forgetWindow(std::uint32_t window);

 private:
  struct Transfer {
    std::uint32_t window = 0;
    Atom property = kNone;
    Atom type = kNone;
    std::string data;
    std::size_t sent = 0;
    bool finished = false;  // the empty piece is out
  };

  const SelectionAtoms atoms_;
  const std::size_t maxChunk_;
  bool owned_ = false;
  std::string text_;
  std::uint32_t time_ = 0;
  std::vector<Transfer> transfers_;
};

// Reads the clipboard from its owner: UTF8_STRING first, STRING where the
// owner has no UTF-8, in one piece or in INCR pieces.
class SelectionReader {
 public:
  explicit SelectionReader(const SelectionAtoms& atoms) : atoms_(atoms) {}

  enum class Next {
    Ask,           // convert the selection to target()
    ReadProperty,  // read and delete our property
    WaitForPiece,  // wait for the property to be written again, then read it
    Done,          // result() holds the text
    Failed,
  };

  Next start();
  Atom target() const { return target_; }
  // SelectionNotify: property kNone means the owner refused the target.
  Next notified(Atom property);
  // What the property held when read.
  Next propertyRead(Atom type, int format, const std::string& bytes);
  const std::string& result() const { return result_; }

 private:
  Next finish();

  const SelectionAtoms atoms_;
  Atom target_ = kNone;
  Atom type_ = kNone;
  bool incr_ = false;
  std::string data_;
  std::string result_;
};

}  // namespace dlr::host::x11
