// Which of the desktop's statements of its scale wins, and what is made of
// values that cannot be right.
#include "DpiChoice.h"

#include <gtest/gtest.h>

namespace dlr::host::x11 {
namespace {

// Runs a table of desktop settings through chooseDpi and compares the one number that comes back.
// The rows fix an order of trust: a readable Xft value comes first, multiplied by a whole GDK
// factor if one is given; without it the factor times 96 decides; without either, the screen's
// size in pixels and millimetres. An absent source is nullopt, which is not the same as text that
// is present but unreadable, though both make the choice move on. Every expected result lies
// between 96 and 960.
struct DpiCase {
  const char* name;
  std::optional<std::string_view> xft;
  std::optional<std::string_view> gdk;
  int px;
  int mm;
  int dpi;
};
// GoogleTest finds this by the argument's namespace, so a failing row is reported by its name and
// not as raw bytes.
void PrintTo(const DpiCase& c, std::ostream* os) { *os << c.name; }

class DpiTable : public ::testing::TestWithParam<DpiCase> {};

TEST_P(DpiTable, ChoosesTheDesktopsScale) {
  const DpiCase& c = GetParam();
  EXPECT_EQ(chooseDpi(DpiSources{c.xft, c.gdk, c.px, c.mm}), c.dpi);
}

// The limits apply to the finished product: 72 alone is raised to 96, yet 72 with factor 2 gives
// 144, not 192, and 384 times 3 is 1152, cut to 960. Rounding comes last too: 120.4 times 2 is
// 240.8, so 241. The physical rows are px * 25.4 / mm: 3840 * 25.4 / 344 is 283.5, so 284.
INSTANTIATE_TEST_SUITE_P(
    Sources, DpiTable,
    ::testing::Values(DpiCase{"XftDpi", "192", std::nullopt, 1280, 338, 192},
                      DpiCase{"XftDpiFractionRounds", "120.4", std::nullopt, 1280, 338, 120},
                      DpiCase{"XftDpiWithSpaces", " 144\n", std::nullopt, 1280, 338, 144},
                      DpiCase{"ScaleFactorTimesXftDpi", "96", "2", 1280, 338, 192},
                      DpiCase{"ScaleFactorTimesFractionalXftDpi", "120.4", "2", 1280, 338, 241},
                      DpiCase{"ScaleFactorOneKeepsXftDpi", "144", "1", 1280, 338, 144},
                      DpiCase{"ScaleFactorTimesLowXftDpi", "72", "2", 1280, 338, 144},
                      DpiCase{"ScaleFactorTimesXftDpiIsCapped", "384", "3", 1280, 338, 960},
                      DpiCase{"UnreadableScaleFactorKeepsXftDpi", "120", "two", 1280, 338, 120},
                      DpiCase{"FractionalScaleFactorKeepsXftDpi", "120", "1.5", 1280, 338, 120},
                      DpiCase{"XftDpiBelowScaleOneIs96", "72", std::nullopt, 1280, 338, 96},
                      DpiCase{"XftDpiHugeIsCapped", "100000", std::nullopt, 1280, 338, 960},
                      DpiCase{"UnreadableXftDpiFallsBack", "big", "2", 1280, 338, 192},
                      DpiCase{"NegativeXftDpiFallsBack", "-144", std::nullopt, 3840, 344, 284},
                      DpiCase{"ScaleFactor", std::nullopt, "2", 1280, 338, 192},
                      DpiCase{"ScaleFactorOneBeatsThePhysicalSize", std::nullopt, "1", 3840, 344, 96},
                      DpiCase{"FractionalScaleFactorIsNoFactor", std::nullopt, "1.5", 1280, 338, 96},
                      DpiCase{"ScaleFactorZeroIsNoFactor", std::nullopt, "0", 3840, 344, 284},
                      DpiCase{"PhysicalAt96", std::nullopt, std::nullopt, 1280, 338, 96},
                      DpiCase{"PhysicalHighDensity", std::nullopt, std::nullopt, 3840, 344, 284},
                      DpiCase{"PhysicalBelow96Is96", std::nullopt, std::nullopt, 1024, 361, 96},
                      DpiCase{"NoSizeKnownIs96", std::nullopt, std::nullopt, 1280, 0, 96},
                      DpiCase{"TinyScreenIsCapped", std::nullopt, std::nullopt, 1280, 1, 960}));

}  // namespace
}  // namespace dlr::host::x11
