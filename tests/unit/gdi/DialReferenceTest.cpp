// The dial's drawing sequence, call for call, on a memory bitmap, compared
// pixel by pixel with reference pictures that a real implementation of the
// graphics calls drew from the same calls (tests/fixtures/gdi/dial: one
// picture per size, disc colour, state and angle, with the end points that
// the reference computed beside it).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "GdiTestSupport.h"
#include "support/PpmImage.h"

namespace dlr::gdi::testing {
namespace {

struct DialCase {
  const char* name;  // fixture stem
  int width;
  int height;
  COLORREF fill;
  bool enabled;
  double angle;
  bool needleTwice;  // the needle drawn once more at the very end
};

void PrintTo(const DialCase& c, std::ostream* os) { *os << c.name; }

const DialCase kCases[] = {
    {"110x110-000000-en-0", 110, 110, RGB(0, 0, 0), true, 0, false},
    {"110x110-000000-en-45", 110, 110, RGB(0, 0, 0), true, 45, false},
    {"110x110-000000-en-90", 110, 110, RGB(0, 0, 0), true, 90, false},
    {"110x110-000000-en-135", 110, 110, RGB(0, 0, 0), true, 135, false},
    {"110x110-000000-en-225", 110, 110, RGB(0, 0, 0), true, 225, false},
    {"110x110-000000-en-359", 110, 110, RGB(0, 0, 0), true, 359, false},
    {"110x110-000000-en-720", 110, 110, RGB(0, 0, 0), true, 720, false},
    {"110x110-000080-en-90", 110, 110, RGB(0, 0, 128), true, 90, false},
    {"110x110-000000-dis-45", 110, 110, RGB(0, 0, 0), false, 45, false},
    {"121x81-000000-en-45", 121, 81, RGB(0, 0, 0), true, 45, false},
    {"127x146-000000-en-225", 127, 146, RGB(0, 0, 0), true, 225, false},
    {"127x146-000080-en-90", 127, 146, RGB(0, 0, 128), true, 90, false},
    {"127x146-000080-en-720", 127, 146, RGB(0, 0, 128), true, 720, false},
    {"xor2-110x110-000000-45", 110, 110, RGB(0, 0, 0), true, 45, true},
    {"xor2-127x146-000080-90", 127, 146, RGB(0, 0, 128), true, 90, true},
};

POINT onCircle(int radius, double theta, int cx, int cy) {
  return POINT{static_cast<LONG>(radius * std::sin(theta) + cx + 0.5),
               static_cast<LONG>(radius * std::cos(theta) + cy + 0.5)};
}

std::string pointText(POINT p) { return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; }

// The dial's paint sequence on `dc`; gives the end points it used, one line
// each, in the words of the reference's own record ("line=(x,y)-(x,y)",
// "outer=(x,y) inner=(x,y)").
std::vector<std::string> paintDial(HDC dc, const DialCase& c) {
  std::vector<std::string> geometry;
  const int w = c.width, h = c.height;
  HBRUSH face = CreateSolidBrush(RGB(192, 192, 192));
  HBRUSH fill = CreateSolidBrush(c.fill);
  HBRUSH disc = c.enabled ? fill : face;
  const RECT rc{0, 0, w, h};
  const int cx = (rc.left + rc.right) / 2, cy = (rc.top + rc.bottom) / 2;

  FillRect(dc, &rc, face);
  SelectObject(dc, GetStockObject(NULL_PEN));
  SelectObject(dc, disc);
  Ellipse(dc, 0, 0, w, h);
  HPEN shadow = CreatePen(PS_SOLID, 2, RGB(128, 128, 128));
  HPEN highlight = CreatePen(PS_SOLID, 2, RGB(255, 255, 255));
  SelectObject(dc, shadow);
  Arc(dc, 0, 0, w, h, w, 0, 0, h);
  SelectObject(dc, highlight);
  Arc(dc, 0, 0, w, h, 0, h, w, 0);
  SetPixel(dc, cx, cy, RGB(255, 255, 255));

  int a = -1;
  auto needle = [&] {
    const POINT end = onCircle(w / 2 - 3, (a + 90) * 0.017453292519943295, cx, cy);
    SetROP2(dc, R2_XORPEN);
    SelectObject(dc, GetStockObject(WHITE_PEN));
    MoveToEx(dc, cx, cy, nullptr);
    LineTo(dc, end.x, end.y);
    Ellipse(dc, cx - 2, cy - 2, cx + 2, cy + 2);
    geometry.push_back("line=" + pointText(POINT{cx, cy}) + "-" + pointText(end));
  };
  if (c.enabled) {
    double v = c.angle < 0 ? c.angle + 360 : c.angle > 359.9 ? c.angle - 360 : c.angle;
    a = static_cast<int>(v);
    if (a >= 0 && a <= 359) needle();
  }

  HPEN tick = CreatePen(PS_SOLID, 2, RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(dc, tick);
  const int r1 = w / 2 - 3, r2 = w / 2 - w / 10;
  for (int k = 0; k < 8; ++k) {
    const double th = 1.5707963267948966 + k * 0.7853981633974483;
    const POINT outer = onCircle(r1, th, cx, cy), inner = onCircle(r2, th, cx, cy);
    MoveToEx(dc, outer.x, outer.y, nullptr);
    LineTo(dc, inner.x, inner.y);
    geometry.push_back("outer=" + pointText(outer) + " inner=" + pointText(inner));
  }
  SelectObject(dc, old);
  if (c.needleTwice && a >= 0 && a <= 359) needle();

  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(tick), static_cast<HGDIOBJ>(highlight), static_cast<HGDIOBJ>(shadow),
                    static_cast<HGDIOBJ>(fill), static_cast<HGDIOBJ>(face)}) {
    EXPECT_TRUE(DeleteObject(o));
  }
  return geometry;
}

// The end points in the reference's record, in the same words.
std::vector<std::string> recordedGeometry(const std::string& path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string word, outer;
    while (words >> word) {
      if (word.rfind("line=", 0) == 0) out.push_back(word);
      if (word.rfind("outer=", 0) == 0) outer = word;
      if (word.rfind("inner=", 0) == 0) out.push_back(outer + " " + word);
    }
  }
  return out;
}

// Differing pixels of two pictures of one size, and the first few of them.
std::string differences(const test::PpmImage& got, const test::PpmImage& want, int& differing) {
  differing = 0;
  std::ostringstream first;
  for (int y = 0; y < want.height; ++y) {
    for (int x = 0; x < want.width; ++x) {
      if (got.at(x, y) == want.at(x, y)) continue;
      if (++differing <= 12) {
        char line[64];
        std::snprintf(line, sizeof line, "\n  %d,%d drawn %06x, reference %06x", x, y, got.at(x, y), want.at(x, y));
        first << line;
      }
    }
  }
  return first.str();
}

class DialReference : public GdiTest, public ::testing::WithParamInterface<DialCase> {
 protected:
  void SetUp() override {
    GdiTest::SetUp();
    stem_ = test::fixturePath(std::string("gdi/dial/") + GetParam().name);
    want_ = test::readPpm(stem_ + ".ppm");
  }

  // The dial painted on a memory bitmap of the given size, after `prepare`
  // has set up the DC; the end points it used go to `geometry`.
  test::PpmImage paint(int width, int height, const std::function<void(HDC)>& prepare,
                       std::vector<std::string>* geometry = nullptr) {
    test::PpmImage got{width, height, {}};
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(width, height, 1, 32, nullptr);
    EXPECT_NE(dc, nullptr);
    EXPECT_NE(bitmap, nullptr);
    if (!dc || !bitmap) return got;
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    const int saved = SaveDC(dc);
    prepare(dc);
    std::vector<std::string> g = paintDial(dc, GetParam());
    if (geometry) *geometry = std::move(g);
    EXPECT_TRUE(RestoreDC(dc, saved));  // read back without origin and clip
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const COLORREF p = GetPixel(dc, x, y);
        got.pixels.push_back(std::uint32_t{GetRValue(p)} << 16 | std::uint32_t{GetGValue(p)} << 8 | GetBValue(p));
      }
    }
    SelectObject(dc, oldBitmap);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteDC(dc));
    return got;
  }

  std::string stem_;
  std::optional<test::PpmImage> want_;
};

TEST_P(DialReference, EveryPixelAsTheReferenceDrewIt) {
  const DialCase& c = GetParam();
  ASSERT_TRUE(want_) << "no reference picture " << stem_ << ".ppm";
  ASSERT_EQ(want_->width, c.width);
  ASSERT_EQ(want_->height, c.height);
  std::vector<std::string> geometry;
  const test::PpmImage got = paint(
      c.width, c.height, [](HDC) {}, &geometry);
  // The same end points as the reference's arithmetic, so that any
  // difference below is the drawing's.
  EXPECT_EQ(geometry, recordedGeometry(stem_ + ".txt"));
  // For looking at a difference: the drawing as a picture beside the
  // reference.
  if (const char* dump = std::getenv("DIALORA_DIAL_DUMP")) {
    test::writePpm(std::string(dump) + "/" + c.name + ".ppm", got);
  }
  int differing = 0;
  const std::string first = differences(got, *want_, differing);
  EXPECT_EQ(differing, 0) << c.name << ": " << differing << " of " << c.width * c.height << " pixels differ" << first;
}

// Moved by an origin and cut by a clip of several rectangles, the drawing
// is the same picture cut: clipping shifts, adds or drops no other pixel.
TEST_P(DialReference, ClippedAndMovedItIsThePictureCut) {
  const DialCase& c = GetParam();
  ASSERT_TRUE(want_) << "no reference picture " << stem_ << ".ppm";
  const int ox = 7, oy = 11, w = c.width + 20, h = c.height + 20;
  const std::uint32_t background = 0x123456;
  // Logical rectangles: a band through the disc that ends where the
  // reference picture does (a pen reaches beyond it, and what it drew there
  // is not known), less a box across the centre and the rim.
  const RECT keep{c.width / 4, 0, c.width, c.height * 3 / 4};
  const RECT cut{c.width / 2 - 9, c.height / 3, c.width + 1, c.height / 2 + 4};
  const test::PpmImage got = paint(w, h, [&](HDC dc) {
    HBRUSH b = CreateSolidBrush(RGB(0x12, 0x34, 0x56));
    const RECT all{0, 0, w, h};
    FillRect(dc, &all, b);
    DeleteObject(b);
    SetViewportOrgEx(dc, ox, oy, nullptr);
    IntersectClipRect(dc, keep.left, keep.top, keep.right, keep.bottom);
    ExcludeClipRect(dc, cut.left, cut.top, cut.right, cut.bottom);
  });
  test::PpmImage want{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, background)};
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      const bool in = x >= keep.left && x < keep.right && y >= keep.top && y < keep.bottom &&
                      !(x >= cut.left && x < cut.right && y >= cut.top && y < cut.bottom);
      if (in) want.pixels[static_cast<std::size_t>(y + oy) * w + x + ox] = want_->at(x, y);
    }
  }
  int differing = 0;
  const std::string first = differences(got, want, differing);
  EXPECT_EQ(differing, 0) << c.name << " clipped: " << differing << " pixels differ" << first;
}

INSTANTIATE_TEST_SUITE_P(Configurations, DialReference, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DialCase>& info) {
                           std::string n = info.param.name;
                           for (char& ch : n) {
                             if (ch == '-') ch = '_';
                           }
                           return n;
                         });

}  // namespace
}  // namespace dlr::gdi::testing
