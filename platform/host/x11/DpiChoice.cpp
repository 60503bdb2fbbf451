/*
 * Tries the sources in order and returns at the first usable one. A text that does not parse
 * counts as absent, and each computed result is rounded and held within kBase and kMax.
 */
#include "DpiChoice.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace dlr::host::x11 {
namespace {

constexpr int kBase = 96;
constexpr int kMax = 960;

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

// A positive decimal number taking the whole text ("120", "144.5").
std::optional<double> number(std::string_view text) {
  text = trimmed(text);
  if (text.empty()) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses trailing characters, so "120dpi" is no number rather than 120.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value <= 0) {
    return std::nullopt;
  }
  return value;
}

// The cap before rounding keeps a huge value within the range of int.
int clamped(double dpi) { return std::clamp(static_cast<int>(std::lround(std::min(dpi, 1e6))), kBase, kMax); }

}  // namespace

int chooseDpi(const DpiSources& sources) {
  std::optional<double> factor;
  if (sources.gdkScale) {
    auto f = number(*sources.gdkScale);
    // Whole factors up to 10 (960 / 96) count; 1.5 is dropped, not rounded.
    if (f && *f == std::floor(*f) && *f <= kMax / kBase) factor = f;
  }
  // The factor multiplies the font resolution, as GTK does: the resource
  // gives the size of text at scale 1.
  if (sources.xftDpi) {
    if (auto dpi = number(*sources.xftDpi)) return clamped(*dpi * factor.value_or(1));
  }
  if (factor) return clamped(*factor * kBase);
  if (sources.screenWidthPx > 0 && sources.screenWidthMm > 0) {
    // 25.4 mm make an inch: 3840 px over 600 mm is 162.56, rounded to 163.
    return clamped(sources.screenWidthPx * 25.4 / sources.screenWidthMm);
  }
  return kBase;
}

}  // namespace dlr::host::x11
