#include "hyperlink/LinkCommand.h"

#include <cstring>

namespace dlr::hyperlink {

namespace {

// The layer's ANSI code page is single-byte, so every byte is a whole
// character; a lead byte of a double-byte page would be stepped over here.
std::size_t CharLength(const char* p) { return *p != '\0' ? 1 : 0; }

}  // namespace

const char* MbsFind(const char* text, const char* needle) {
  if (text == nullptr || needle == nullptr) return nullptr;
  const std::size_t n = std::strlen(needle);
  for (const char* p = text;; p += CharLength(p)) {
    // The compare comes before the end test, so an empty needle matches even in an empty text.
    // strncmp stops at the terminator, so a short tail is not overrun.
    if (std::strncmp(p, needle, n) == 0) return p;
    if (*p == '\0') return nullptr;
  }
}

const char* FindPlaceholder(const char* command) {
  // The quoted form is tried over the whole command first, so the cut takes the opening quote too:
  // app.exe "%1" leaves app.exe and a space, with no stray quote.
  const char* found = MbsFind(command, "\"%1\"");
  return found != nullptr ? found : MbsFind(command, "%1");
}

bool CutAtPlaceholder(char* command) {
  const char* found = FindPlaceholder(command);
  if (found == nullptr) return false;
  command[found - command] = '\0';
  return true;
}

bool AppendFits(const char* buffer, std::size_t size, const char* first, const char* second) {
  if (buffer == nullptr || size == 0) return false;
  // The search is bounded by size, so an unterminated buffer is not read past its end.
  const void* end = std::memchr(buffer, '\0', size);
  if (end == nullptr) return false;
  const std::size_t used = static_cast<const char*>(end) - buffer;
  const std::size_t more = (first != nullptr ? std::strlen(first) : 0) + (second != nullptr ? std::strlen(second) : 0);
  // The strict comparison keeps one byte for the terminator: with size 10 and "abc" inside, 6 more
  // characters fit and 7 do not.
  return more < size - used;
}

const char* OpenErrorReason(int code) {
  switch (code) {
    case 0:
      return "The operating system is out\nof memory or resources.";
    case 2:
      return "The specified file was not found.";
    case 3:
      return "The specified path was not found.";
    case 5:
      return "The operating system denied\naccess to the specified file.";
    case 8:
      return "There was not enough memory to complete the operation.";
    case 11:
      return "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image).";
    case 26:
      return "A sharing violation occurred. ";
    case 27:
      return "The filename association is\nincomplete or invalid.";
    case 28:
      return "The DDE transaction could not\nbe completed because the request timed out.";
    case 29:
      return "The DDE transaction failed.";
    case 30:
      return "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed.";
    case 31:
      return "There is no application associated\nwith the given filename extension.";
    case 32:
      return "The specified dynamic-link library was not found.";
    default:
      return nullptr;
  }
}

}  // namespace dlr::hyperlink
