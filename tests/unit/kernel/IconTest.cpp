// Icons and cursors: the group's image choice, decoding, sharing and
// copies, the system's own icons and cursors, drawing.
#include "IconResource.h"

#include <gtest/gtest.h>

#include "DeviceContext.h"
#include "KernelFixture.h"
#include "dlr/kernel/Icons.h"

namespace dlr::kernel {
namespace {

using test::KernelTest;

// Follows icons and cursors from resource bytes to pixels on a surface. The first tests need no
// module: they choose an image from a list of shapes and decode images built byte by byte. The
// KernelTest ones load groups from the test program itself, look at the result through iconImage()
// or systemCursorOf(), and then copy, destroy, draw or take apart the handle. Pixels of an icon
// are 0xAARRGGBB with alpha 0 where the screen shows through, while those read back from a surface
// carry no alpha.
constexpr std::uint32_t kOpaque = 0xFF000000;
const LPCSTR kSizes = MAKEINTRESOURCEA(10);  // 16 (1 bpp), 32 (1 and 4 bpp), 48 (8 bpp)
const LPCSTR kAlpha = MAKEINTRESOURCEA(11);
const LPCSTR kPointer = MAKEINTRESOURCEA(20);  // 16 x 16, hotspot (3, 4)

// Rows run from the top, without gaps. There is no bounds check, so x and y must lie inside the
// image.
std::uint32_t pixel(const host::Image* img, int x, int y) {
  return img->argb[static_cast<std::size_t>(y) * img->width + x];
}

// A memory DC drawing into a 32-bit bitmap of one colour.
class Canvas {
 public:
  Canvas(int w, int h, std::uint32_t fill) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h, fill);
    bitmap_ = gdi::createBitmapFromPixels(w, h, px.data());
    dc_ = CreateCompatibleDC(nullptr);
    // The DC's former bitmap is kept, because ours has to be selected out again before it can be
    // deleted.
    old_ = SelectObject(dc_, bitmap_);
    surface_ = gdi::bitmapSurface(bitmap_);
  }
  // The order matters: the bitmap leaves the DC, then the DC goes, then the bitmap. GDI does not
  // delete a bitmap that is still selected into a DC.
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  HDC dc() const { return dc_; }
  // Looks at the bitmap's surface directly and not through the DC, so coordinates are those of the
  // bitmap whatever viewport or clipping the DC has.
  std::uint32_t at(int x, int y) const { return surface_->at(x, y); }

 private:
  HBITMAP bitmap_;
  HDC dc_;
  HGDIOBJ old_;
  std::shared_ptr<gdi::Surface> surface_;
};

TEST(IconChoice, ExactSizeThenNearestThenDeepest) {
  // The expected values below are indexes into this list. The three 32 x 32 entries differ in
  // depth and are out of order, so neither the first nor the last of them is the right answer.
  const std::vector<ImageShape> group{{16, 16, 4}, {32, 32, 1}, {32, 32, 8}, {48, 48, 4}, {32, 32, 4}};
  struct Case {
    int cx, cy;
    int expected;
  };
  // Size 24 is 8 away from both 16 and 32, so the larger size wins, and among its three images the
  // 8-bit one at index 2. Size 20 is 4 from 16 and 12 from 32, so it takes index 0.
  const Case cases[] = {
      {32, 32, 2},                            // exact size, deepest colour
      {16, 16, 0}, {48, 48, 3}, {24, 24, 2},  // as near to 16 as to 32: the larger
      {20, 20, 0}, {40, 40, 3},               // the larger again
      {64, 64, 3}, {8, 8, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(chooseIconImage(group, c.cx, c.cy), c.expected) << c.cx;
  // An empty group has no index to give, hence -1.
  EXPECT_EQ(chooseIconImage({}, 32, 32), -1);
}

using Bytes = std::vector<std::uint8_t>;

// Lowest byte first, whatever the machine's own order, as the resource format has it.
void put32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// An icon image as resources hold it: header (height doubled), `colors`
// palette entries, colour rows and mask rows, each given bottom row first.
Bytes iconBytes(int w, int h, int bpp, std::vector<std::uint32_t> colors, Bytes colorRows, Bytes maskRows,
                std::int32_t heightField = 0) {
  Bytes b;
  put32(b, 40);
  put32(b, static_cast<std::uint32_t>(w));
  // The height field counts colour and mask rows together, hence twice h. A non-zero heightField
  // replaces it, which lets a test write a height that is not valid.
  put32(b, static_cast<std::uint32_t>(heightField ? heightField : 2 * h));
  b.push_back(1), b.push_back(0);
  b.push_back(static_cast<std::uint8_t>(bpp)), b.push_back(0);
  // Compression, image size and the two resolutions, all zero; compression comes first, at byte 16
  // of the header.
  for (int i = 0; i < 4; ++i) put32(b, 0);
  // The count is written when the palette is shorter than the depth allows, as with 3 colours at 4
  // bpp. A full palette is written as 0, which in this header means all 1 << bpp entries.
  put32(b, static_cast<std::uint32_t>(colors.size() < (1u << bpp) ? colors.size() : 0));
  put32(b, 0);
  for (std::uint32_t c : colors) put32(b, c);  // 0x00RRGGBB is blue, green, red, 0 in memory
  b.insert(b.end(), colorRows.begin(), colorRows.end());
  b.insert(b.end(), maskRows.begin(), maskRows.end());
  return b;
}

TEST(IconDecoding, IndexedImagesWithShortPalettes) {
  const std::uint32_t red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF;
  // 3 x 2 pixels; mask rows of 4 bytes: bottom row keeps the screen at x=0.
  const Bytes mask{0x80, 0, 0, 0, 0x00, 0, 0, 0};
  struct Case {
    const char* what;
    Bytes bytes;
    std::vector<std::uint32_t> top;
    std::vector<std::uint32_t> bottom;
  };
  // The first four colour bytes are the bottom row. At 4 bpp, 0x01 0x20 holds the indexes 0, 1, 2,
  // so the bottom row is red, green, blue; 0x22 0x10 holds 2, 2, 1, so the top row is blue, blue,
  // green. The unused rest of each row is padding to four bytes.
  const Case cases[] = {
      {"1 bpp",
       iconBytes(3, 2, 1, {red, blue}, {0b01000000, 0, 0, 0, 0b10100000, 0, 0, 0}, mask),
       {blue, red, blue},
       {red, blue, red}},
      {"4 bpp, 3 colours",
       iconBytes(3, 2, 4, {red, green, blue}, {0x01, 0x20, 0, 0, 0x22, 0x10, 0, 0}, mask),
       {blue, blue, green},
       {red, green, blue}},
      // Index 5 lies past the short table: black.
      {"8 bpp, 2 colours",
       iconBytes(3, 2, 8, {red, green}, {1, 0, 5, 0, 0, 1, 1, 0}, mask),
       {red, green, green},
       {green, red, 0}},
  };
  for (const Case& c : cases) {
    auto img = decodeIconImage(c.bytes, false);
    ASSERT_TRUE(img) << c.what;
    EXPECT_EQ(img->width, 3);
    EXPECT_EQ(img->height, 2);
    EXPECT_EQ(std::vector<std::uint32_t>(img->color.begin(), img->color.begin() + 3), c.top) << c.what;
    EXPECT_EQ(std::vector<std::uint32_t>(img->color.begin() + 3, img->color.end()), c.bottom) << c.what;
    // One entry a pixel, top row first: the bit 0x80 of the first stored mask row is the pixel at
    // x=0 of the bottom row, which is entry 3.
    EXPECT_EQ(img->mask, (std::vector<std::uint8_t>{0, 0, 0, 1, 0, 0})) << c.what;
    EXPECT_EQ(img->hotX, 1) << "an icon's hotspot is its centre";
    EXPECT_EQ(img->hotY, 1);
  }

  // A cursor image starts with its hotspot.
  Bytes cursor{2, 0, 1, 0};
  Bytes image = iconBytes(3, 2, 1, {red, blue}, {0, 0, 0, 0, 0, 0, 0, 0}, mask);
  // The four bytes before the header are two 16-bit numbers, lowest byte first: 2, 0, 1, 0 is the
  // point (2, 1).
  cursor.insert(cursor.end(), image.begin(), image.end());
  auto cur = decodeIconImage(cursor, true);
  ASSERT_TRUE(cur);
  EXPECT_EQ(cur->hotX, 2);
  EXPECT_EQ(cur->hotY, 1);
  // With a width of 3 the last column is 2, so 200 comes back as 2.
  cursor[0] = 200;  // off the image: kept inside it
  EXPECT_EQ(decodeIconImage(cursor, true)->hotX, 2);
}

TEST(IconDecoding, MalformedImagesFail) {
  const Bytes rows{0, 0, 0, 0, 0, 0, 0, 0};
  Bytes good = iconBytes(3, 2, 1, {0, 0xFFFFFF}, rows, rows);
  // The base image has to decode; otherwise the cases made from it would fail for a reason other
  // than the one they name.
  ASSERT_TRUE(decodeIconImage(good, false));
  struct Case {
    const char* what;
    Bytes bytes;
  };
  Bytes noMask = good;
  // The mask is at the end, so losing a single byte makes its last row incomplete.
  noMask.resize(noMask.size() - 1);
  Bytes compressed = good;
  // Byte 16 is the lowest byte of the compression field, and any value but 0 there means the rows
  // are not plain pixels.
  compressed[16] = 1;
  const Case cases[] = {
      {"mask cut short", noMask},
      {"top-down", iconBytes(3, 2, 1, {0, 0xFFFFFF}, rows, rows, -4)},
      {"odd doubled height", iconBytes(3, 2, 1, {0, 0xFFFFFF}, rows, rows, 3)},
      {"compressed", compressed},
      {"2 bits per pixel", iconBytes(3, 2, 2, {0}, rows, rows)},
      {"header only", Bytes(good.begin(), good.begin() + 40)},
      {"nothing", {}},
  };
  for (const Case& c : cases) EXPECT_FALSE(decodeIconImage(c.bytes, false)) << c.what;
  // The hotspot takes four bytes; with three there is not even a header to look for.
  EXPECT_FALSE(decodeIconImage(Bytes{1, 0, 1}, true)) << "hotspot cut";
}

TEST_F(KernelTest, LoadIconTakesTheSystemSizeAndTheDeepestImage) {
  // LoadIcon sizes its result by this metric, and the expectations below are written for 32.
  ASSERT_EQ(GetSystemMetrics(SM_CXICON), 32);
  HICON icon = LoadIconA(GetModuleHandleA(nullptr), kSizes);
  ASSERT_NE(icon, nullptr);
  const host::Image* img = iconImage(icon);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->width, 32);
  EXPECT_EQ(img->height, 32);
  EXPECT_EQ(pixel(img, 5, 5), kOpaque | 0x00FF00) << "the 4-bit green one, not the 1-bit yellow one";
  EXPECT_EQ(pixel(img, 1, 0), kOpaque | 0xFFFFFF);
  EXPECT_EQ(pixel(img, 0, 0) >> 24, 0u) << "the mask shows the screen there";

  // Every image of the group stays with the icon, for other sizes.
  struct Case {
    int size;
    std::uint32_t color;
  };
  // Sizes 16 and 48 have images of their own. Size 24 is as near to 16 as to 32 and takes the
  // larger, green one, shrunk; 64 takes the blue 48, enlarged. The result has the size asked for,
  // not that of its source.
  for (const Case& c : {Case{16, 0xFF0000}, Case{48, 0x0000FF}, Case{24, 0x00FF00}, Case{64, 0x0000FF}}) {
    const host::Image* sized = iconImageForSize(icon, c.size, c.size);
    ASSERT_NE(sized, nullptr) << c.size;
    EXPECT_EQ(sized->width, c.size);
    EXPECT_EQ(pixel(sized, c.size / 2, c.size / 2), kOpaque | c.color) << c.size;
  }
  EXPECT_EQ(iconImageForSize(icon, 0, 16), nullptr);

  EXPECT_EQ(LoadIconA(nullptr, kSizes), nullptr) << "not a system icon";
  EXPECT_EQ(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(999)), nullptr);
  // Given a module, the number is looked up among that module's resources, with no fallback to the
  // system's icons.
  EXPECT_EQ(LoadIconA(GetModuleHandleA(nullptr), IDI_APPLICATION), nullptr) << "the module has none";
  EXPECT_EQ(LoadIconA(reinterpret_cast<HINSTANCE>(std::uintptr_t{0x77}), kSizes), nullptr);
}

TEST_F(KernelTest, SharedIconsSurviveDestroyCopiesDoNot) {
  HMODULE exe = GetModuleHandleA(nullptr);
  HICON shared = LoadIconA(exe, kSizes);
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(LoadIconA(exe, kSizes), shared) << "loaded once, shared";
  EXPECT_TRUE(DestroyIcon(shared));
  EXPECT_NE(iconImage(shared), nullptr) << "destroying a shared icon does nothing";

  HICON copy = CopyIcon(shared);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, shared);
  // The copy has a handle of its own but equal pixels.
  EXPECT_EQ(iconImage(copy)->argb, iconImage(shared)->argb);
  EXPECT_TRUE(DestroyIcon(copy));
  // A destroyed handle is looked up and not found, which is why asking for it, destroying it again
  // and copying it all fail quietly.
  EXPECT_EQ(iconImage(copy), nullptr);
  EXPECT_FALSE(DestroyIcon(copy)) << "stale";
  EXPECT_EQ(CopyIcon(copy), nullptr);

  // LoadImage without LR_SHARED gives an icon of one's own; size 0 means
  // the size of the group's first image.
  HICON own = static_cast<HICON>(LoadImageA(exe, kSizes, IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, shared);
  EXPECT_EQ(iconImage(own)->width, 16);
  EXPECT_TRUE(DestroyIcon(own));
  EXPECT_FALSE(DestroyIcon(own));
  // LR_DEFAULTSIZE turns the zeros into the system size, 32. That is the size LoadIcon used, so
  // LR_SHARED finds the handle already loaded.
  HICON sized = static_cast<HICON>(LoadImageA(exe, kSizes, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
  EXPECT_EQ(sized, shared) << "the shared one at the default size";
  EXPECT_EQ(LoadImageA(exe, kSizes, 7, 0, 0, 0), nullptr) << "not an image type";
  EXPECT_EQ(LoadImageA(exe, kSizes, IMAGE_ICON, 5000, 5000, 0), nullptr) << "far too large";

  EXPECT_FALSE(DestroyIcon(nullptr));
  // A number that was never given out as a handle must be refused, not followed as a pointer.
  EXPECT_FALSE(DestroyIcon(reinterpret_cast<HICON>(std::uintptr_t{0x12345})));
  EXPECT_EQ(iconImage(nullptr), nullptr);
}

TEST_F(KernelTest, CursorsKeepTheirHotspot) {
  HMODULE exe = GetModuleHandleA(nullptr);
  // Size 0 without LR_DEFAULTSIZE keeps the resource's own 16 x 16, so the hotspot is the stored
  // (3, 4).
  HCURSOR own = static_cast<HCURSOR>(LoadImageA(exe, kPointer, IMAGE_CURSOR, 0, 0, 0));
  ASSERT_NE(own, nullptr);
  const host::Image* img = iconImage(own);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->width, 16);
  EXPECT_EQ(img->hotX, 3);
  EXPECT_EQ(img->hotY, 4);
  EXPECT_EQ(pixel(img, 2, 2), kOpaque | 0x000000);
  EXPECT_EQ(pixel(img, 3, 3), kOpaque | 0xFFFFFF);
  EXPECT_EQ(pixel(img, 5, 5), kOpaque | 0x000000) << "an inverting pixel shows black";
  EXPECT_EQ(pixel(img, 12, 12) >> 24, 0u);
  EXPECT_FALSE(systemCursorOf(own));

  // LoadCursor takes the system cursor size: the hotspot scales along.
  HCURSOR shared = LoadCursorA(exe, kPointer);
  ASSERT_NE(shared, nullptr);
  // From 16 to 32 is a factor of 2, which takes the hotspot (3, 4) to (6, 8). Unscaled, it would
  // point at another part of the picture.
  EXPECT_EQ(iconImage(shared)->width, 32);
  EXPECT_EQ(iconImage(shared)->hotX, 6);
  EXPECT_EQ(iconImage(shared)->hotY, 8);
  EXPECT_EQ(LoadCursorA(exe, kSizes), nullptr) << "an icon is no cursor";
  EXPECT_TRUE(DestroyCursor(own));
}

// The hyperlink label's default cursor: winhlp32.exe's cursor 106, copied
// before the module is freed.
TEST_F(KernelTest, HandCursorOfTheHelpViewerOutlivesItsModule) {
  char dir[MAX_PATH];
  ASSERT_GT(GetWindowsDirectoryA(dir, MAX_PATH), 0u);
  lstrcatA(dir, "\\winhlp32.exe");
  HMODULE help = LoadLibraryA(dir);
  ASSERT_NE(help, nullptr);
  HCURSOR shared = LoadCursorA(help, MAKEINTRESOURCEA(106));
  ASSERT_NE(shared, nullptr);
  // The copy must be made while the module is loaded: once FreeLibrary has run, the shared handle
  // has no image left to copy.
  HCURSOR copy = CopyIcon(shared);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(FreeLibrary(help));

  EXPECT_EQ(iconImage(shared), nullptr) << "went with its module";
  EXPECT_FALSE(DestroyCursor(shared));
  const host::Image* img = iconImage(copy);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->width, 32);
  EXPECT_EQ(img->height, 32);
  EXPECT_EQ(img->hotX, 5) << "at the fingertip";
  EXPECT_EQ(img->hotY, 0);
  EXPECT_EQ(pixel(img, 5, 0), kOpaque | 0x000000);
  EXPECT_EQ(pixel(img, 6, 1), kOpaque | 0xFFFFFF);
  EXPECT_EQ(pixel(img, 0, 0) >> 24, 0u);
  EXPECT_EQ(pixel(img, 31, 31) >> 24, 0u);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(copy, &info));
  // fIcon tells a cursor from an icon, so the copy has kept its kind as well as its hotspot.
  EXPECT_FALSE(info.fIcon);
  EXPECT_EQ(info.xHotspot, 5u);
  // GetIconInfo makes new bitmaps that belong to the caller; destroying the cursor does not free
  // them.
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  EXPECT_TRUE(DestroyCursor(copy));
  EXPECT_FALSE(DestroyCursor(copy));
}

TEST_F(KernelTest, SystemIconsAreDrawnInTheirColours) {
  struct Case {
    LPCSTR id;
    std::uint32_t mustHave;
    int x, y;  // a pixel of that colour
  };
  const Case cases[] = {
      {IDI_APPLICATION, 0x000080, 16, 6},  // the title bar
      {IDI_HAND, 0xFF0000, 8, 16},         {IDI_QUESTION, 0x0000FF, 16, 20},
      {IDI_EXCLAMATION, 0xFFFF00, 10, 26}, {IDI_ASTERISK, 0x0000FF, 16, 16},
  };
  // The pixels of the icons already checked. Each new icon is compared with them, so two
  // identifiers cannot lead to the same picture unnoticed.
  std::vector<std::vector<std::uint32_t>> seen;
  for (const Case& c : cases) {
    HICON icon = LoadIconA(nullptr, c.id);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIconA(nullptr, c.id), icon);
    const host::Image* img = iconImage(icon);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->width, 32);
    EXPECT_EQ(pixel(img, c.x, c.y), kOpaque | c.mustHave) << reinterpret_cast<std::uintptr_t>(c.id);
    EXPECT_EQ(pixel(img, 0, 31) >> 24, 0u) << "a corner is transparent";
    EXPECT_NE(iconImageForSize(icon, 16, 16), nullptr);
    EXPECT_FALSE(systemCursorOf(icon));
    for (const auto& other : seen) EXPECT_NE(other, img->argb);
    seen.push_back(img->argb);
  }
  // The exclamation mark is black on the yellow triangle.
  EXPECT_EQ(pixel(iconImage(LoadIconA(nullptr, IDI_EXCLAMATION)), 16, 15), kOpaque | 0x000000);
  EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(32600)), nullptr);
  // System icons go by number; a name given as text finds none.
  EXPECT_EQ(LoadIconA(nullptr, "APPLICATION"), nullptr);
}

TEST_F(KernelTest, SystemCursorsAreTheDesktopsOwn) {
  struct Case {
    LPCSTR id;
    host::SystemCursor cursor;
  };
  const Case cases[] = {
      {IDC_ARROW, host::SystemCursor::Arrow},     {IDC_IBEAM, host::SystemCursor::IBeam},
      {IDC_WAIT, host::SystemCursor::Wait},       {IDC_CROSS, host::SystemCursor::Cross},
      {IDC_SIZEALL, host::SystemCursor::SizeAll}, {IDC_NO, host::SystemCursor::No},
      {IDC_HAND, host::SystemCursor::Hand},       {IDC_HELP, host::SystemCursor::Help},
  };
  for (const Case& c : cases) {
    HCURSOR cursor = LoadCursorA(nullptr, c.id);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(systemCursorOf(cursor), c.cursor);
    // A system cursor has no pixels here, just the identity that systemCursorOf() returns. The
    // copy carries the same identity.
    EXPECT_EQ(iconImage(cursor), nullptr);
    HCURSOR copy = CopyIcon(cursor);
    EXPECT_EQ(systemCursorOf(copy), c.cursor);
    EXPECT_TRUE(DestroyCursor(copy));
    // Destroying the shared cursor reports success but leaves it usable, as the next line shows.
    EXPECT_TRUE(DestroyCursor(cursor));
    EXPECT_EQ(systemCursorOf(cursor), c.cursor) << "shared: still there";
  }
  EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
  EXPECT_FALSE(systemCursorOf(nullptr));
}

TEST_F(KernelTest, DrawIconAndsTheMaskThenXorsTheImage) {
  HMODULE exe = GetModuleHandleA(nullptr);
  const std::uint32_t ground = 0x112233;
  {
    Canvas canvas(40, 40, ground);
    HICON icon = LoadIconA(exe, kSizes);
    // Drawn at (2, 3), the icon's pixel (0, 0) lands on (2, 3) and its last, (31, 31), on (33,
    // 34). The point (34, 35) is just past the corner, and (1, 3) just left of the icon.
    ASSERT_TRUE(DrawIcon(canvas.dc(), 2, 3, icon));
    EXPECT_EQ(canvas.at(2, 3), ground) << "transparent corner";
    EXPECT_EQ(canvas.at(3, 3), 0xFFFFFFu);
    EXPECT_EQ(canvas.at(10, 10), 0x00FF00u);
    EXPECT_EQ(canvas.at(33, 34), 0x00FF00u) << "the last pixel";
    EXPECT_EQ(canvas.at(34, 35), ground);
    EXPECT_EQ(canvas.at(1, 3), ground);
  }
  {
    // Clipped, with the viewport moved; the cursor's inverting pixel.
    Canvas canvas(40, 40, ground);
    HCURSOR cursor = static_cast<HCURSOR>(LoadImageA(exe, kPointer, IMAGE_CURSOR, 0, 0, 0));
    // Set before the clip, because the clip rectangle is given in logical coordinates: 0 to 6
    // becomes columns 10 to 15 of the bitmap, with 16 already outside.
    SetViewportOrgEx(canvas.dc(), 10, 10, nullptr);
    IntersectClipRect(canvas.dc(), 0, 0, 6, 20);
    // A width and height of 0 without DI_DEFAULTSIZE draw the cursor at its own size.
    ASSERT_TRUE(DrawIconEx(canvas.dc(), 0, 0, cursor, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(canvas.at(10, 10), ground);
    EXPECT_EQ(canvas.at(12, 12), 0x000000u) << "the black edge";
    EXPECT_EQ(canvas.at(13, 13), 0xFFFFFFu);
    // Mask 1 keeps the ground and the white image pixel then flips it: 0x112233 ^ 0xFFFFFF is
    // 0xEEDDCC. The same pixel was black in iconImage(), as an image with alpha cannot say
    // "invert".
    EXPECT_EQ(canvas.at(15, 15), ground ^ 0xFFFFFFu) << "inverted";
    EXPECT_EQ(canvas.at(16, 13), ground) << "clipped away";
    DestroyCursor(cursor);
  }
  {
    // Per-pixel alpha instead of the mask.
    Canvas canvas(10, 10, ground);
    HICON alpha = static_cast<HICON>(LoadImageA(exe, kAlpha, IMAGE_ICON, 0, 0, 0));
    ASSERT_NE(alpha, nullptr);
    ASSERT_TRUE(DrawIconEx(canvas.dc(), 0, 0, alpha, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(canvas.at(0, 0), ground);
    EXPECT_EQ(canvas.at(1, 1), 0x808080u);
    DestroyIcon(alpha);
  }
  Canvas canvas(4, 4, ground);
  EXPECT_FALSE(DrawIcon(canvas.dc(), 0, 0, nullptr));
  EXPECT_FALSE(DrawIcon(nullptr, 0, 0, LoadIconA(exe, kSizes)));
  // The flags ask for neither image nor mask, so there is nothing to draw and the call fails.
  EXPECT_FALSE(DrawIconEx(canvas.dc(), 0, 0, LoadIconA(exe, kSizes), 0, 0, 0, nullptr, 0));
  // A place far off the surface is no error. The coordinates are large enough that adding and
  // scaling them needs care about overflow, and the pixel checked next must be untouched.
  EXPECT_TRUE(DrawIcon(canvas.dc(), 1 << 30, -(1 << 30), LoadIconA(exe, kSizes))) << "far off: nothing drawn";
  EXPECT_EQ(canvas.at(0, 0), ground);
}

TEST_F(KernelTest, IconInfoGivesBitmapsOfImageAndMask) {
  HICON icon = LoadIconA(GetModuleHandleA(nullptr), kSizes);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  EXPECT_TRUE(info.fIcon);
  // An icon has no stored hotspot; it is the centre, 32 / 2 = 16.
  EXPECT_EQ(info.xHotspot, 16u);
  EXPECT_EQ(info.yHotspot, 16u);
  auto color = gdi::bitmapSurface(info.hbmColor);
  auto mask = gdi::bitmapSurface(info.hbmMask);
  ASSERT_TRUE(color && mask);
  EXPECT_EQ(color->width(), 32);
  EXPECT_EQ(color->at(5, 5), 0x00FF00u);
  // White in the mask bitmap means the screen shows through, black that the image's own pixel is
  // used: the reverse of alpha.
  EXPECT_EQ(mask->at(0, 0), 0xFFFFFFu);
  EXPECT_EQ(mask->at(5, 5), 0u);
  // Both bitmaps are the caller's to delete, and deleting them does not touch the shared icon they
  // were made from.
  EXPECT_TRUE(DeleteObject(info.hbmColor));
  EXPECT_TRUE(DeleteObject(info.hbmMask));

  EXPECT_FALSE(GetIconInfo(icon, nullptr));
  EXPECT_FALSE(GetIconInfo(nullptr, &info));
  EXPECT_FALSE(GetIconInfo(LoadCursorA(nullptr, IDC_ARROW), &info)) << "the desktop draws that one";
}

}  // namespace
}  // namespace dlr::kernel
