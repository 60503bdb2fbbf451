/*
 * Compares screenshot pixels with what a right drawing would hold. readNeedle samples 360
 * directions around the dial's centre for the needle's colour, then sweeps the disc for pixels
 * that do not belong, and needleAt judges the resulting numbers. findText slides a reference
 * picture from MainDialogModel over an area and accepts a place only if the ink matches there and
 * the rest of the area holds no other ink. No state is kept between calls.
 */
#include "app/ScreenReading.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <vector>

namespace dlr::e2e {
namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
// Samples closer to the centre than this touch the hub.
constexpr int kHubClearance = 5;
// Ink of a text pixel may differ this much from the reference picture:
// blending onto another background rounds differently (by under 0.01).
constexpr float kInkTolerance = 0.06f;
// A pixel beside the text counts as ink when a channel is off by more than about 51 of 255 levels.
constexpr float kInkSeen = 0.2f;

int green(std::uint32_t rgb) { return static_cast<int>((rgb >> 8) & 0xFF); }

// The largest difference of one colour channel, 0..1.
float channelDistance(std::uint32_t a, std::uint32_t b) {
  int d = 0;
  for (int shift : {0, 8, 16}) {
    d = std::max(d, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  }
  return d / 255.0f;
}

// An empty rectangle gives 0, and on a tie the colour met first, row by row, wins.
std::uint32_t mostCommon(const Screenshot& shot, const ScreenRect& r) {
  // Few colours in a box of text: a short list beats a map.
  std::vector<std::pair<std::uint32_t, int>> counts;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      const std::uint32_t p = shot.at(x, y);
      auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == p; });
      if (it == counts.end()) {
        counts.emplace_back(p, 1);
      } else {
        ++it->second;
      }
    }
  }
  if (counts.empty()) return 0;
  return std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

}  // namespace

// A client area 130 wide gives a needle of 65 - 3 = 62 and an inner radius of 65 - 13 = 52.
DialShape::DialShape(const ScreenRect& client)
    : cx(client.left + client.width() / 2),
      cy(client.top + client.height() / 2),
      needle(client.width() / 2 - 3),
      inner(client.width() / 2 - client.width() / 10) {}

std::string NeedleReading::describe() const {
  std::ostringstream out;
  out << "needle at " << angle << " (" << hits << " of " << samples << " samples), " << stray
      << " stray needle pixels, disc " << static_cast<int>(face * 100 + 0.5) << "% fill colour";
  return out.str();
}

NeedleReading readNeedle(const Screenshot& shot, const ScreenRect& dial, std::uint32_t fill) {
  const DialShape s(dial);
  // XOR with white flips every colour bit: a fill of 0x00FF00 shows a needle of 0xFF00FF.
  const std::uint32_t needle = fill ^ 0xFFFFFFu;
  // Two pixels short of the tick marks, so rounding does not land on one. With inner 52 the
  // samples run from 5 to 50, which makes 46.
  const int outer = s.inner - 2;
  NeedleReading r;
  r.samples = outer - kHubClearance + 1;
  std::vector<int> hits(360, 0);
  for (int a = 0; a < 360; ++a) {
    const double c = std::cos(a * kDegree), sn = std::sin(a * kDegree);
    for (int d = kHubClearance; d <= outer; ++d) {
      const int x = static_cast<int>(std::lround(s.cx + d * c));
      // Minus, because screen rows grow downward while angles turn counter-clockwise.
      const int y = static_cast<int>(std::lround(s.cy - d * sn));
      hits[a] += shot.at(x, y) == needle;
    }
  }
  const int best = *std::max_element(hits.begin(), hits.end());
  if (best > 0) {
    // A needle lies on a run of equally good directions: take its middle.
    // (A second run as good means a second needle, which the stray count
    // shows.)
    int start = 0;
    // A run starts where the direction before it is worse, which also finds one that crosses 0:
    // for 358 to 1, start is 358, len 4 and the angle 359.
    for (int a = 0; a < 360; ++a) {
      if (hits[a] == best && hits[(a + 359) % 360] != best) {
        start = a;
        break;
      }
    }
    int len = 0;
    while (len < 360 && hits[(start + len) % 360] == best) ++len;
    r.angle = (start + (len - 1) / 2) % 360;
    r.hits = best;
  }

  const double ux = std::cos(r.angle * kDegree), uy = -std::sin(r.angle * kDegree);
  int faceCount = 0, total = 0;
  for (int y = s.cy - outer; y <= s.cy + outer; ++y) {
    for (int x = s.cx - outer; x <= s.cx + outer; ++x) {
      const double dx = x - s.cx, dy = y - s.cy;
      const double dist = std::hypot(dx, dy);
      if (dist < kHubClearance || dist > outer) continue;
      const std::uint32_t p = shot.at(x, y);
      // along is the distance in the needle's direction and across the distance beside it. Asking
      // for along > 0 makes a needle-coloured pixel on the opposite side count as stray.
      const double along = dx * ux + dy * uy;
      const double across = std::abs(dx * uy - dy * ux);
      const bool onNeedle = r.angle >= 0 && along > 0 && across <= 1.5;
      if (p == needle && !onNeedle) ++r.stray;
      if (!onNeedle) {
        ++total;
        faceCount += p == fill;
      }
    }
  }
  r.face = total ? static_cast<double>(faceCount) / total : 0.0;
  return r;
}

bool needleAt(const NeedleReading& r, int angle) {
  if (r.angle < 0) return false;
  // Measured round the circle: a reading of 359 for an angle of 0 is off by min(359, 1) = 1 and
  // passes.
  const int off = std::abs(r.angle - angle) % 360;
  const bool direction = std::min(off, 360 - off) <= 1;
  // Nine tenths of the samples must hit, so at least 42 of 46.
  return direction && r.hits * 10 >= r.samples * 9 && r.stray == 0 && r.face > 0.97;
}

TextMatch findText(const Screenshot& shot, const ScreenRect& area, const TextPicture& text) {
  TextMatch m;
  if (text.width == 0) {
    m.why = "the text \"" + text.text + "\" has no ink";
    return m;
  }
  if (text.width > area.width() || text.height > area.height()) {
    m.why = "the area is smaller than the text";
    return m;
  }
  const int w = area.width(), h = area.height();
  auto pixel = [&](int x, int y) { return shot.at(area.left + x, area.top + y); };
  const std::uint32_t areaBackground = mostCommon(shot, area);

  for (int oy = 0; oy + text.height <= h; ++oy) {
    for (int ox = 0; ox + text.width <= w; ++ox) {
      // The text's own background: the box's, or a selection's highlight
      // around the text. Ink is the distance from it toward black on a
      // light one, toward white on a dark one.
      const ScreenRect box{area.left + ox, area.top + oy, area.left + ox + text.width, area.top + oy + text.height};
      const std::uint32_t background = mostCommon(shot, box);
      const int g0 = green(background);
      // The split at 128 keeps the range at 128 or more. On white, a level of 51 gives 204 / 255 =
      // 0.8 ink, and so does 204 on black.
      const float range = static_cast<float>(g0 >= 128 ? g0 : 255 - g0);
      float worst = 0.0f;
      for (int y = 0; y < text.height && worst <= kInkTolerance; ++y) {
        for (int x = 0; x < text.width && worst <= kInkTolerance; ++x) {
          const float ink = std::clamp(std::abs(green(pixel(ox + x, oy + y)) - g0) / range, 0.0f, 1.0f);
          worst = std::max(worst, std::abs(ink - text.at(x, y)));
        }
      }
      if (worst > kInkTolerance) continue;
      int other = 0;
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          if (x >= ox && x < ox + text.width && y >= oy && y < oy + text.height) continue;
          const std::uint32_t p = pixel(x, y);
          // A pixel must differ from both backgrounds, so a selection's highlight around the text
          // is not taken for ink.
          other += channelDistance(p, areaBackground) > kInkSeen && channelDistance(p, background) > kInkSeen;
        }
      }
      if (other == 0) {
        m.found = true;
        m.x = box.left;
        m.y = box.top;
        return m;
      }
      // The search goes on, as a later place may fit; the latest such reason stays if none does.
      m.why = "\"" + text.text + "\" is there, with " + std::to_string(other) + " more inked pixels beside it";
    }
  }
  if (m.why.empty()) m.why = "no \"" + text.text + "\" in the area";
  return m;
}

}  // namespace dlr::e2e
