/*
 * Does the integer arithmetic behind dialog layout and picks the mnemonic out of a caption; the
 * functions share no state. The unit conversions widen to 64 bits before multiplying and narrow
 * the result again after a range check. Both directions take the dpi through one helper, so a
 * missing dpi counts as 96 either way.
 */
#include "dialogs/DialogRules.h"

#include <cstdint>
#include <cstdlib>

namespace dlr::user {

int mulDivRound(int a, int b, int c) {
  if (c == 0) return -1;
  std::int64_t product = static_cast<std::int64_t>(a) * b;
  bool negative = (product < 0) != (c < 0);
  std::int64_t p = product < 0 ? -product : product;
  // Negating in 64 bits keeps the lowest int from overflowing. With a positive divisor, adding
  // half of it rounds to nearest: 8 * 96 / 72 gives (768 + 36) / 72 = 11.
  std::int64_t d = c < 0 ? -static_cast<std::int64_t>(c) : c;
  std::int64_t q = (p + d / 2) / d;
  if (q > INT32_MAX) return -1;  // overflow fails like the system call
  return static_cast<int>(negative ? -q : q);
}

int baseUnitX(int alphabetExtent, int aveCharWidth) {
  if (alphabetExtent <= 0) return aveCharWidth > 0 ? aveCharWidth : 1;
  // Dividing by 26 gives the width of one upper and lower case pair; adding 1 before halving
  // rounds up, so a pair of 13 gives 7.
  return (alphabetExtent / 26 + 1) / 2;
}

namespace {

int dpiOf(const BaseUnits& base) { return base.dpi > 0 ? base.dpi : 96; }

// v * base * dpi / (d * 96) rounded half away from zero, in 64 bits.
int unitsToPixels(int v, int base, int dpi, int d) {
  const std::int64_t num = static_cast<std::int64_t>(v) * base * dpi;
  const std::int64_t den = static_cast<std::int64_t>(d) * 96;
  const std::int64_t q = ((num < 0 ? -num : num) + den / 2) / den;
  if (q > INT32_MAX) return -1;
  return static_cast<int>(num < 0 ? -q : q);
}

// px * d * 96 / (base * dpi), rounded up; 0 for what is not positive.
int pixelsToUnits(int px, int base, int dpi, int d) {
  if (px <= 0) return 0;
  const std::int64_t num = static_cast<std::int64_t>(px) * d * 96;
  // A base of 0 counts as 1 to keep the divisor above zero.
  const std::int64_t den = static_cast<std::int64_t>(base > 0 ? base : 1) * dpi;
  const std::int64_t q = (num + den - 1) / den;
  return q > INT32_MAX ? INT32_MAX : static_cast<int>(q);
}

}  // namespace

RECT dialogUnitsToPixels(const RECT& units, BaseUnits base) {
  const int dpi = dpiOf(base);
  return RECT{unitsToPixels(units.left, base.x, dpi, 4), unitsToPixels(units.top, base.y, dpi, 8),
              unitsToPixels(units.right, base.x, dpi, 4), unitsToPixels(units.bottom, base.y, dpi, 8)};
}

int pixelsToUnitsX(int px, BaseUnits base) { return pixelsToUnits(px, base.x, dpiOf(base), 4); }
int pixelsToUnitsY(int px, BaseUnits base) { return pixelsToUnits(px, base.y, dpiOf(base), 8); }

int fontHeightForPoints(int points, int dpi) {
  if (dpi <= 0) dpi = 96;
  const std::int64_t at96 = mulDivRound(points, 96, 72);
  // For 8 points at 144 dpi, 11 * 144 / 96 is 16.5, so the height is -16.
  return -static_cast<int>(at96 * dpi / 96);
}

POINT centreOver(const RECT& area, SIZE size, const RECT& screen) {
  // An odd leftover pixel goes to the right and bottom.
  LONG x = area.left + (area.right - area.left - size.cx) / 2;
  LONG y = area.top + (area.bottom - area.top - size.cy) / 2;
  if (x + size.cx > screen.right) x = screen.right - size.cx;
  if (y + size.cy > screen.bottom) y = screen.bottom - size.cy;
  // Left and top are clamped last, so a window larger than the screen keeps its top-left corner
  // visible.
  if (x < screen.left) x = screen.left;
  if (y < screen.top) y = screen.top;
  return POINT{x, y};
}

char mnemonicOf(std::string_view text) {
  // The bound leaves room for a following character, so a lone '&' at the end is no mnemonic.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    char next = text[i + 1];
    if (next == '&') {
      ++i;  // a literal ampersand
      continue;
    }
    if (next >= 'A' && next <= 'Z') return static_cast<char>(next - 'A' + 'a');
    return next;
  }
  return 0;
}

}  // namespace dlr::user
