/*
 * Works out key flags, characters and double clicks from the arguments alone. No state is kept, so
 * callers supply the key state and the last click.
 */
#include "core/queue/InputRules.h"

#include <cstdlib>

namespace dlr::user {

bool isExtendedKey(int vk) {
  switch (vk) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_INSERT:
    case VK_DELETE:
    case VK_DIVIDE:
    case VK_NUMLOCK:
    case VK_RCONTROL:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_APPS:
      return true;
    default:
      return false;
  }
}

// A first press of A without Alt gives 1; releasing right Ctrl gives 0xC1000001, with bits 24, 30
// and 31 set.
LPARAM keyMessageLParam(int vk, bool down, bool wasDown, bool alt) {
  DWORD l = 1;
  if (isExtendedKey(vk)) l |= 1u << 24;
  if (alt) l |= 1u << 29;
  if (!down || wasDown) l |= 1u << 30;
  if (!down) l |= 1u << 31;
  return static_cast<LPARAM>(l);
}

int controlCharacter(int vk, bool ctrl, bool shift) {
  switch (vk) {
    case VK_BACK:
      return ctrl ? 0x7F : 0x08;
    case VK_TAB:
      return ctrl ? 0 : 0x09;
    case VK_RETURN:
      return ctrl ? 0x0A : 0x0D;
    case VK_ESCAPE:
      return 0x1B;
    default:
      break;
  }
  // Letter key codes equal upper-case ASCII, so Ctrl+C gives 0x43 - 0x41 + 1 = 3.
  if (ctrl && vk >= 'A' && vk <= 'Z') return vk - 'A' + 1;
  return 0;
}

int systemCharacter(int vk, bool shift) {
  if (vk >= 'A' && vk <= 'Z') return shift ? vk : vk - 'A' + 'a';
  if (vk >= '0' && vk <= '9') return vk;
  switch (vk) {
    case VK_SPACE:
      return ' ';
    case VK_BACK:
      return 0x08;
    case VK_TAB:
      return 0x09;
    case VK_RETURN:
      return 0x0D;
    case VK_ESCAPE:
      return 0x1B;
    default:
      return 0;
  }
}

bool isDoubleClick(std::int64_t firstTime, POINT first, std::int64_t time, POINT pt, int timeMs, int cx, int cy) {
  // A gap of exactly timeMs still counts; a time before the first press does not.
  if (time < firstTime || time - firstTime > timeMs) return false;
  // The halves are whole numbers and inclusive: a cx of 4 or 5 allows 2 pixels either way.
  return std::abs(static_cast<long>(pt.x) - first.x) <= cx / 2 && std::abs(static_cast<long>(pt.y) - first.y) <= cy / 2;
}

}  // namespace dlr::user
