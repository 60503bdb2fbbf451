// The clipboard as text in code page 1252, for the edit control: the host
// holds it as UTF-8 with "\n" line ends; these convert both ways ("\r\n").
#pragma once

#include <string>

namespace dlr::user {

// Empty when the system is not running or the clipboard holds no text.
std::string clipboardText();
void setClipboardText(const std::string& text);

}  // namespace dlr::user
