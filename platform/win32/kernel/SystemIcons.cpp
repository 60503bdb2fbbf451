#include "SystemIcons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace dlr::kernel {

namespace {

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kYellow = 0xFFFF00;
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::uint32_t kNavy = 0x000080;
constexpr std::uint32_t kGrey = 0x808080;

// Shapes in a unit square, (0, 0) top left; each gives a signed distance,
// negative inside.
double circle(double x, double y, double cx, double cy, double r) { return std::hypot(x - cx, y - cy) - r; }

// Inside, the larger value belongs to the nearest edge: in a box from 0 to 1, the point (0.5, 0.9)
// gives -0.1. Outside, hypot measures the way round a corner.
double box(double x, double y, double l, double t, double r, double b) {
  double dx = std::max(l - x, x - r);
  double dy = std::max(t - y, y - b);
  if (dx <= 0 && dy <= 0) return std::max(dx, dy);
  return std::hypot(std::max(dx, 0.0), std::max(dy, 0.0));
}

// `t` is the place on the line nearest to the point; the clamp holds it between the two ends,
// which rounds them off. The ends must differ, or the division is by zero.
double segment(double x, double y, double ax, double ay, double bx, double by, double halfWidth) {
  double vx = bx - ax, vy = by - ay;
  double t = std::clamp(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
  return std::hypot(x - (ax + t * vx), y - (ay + t * vy)) - halfWidth;
}

// The corners must run clockwise as seen on screen, or the signs turn round. Outside, near a
// corner, the result is less than the true distance, but its sign is right.
double triangle(double x, double y, const std::array<double, 6>& p) {
  // Largest signed distance to the three edge lines (the polygon's inside
  // is negative for all three).
  double d = -1e9;
  for (int i = 0; i < 3; ++i) {
    double ax = p[2 * i], ay = p[2 * i + 1];
    // The modulo leads the third edge back to the first corner.
    double bx = p[(2 * i + 2) % 6], by = p[(2 * i + 3) % 6];
    double nx = by - ay, ny = -(bx - ax);
    double len = std::hypot(nx, ny);
    d = std::max(d, ((x - ax) * nx + (y - ay) * ny) / len);
  }
  return d;
}

// 1.3 pixels at size 32, growing with the icon: 2.6 at size 64.
constexpr double kOutline = 1.3 / 32;

// A white speech balloon with a black outline; returns nothing outside.
std::optional<std::uint32_t> balloon(double x, double y) {
  double body = circle(x, y, 0.5, 0.44, 0.41);
  double tail = triangle(x, y, {0.22, 0.70, 0.40, 0.78, 0.12, 0.96});
  // Where the tail's edge lies deep inside the disc, the disc's distance is the smaller one, so no
  // line is drawn across the joint.
  double d = std::min(body, tail);
  if (d > 0) {
    // A soft shadow to the lower right, as the era's balloons had.
    double shadow = circle(x - 0.05, y - 0.05, 0.5, 0.44, 0.41);
    if (shadow <= 0) return kGrey;
    return std::nullopt;
  }
  if (d > -kOutline && !(tail < 0 && body < -kOutline)) return kBlack;
  return kWhite;
}

std::optional<std::uint32_t> paint(SystemIcon icon, double x, double y) {
  switch (icon) {
    case SystemIcon::Application: {
      double frame = box(x, y, 0.06, 0.12, 0.94, 0.88);
      if (frame > 0) return std::nullopt;
      if (frame > -kOutline) return kBlack;
      if (y < 0.28) return kNavy;
      return kWhite;
    }
    case SystemIcon::Hand: {
      double disc = circle(x, y, 0.5, 0.5, 0.46);
      if (disc > 0) return std::nullopt;
      if (disc > -kOutline) return kBlack;
      double cross =
          std::min(segment(x, y, 0.32, 0.32, 0.68, 0.68, 0.065), segment(x, y, 0.68, 0.32, 0.32, 0.68, 0.065));
      return cross <= 0 ? kWhite : kRed;
    }
    case SystemIcon::Exclamation: {
      double tri = triangle(x, y, {0.5, 0.05, 0.97, 0.93, 0.03, 0.93});
      if (tri > 0) return std::nullopt;
      if (tri > -kOutline) return kBlack;
      double bar = segment(x, y, 0.5, 0.33, 0.5, 0.62, 0.055);
      double dot = circle(x, y, 0.5, 0.77, 0.06);
      return std::min(bar, dot) <= 0 ? kBlack : kYellow;
    }
    case SystemIcon::Question: {
      auto base = balloon(x, y);
      if (!base || *base != kWhite) return base;
      // The hook: a ring from the left over the top to the lower right,
      // then a short stem down, and the dot.
      double angle = std::atan2(y - 0.31, x - 0.5);
      double ring = std::abs(std::hypot(x - 0.5, y - 0.31) - 0.115) - 0.05;
      bool onHook = angle <= 1.1 || angle >= 2.9;  // radians, y grows downward
      double stem = segment(x, y, 0.545, 0.42, 0.5, 0.52, 0.05);
      double dot = circle(x, y, 0.5, 0.64, 0.055);
      if ((onHook && ring <= 0) || stem <= 0 || dot <= 0) return kBlue;
      return kWhite;
    }
    case SystemIcon::Asterisk: {
      auto base = balloon(x, y);
      if (!base || *base != kWhite) return base;
      double dot = circle(x, y, 0.5, 0.23, 0.06);
      double stem = box(x, y, 0.44, 0.36, 0.56, 0.66);
      double foot = box(x, y, 0.38, 0.62, 0.62, 0.66);
      double flag = box(x, y, 0.38, 0.36, 0.56, 0.40);
      if (std::min({dot, stem, foot, flag}) <= 0) return kBlue;
      return kWhite;
    }
  }
  return std::nullopt;
}

}  // namespace

// All pixels start transparent (mask 1, colour 0), so the loop writes only those where a colour
// wins. Size 0 gives an image without pixels; a negative size must not be passed.
IconImage drawSystemIcon(SystemIcon icon, int size) {
  IconImage img;
  img.width = img.height = size;
  img.bitCount = 4;
  img.hotX = img.hotY = size / 2;
  img.color.assign(static_cast<std::size_t>(size) * size, 0);
  img.mask.assign(static_cast<std::size_t>(size) * size, 1);
  // Each pixel takes the colour most of its 4 x 4 samples have, so edges
  // stay flat instead of blending.
  constexpr int kSamples = 4;
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      // One slot per sample, enough even if all 16 differ.
      std::array<std::pair<std::optional<std::uint32_t>, int>, kSamples * kSamples> votes{};
      int kinds = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          // The 0.5 puts the sample in the middle of its cell: at size 32 the first one lies at
          // 0.125 / 32.
          double x = (px + (sx + 0.5) / kSamples) / size;
          double y = (py + (sy + 0.5) / kSamples) / size;
          auto c = paint(icon, x, y);
          // Transparent is a candidate like any colour, so it can outvote the shape at an edge.
          int k = 0;
          while (k < kinds && votes[k].first != c) ++k;
          if (k == kinds) votes[kinds++] = {c, 0};
          ++votes[k].second;
        }
      }
      int best = 0;
      for (int k = 1; k < kinds; ++k) {
        // On a tie the colour met first stays, in order from the pixel's top left.
        if (votes[k].second > votes[best].second) best = k;
      }
      const std::size_t i = static_cast<std::size_t>(py) * size + px;
      if (votes[best].first) {
        img.color[i] = *votes[best].first;
        img.mask[i] = 0;
      }
    }
  }
  return img;
}

}  // namespace dlr::kernel
