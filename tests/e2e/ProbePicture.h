// What the probe programs show, for them and for the tests that read it
// back off the screen: one definition, so the two cannot drift apart.
#pragma once

#include <cstdint>

namespace dlr::e2e::probe {

// The surface (host_probe) or client area (win32_probe), four quadrants of
// these colours (0x00RRGGBB).
constexpr int kWidth = 300;
constexpr int kHeight = 200;
constexpr std::uint32_t kTopLeft = 0xC00000;
constexpr std::uint32_t kTopRight = 0x00A000;
constexpr std::uint32_t kBottomLeft = 0x0000C0;
constexpr std::uint32_t kBottomRight = 0xC0C000;

// host_probe's popup and tooltip over the bottom-right corner.
constexpr std::uint32_t kPopupColour = 0x804080;
constexpr std::uint32_t kTooltipColour = 0x40E0E0;
// What host_probe's grown surface shows beyond its old picture.
constexpr std::uint32_t kGrownColour = 0x3060F0;

// Where win32_probe puts its window on the screen.
constexpr int kWin32Left = 200;
constexpr int kWin32Top = 150;

}  // namespace dlr::e2e::probe
