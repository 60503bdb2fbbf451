// The pure parts of opening a link: where the target goes into a registered
// command, whether an append fits a fixed buffer, and the words for a failed
// open. Kept apart from the label so they are checked without a window.
#pragma once

#include <cstddef>

namespace dlr::hyperlink {

// The first occurrence of `needle` in `text`, stepping over whole characters
// of the ANSI code page; null when there is none or either is null. An
// empty needle is found at the start.
const char* MbsFind(const char* text, const char* needle);

// Where the target goes in a registered command: the first "\"%1\"" (the
// placeholder in quotes), else the first "%1"; null when it has neither.
const char* FindPlaceholder(const char* command);

// Cuts the command at its placeholder: the placeholder and everything after
// it are dropped. True when one was found.
bool CutAtPlaceholder(char* command);

// True when `first` and then `second` can be appended to the text in
// `buffer` (of `size` bytes, terminated) with the terminating zero still
// inside it. False for a null or unterminated buffer.
bool AppendFits(const char* buffer, std::size_t size, const char* first, const char* second = "");

// The reason shown for a failed open result, or null for a code without
// words of its own (the caller says "Unknown Error (code) occurred.").
const char* OpenErrorReason(int code);

}  // namespace dlr::hyperlink
