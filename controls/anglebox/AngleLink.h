// What the edit box and the combo box share: the text-to-angle rule applied
// to a linked dial.
#pragma once

class CAngleBox;

namespace dlr::anglebox {

// Sets the dial's angle from a text that begins with a decimal digit; any
// other text, or no dial, changes nothing.
void ApplyAngleText(CAngleBox* pAngleBox, const char* pszText);

// The size of the buffers the linked controls read their text into.
constexpr int kAngleTextBuffer = 64;

}  // namespace dlr::anglebox
