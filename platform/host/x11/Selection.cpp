/*
 * Carries both sides of a selection transfer as state machines that make no X calls themselves.
 * SelectionServer holds the owned text and turns requests into property writes; text larger than
 * maxChunk_ is announced first and then sent piece by piece, each property deletion drawing the
 * next piece. SelectionReader tells its caller the next step after each answer, falls back from
 * UTF-8 to Latin-1, and gathers pieces until an empty one. Its result is ready only once Done is
 * returned.
 */
#include "Selection.h"

#include <algorithm>
#include <cstring>

namespace dlr::host::x11 {
namespace {

// Text beyond this is not taken from other clients.
constexpr std::size_t kMaxText = std::size_t{1} << 24;

PropertyWrite textWrite(std::uint32_t window, Atom property, Atom type, std::string_view bytes) {
  PropertyWrite w;
  w.window = window;
  w.property = property;
  w.type = type;
  w.format = 8;
  w.data.assign(bytes.begin(), bytes.end());
  return w;
}

PropertyWrite valuesWrite(std::uint32_t window, Atom property, Atom type, const std::vector<std::uint32_t>& values) {
  PropertyWrite w;
  w.window = window;
  w.property = property;
  w.type = type;
  w.format = 32;
  w.data.resize(values.size() * 4);
  // The values are copied in the host's own byte order, four bytes each.
  std::memcpy(w.data.data(), values.data(), w.data.size());
  return w;
}

}  // namespace

std::string latin1ToUtf8(const std::string& latin1) {
  std::string out;
  out.reserve(latin1.size());
  for (char ch : latin1) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out.push_back(ch);
    } else {
      // 0xE9 becomes 0xC3 0xA9: the top two bits go into the lead byte, the low six into the
      // second.
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::string utf8ToLatin1(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the text is shortened to what is there, so the reads below
    // stay in bounds. A lone lead byte then has length 1 and counts as invalid.
    if (i + length > utf8.size()) length = utf8.size() - i;
    bool valid = length > 1 || c < 0x80;
    for (std::size_t k = 1; k < length && valid; ++k) valid = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
    if (!valid) {
      out.push_back('?');
      // Only the bad byte is passed over, so decoding picks up again at the very next one.
      ++i;
      continue;
    }
    if (length == 1) {
      // Only lead bytes 0xC2 and 0xC3 reach U+0080 to U+00FF: 0xC3 0xA9 gives 0xC0 | 0x29 = 0xE9.
      // A longer valid character becomes one '?', not one per byte.
      out.push_back(static_cast<char>(c));
    } else if (length == 2 && c <= 0xC3 && c >= 0xC2) {
      out.push_back(static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F)));
    } else {
      out.push_back('?');
    }
    i += length;
  }
  return out;
}

void SelectionServer::own(std::string utf8, std::uint32_t time) {
  owned_ = true;
  text_ = std::move(utf8);
  time_ = time;
}

void SelectionServer::lose() {
  owned_ = false;
  text_.clear();
  // Transfers under way keep their copy of the text and finish.
}

SelectionServer::Answer SelectionServer::request(std::uint32_t requestor, Atom target, Atom property,
                                                 std::uint32_t time) {
  Answer answer;
  // A requestor that names no property gets the answer in one named after the target.
  if (property == kNone) property = target;
  // A request from before we took the selection is not ours to answer.
  if (!owned_ || property == kNone || (time != 0 && time_ != 0 && time < time_)) return answer;
  if (target == atoms_.targets) {
    answer.write = valuesWrite(requestor, property, atoms_.atom,
                               {atoms_.targets, atoms_.timestamp, atoms_.utf8String, atoms_.string, atoms_.text});
  } else if (target == atoms_.timestamp) {
    answer.write = valuesWrite(requestor, property, atoms_.integer, {time_});
  } else if (target == atoms_.utf8String || target == atoms_.text || target == atoms_.string) {
    const bool latin1 = target == atoms_.string;
    std::string data = latin1 ? utf8ToLatin1(text_) : text_;
    const Atom type = latin1 ? atoms_.string : atoms_.utf8String;
    if (data.size() <= maxChunk_) {
      answer.write = textWrite(requestor, property, type, data);
    } else {
      // Too large for one request: announce the size, then send pieces.
      answer.write = valuesWrite(requestor, property, atoms_.incr, {static_cast<std::uint32_t>(data.size())});
      // A new request for the same window and property replaces the unfinished transfer there;
      // otherwise propertyDeleted() would find the old one first.
      std::erase_if(transfers_, [&](const Transfer& t) { return t.window == requestor && t.property == property; });
      transfers_.push_back(Transfer{requestor, property, type, std::move(data), 0, false});
      // The pieces move only through propertyDeleted(), so the caller has to learn of deletions on
      // the requestor's window.
      answer.watchRequestor = true;
    }
  } else {
    return answer;  // MULTIPLE and everything else: refused
  }
  answer.notifyProperty = property;
  return answer;
}

// The first deletion is that of the size announcement. With maxChunk_ 100 and 250 bytes,
// successive calls return 100, 100, 50 and 0 bytes, and the transfer is dropped with the empty
// piece.
std::optional<PropertyWrite> SelectionServer::propertyDeleted(std::uint32_t window, Atom property) {
  auto it = std::find_if(transfers_.begin(), transfers_.end(),
                         [&](const Transfer& t) { return t.window == window && t.property == property; });
  if (it == transfers_.end()) return std::nullopt;
  if (it->finished) {
    transfers_.erase(it);
    return std::nullopt;
  }
  const std::size_t n = std::min(maxChunk_, it->data.size() - it->sent);
  PropertyWrite w = textWrite(window, property, it->type, std::string_view(it->data).substr(it->sent, n));
  it->sent += n;
  if (n == 0) it->finished = true;  // the empty piece ends the transfer
  if (it->finished) transfers_.erase(it);
  return w;
}

// Without this, a transfer whose requestor stops deleting the property would keep its copy of the
// text.
void SelectionServer::forgetWindow(std::uint32_t window) {
  std::erase_if(transfers_, [&](const Transfer& t) { return t.window == window; });
}

SelectionReader::Next SelectionReader::start() {
  target_ = atoms_.utf8String;
  incr_ = false;
  data_.clear();
  result_.clear();
  return Next::Ask;
}

// kNone means the owner refused the target. The first refusal leads to a second question for
// STRING, and a refusal of that one ends in failure.
SelectionReader::Next SelectionReader::notified(Atom property) {
  if (property != kNone) return Next::ReadProperty;
  if (target_ == atoms_.utf8String) {
    target_ = atoms_.string;  // an owner without UTF-8
    return Next::Ask;
  }
  return Next::Failed;
}

SelectionReader::Next SelectionReader::propertyRead(Atom type, int format, const std::string& bytes) {
  if (incr_) {
    // An empty piece ends the transfer; outside one, an empty property is simply empty text.
    if (bytes.empty()) return finish();
    // Every piece is text of one type, in bytes.
    if (format != 8 || (type_ != kNone && type != type_)) return Next::Failed;
    if (type_ == kNone) type_ = type;  // the pieces' type
    // Checked before appending, so data_ never grows past the limit however many pieces come.
    if (data_.size() + bytes.size() > kMaxText) return Next::Failed;
    data_ += bytes;
    return Next::WaitForPiece;
  }
  // The announced size is not used; the pieces themselves are counted. Their type is still open,
  // so type_ is cleared for the first piece to set.
  if (type == atoms_.incr) {
    incr_ = true;
    type_ = kNone;
    data_.clear();
    return Next::WaitForPiece;
  }
  if (format != 8 || bytes.size() > kMaxText) return Next::Failed;
  type_ = type;
  data_ = bytes;
  return finish();
}

SelectionReader::Next SelectionReader::finish() {
  // Judged by the type the owner delivered, not the target asked for; TEXT passes through
  // unchanged, like UTF-8.
  if (type_ != atoms_.utf8String && type_ != atoms_.string && type_ != atoms_.text) return Next::Failed;
  // What came as STRING is Latin-1 whatever target was asked.
  result_ = type_ == atoms_.string ? latin1ToUtf8(data_) : data_;
  return Next::Done;
}

}  // namespace dlr::host::x11
