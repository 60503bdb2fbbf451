#include "anglebox/AngleMath.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace dlr::anglebox {

namespace {

constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;

// pi/2 + k*pi/4, k = 0..7: the needle directions 0, 45, ..., 315.
constexpr std::array<double, 8> kTickTheta = {
    1.5707963267948966, 2.356194490192345, 3.141592653589793, 3.9269908169872414,
    4.71238898038469,   5.497787143782138, 6.283185307179586, 7.0685834705770345,
};

// Truncation toward zero that stays defined outside the int range.
int TruncToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

int RoundPixel(double v) { return TruncToInt(v + 0.5); }

// The centre coordinate (a + b) / 2, without overflow of the sum.
int HalfSum(int a, int b) { return static_cast<int>((std::int64_t{a} + b) / 2); }

int Clamp64(std::int64_t v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

std::int64_t Width(const IRect& r) { return std::int64_t{r.right} - r.left; }
std::int64_t Height(const IRect& r) { return std::int64_t{r.bottom} - r.top; }

// A wheel's notch, in the units of its turns.
constexpr int kWheelNotch = 120;

IPoint OnCircle(double radius, double theta, IPoint c) {
  return IPoint{RoundPixel(radius * std::sin(theta) + c.x), RoundPixel(radius * std::cos(theta) + c.y)};
}

}  // namespace

double WrapAngle(double v) {
  if (v < 0) return v + 360.0;
  if (v > 359.9) return v - 360.0;
  return v;
}

std::optional<int> NeedleAngle(double stored) {
  const double wrapped = WrapAngle(stored);
  // Only (-1, 360) truncates into 0..359; this also rules out NaN.
  if (!(wrapped > -1.0 && wrapped < 360.0)) return std::nullopt;
  return static_cast<int>(wrapped);
}

std::optional<double> NormalizeStoredAngle(double v) {
  if (!std::isfinite(v)) return std::nullopt;
  if (!(v < 0)) return v;
  // fmod is exact, so this equals adding 360 until the value is non-negative
  // for every whole number, without a loop that a huge value would never end.
  // Adding 0.0 turns the -0.0 of an exact multiple into 0.0.
  const double r = std::fmod(v, 360.0) + 0.0;
  return r < 0 ? r + 360.0 : r;
}

std::string AngleText(double stored) {
  if (std::isnan(stored) || stored < 0) return std::string();
  return std::to_string(TruncToInt(stored));
}

Needle NeedleEnd(const IRect& client, int angle) {
  const IPoint c{HalfSum(client.left, client.right), HalfSum(client.top, client.bottom)};
  const int r = Clamp64(Width(client) / 2 - 3);
  const double theta = (static_cast<double>(angle) + 90.0) * kDegToRad;
  const IPoint end = OnCircle(r, theta, c);
  const IRect hub{Clamp64(std::int64_t{c.x} - 2), Clamp64(std::int64_t{c.y} - 2), Clamp64(std::int64_t{c.x} + 2),
                  Clamp64(std::int64_t{c.y} + 2)};
  return Needle{c, end, hub};
}

std::array<Tick, 8> TickPoints(const IRect& client) {
  const IPoint c{HalfSum(client.left, client.right), HalfSum(client.top, client.bottom)};
  const std::int64_t w = Width(client);
  const int r1 = Clamp64(w / 2 - 3);
  const int r2 = Clamp64(w / 2 - w / 10);
  std::array<Tick, 8> ticks{};
  for (std::size_t k = 0; k < ticks.size(); ++k) {
    ticks[k] = Tick{OnCircle(r1, kTickTheta[k], c), OnCircle(r2, kTickTheta[k], c)};
  }
  return ticks;
}

double PointerAngle(const IPoint& point, const IPoint& center) {
  // 64-bit differences: the same values as 32-bit ones wherever those do not
  // overflow, and defined where they would.
  const std::int64_t dx = std::int64_t{center.x} - point.x;
  const std::int64_t dy = std::int64_t{center.y} - point.y;
  if (dx == 0 && dy == 0) return 0.0;
  return std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * kRadToDeg;
}

int DragAngle(const IPoint& point, const IPoint& center) {
  const int t = TruncToInt(PointerAngle(point, center));
  return TruncToInt(WrapAngle(180.0 - t));
}

std::optional<int> TextToAngle(const char* text) {
  if (text == nullptr) return std::nullopt;
  auto isDigit = [](char ch) {
    const auto u = static_cast<unsigned char>(ch);
    return u >= '0' && u <= '9';
  };
  if (!isDigit(*text)) return std::nullopt;
  std::int64_t value = 0;
  for (const char* p = text; isDigit(*p); ++p) {
    value = value * 10 + (*p - '0');
    if (value > INT_MAX) return INT_MAX;
  }
  return static_cast<int>(value);
}

int StepBase(double stored) {
  if (std::optional<int> needle = NeedleAngle(stored)) return *needle;
  if (!std::isfinite(stored)) return 0;
  const double r = std::fmod(stored, 360.0);
  return TruncToInt(r < 0 ? r + 360.0 : r);
}

int TurnedAngle(double stored, int degrees) {
  return static_cast<int>((StepBase(stored) + std::int64_t{degrees} % 360 + 360) % 360);
}

int TakeWheelDegrees(int& carry, int delta, int degreesPerNotch) {
  if ((carry > 0 && delta < 0) || (carry < 0 && delta > 0)) carry = 0;
  const std::int64_t total = std::int64_t{carry} + std::int64_t{delta} * degreesPerNotch;
  const std::int64_t degrees = total / kWheelNotch;
  carry = static_cast<int>(total - degrees * kWheelNotch);
  return Clamp64(degrees);
}

std::array<IRect, 4> FocusCueGaps(const IRect& client) {
  std::array<IRect, 4> gaps{};
  const std::int64_t w = Width(client);
  const std::int64_t h = Height(client);
  if (w <= 0 || h <= 0) return gaps;
  // The disc's outline runs through the inclusive box, and its two-pixel
  // rim lies within a pixel of it: within kReach of a side it touches the
  // frame. Half the outline's extent there, along that side:
  constexpr double kReach = 3.0;
  auto alongSide = [](double semi, double across) {
    if (across <= kReach) return semi + 1.0;
    const double t = (across - kReach) / across;
    return semi * std::sqrt(1.0 - t * t);
  };
  const double a = static_cast<double>(w - 1) / 2.0;
  const double b = static_cast<double>(h - 1) / 2.0;
  const double ex = client.left + a;
  const double ey = client.top + b;
  // A needle ends within a pixel of its radius from the centre; where that
  // circle crosses a side, the half-width of the crossing.
  const IPoint c{HalfSum(client.left, client.right), HalfSum(client.top, client.bottom)};
  const double reach = static_cast<double>(w / 2 - 3 + 1);
  auto needleHalf = [reach](double distance) {
    return distance < reach ? std::sqrt(reach * reach - distance * distance) : 0.0;
  };
  constexpr double kMargin = 2.0;
  auto span = [&](double ringCentre, double ringHalf, double needleCentre, double nHalf) {
    const double lo = std::min(ringCentre - ringHalf, needleCentre - nHalf) - kMargin;
    const double hi = std::max(ringCentre + ringHalf, needleCentre + nHalf) + kMargin;
    return std::pair<int, int>{Clamp64(static_cast<std::int64_t>(std::floor(lo))),
                               Clamp64(static_cast<std::int64_t>(std::ceil(hi)) + 1)};
  };
  const double hx = alongSide(a, b);
  const double hy = alongSide(b, a);
  const double cx = c.x;
  const double cy = c.y;
  const auto top = span(ex, hx, cx, needleHalf(cy - client.top));
  const auto bottom = span(ex, hx, cx, needleHalf(client.bottom - 1 - cy));
  const auto left = span(ey, hy, cy, needleHalf(cx - client.left));
  const auto right = span(ey, hy, cy, needleHalf(client.right - 1 - cx));
  auto clampX = [&](int x) { return std::clamp(x, client.left, client.right); };
  auto clampY = [&](int y) { return std::clamp(y, client.top, client.bottom); };
  gaps[0] = IRect{clampX(top.first), client.top, clampX(top.second), client.top + 1};
  gaps[1] = IRect{clampX(bottom.first), client.bottom - 1, clampX(bottom.second), client.bottom};
  gaps[2] = IRect{client.left, clampY(left.first), client.left + 1, clampY(left.second)};
  gaps[3] = IRect{client.right - 1, clampY(right.first), client.right, clampY(right.second)};
  return gaps;
}

}  // namespace dlr::anglebox
