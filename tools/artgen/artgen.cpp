// Draws the program's icon and About picture and writes them as dialora.ico
// and about.bmp into the folder named on the command line, for the resource
// compiler, and the icon at each size of the desktop's icon theme as
// icon-<n>.png, with the same art as shapes in icon.svg. Everything is drawn from shapes in code, so the
// pictures need no binary files in the repository and come out the same on
// every run.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <png.h>

namespace {

// ---------------------------------------------------------------------------
// Little-endian output

class Bytes {
 public:
  void u8(unsigned v) { data_.push_back(static_cast<std::uint8_t>(v)); }
  void u16(unsigned v) {
    u8(v & 0xFF);
    u8((v >> 8) & 0xFF);
  }
  void u32(std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  }
  void append(const Bytes& other) { data_.insert(data_.end(), other.data_.begin(), other.data_.end()); }
  std::size_t size() const { return data_.size(); }
  const std::vector<std::uint8_t>& data() const { return data_; }

 private:
  std::vector<std::uint8_t> data_;
};

bool writeFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes.data().data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

struct Rgb {
  int r, g, b;
};

// A picture of palette indices, row 0 at the top.
class Canvas {
 public:
  Canvas(int width, int height, std::uint8_t fill)
      : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, fill) {}

  int width() const { return width_; }
  int height() const { return height_; }

  void set(int x, int y, std::uint8_t index) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * width_ + x] = index;
  }
  std::uint8_t at(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }

  void fillRect(int x0, int y0, int x1, int y1, std::uint8_t index) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) set(x, y, index);
  }

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
};

// ---------------------------------------------------------------------------
// Icon: three stacked cubes with white tops and a cyan letter on each front,
// on a dark blue ground, in the standard 16-colour palette.

constexpr std::array<Rgb, 16> kStandardPalette = {{
    {0, 0, 0},
    {128, 0, 0},
    {0, 128, 0},
    {128, 128, 0},
    {0, 0, 128},
    {128, 0, 128},
    {0, 128, 128},
    {192, 192, 192},
    {128, 128, 128},
    {255, 0, 0},
    {0, 255, 0},
    {255, 255, 0},
    {0, 0, 255},
    {255, 0, 255},
    {0, 255, 255},
    {255, 255, 255},
}};

enum Colour16 : std::uint8_t {
  kBlack = 0,
  kDarkBlue = 4,
  kDarkCyan = 6,
  kDarkGrey = 8,
  kBlue = 12,
  kCyan = 14,
  kWhite = 15,
};

// Pixel letters, one string per row, '#' set.
struct PixelGlyph {
  int width;
  std::vector<const char*> rows;
};

const PixelGlyph kLarge[] = {
    {5, {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},  // D
    {5, {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},  // L
    {5, {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},  // R
};
const PixelGlyph kSmall[] = {
    {3, {"##.", "#.#", "#.#", "#.#", "##."}},  // D
    {3, {"#..", "#..", "#..", "#..", "###"}},  // L
    {3, {"##.", "#.#", "##.", "#.#", "#.#"}},  // R
};

// Each '#' becomes a `scale` x `scale` block.
void drawGlyph(Canvas& c, const PixelGlyph& g, int x, int y, std::uint8_t index, int scale) {
  for (std::size_t row = 0; row < g.rows.size(); ++row)
    for (int col = 0; col < g.width; ++col)
      if (g.rows[row][col] == '#')
        c.fillRect(x + col * scale, y + static_cast<int>(row) * scale, x + (col + 1) * scale - 1,
                   y + (static_cast<int>(row) + 1) * scale - 1, index);
}

// A cube in oblique view: front face of side `s` (outline included) with its
// top-left corner at (x, y), top and right side receding `d` pixels up and
// to the right. Outlines are `t` pixels thick and black; faces: white top,
// blue front, dark cyan side.
struct CubeStyle {
  int side;
  int depth;
  int line;
  int letterScale;
};

void drawCube(Canvas& c, int x, int y, const CubeStyle& st, const PixelGlyph& letter) {
  const int s = st.side;
  const int d = st.depth;
  const int t = st.line;
  const int right = x + s - 1;
  const int bottom = y + s - 1;
  // Top face: rows above the front, each shifted one pixel right.
  for (int i = 1; i <= d; ++i) {
    for (int px = x + i; px <= right + i; ++px) {
      const bool edge = i > d - t || px - (x + i) < t || (right + i) - px < t;
      c.set(px, y - i, edge ? kBlack : kWhite);
    }
  }
  // Side face: columns right of the front, each one pixel higher.
  for (int j = 1; j <= d; ++j) {
    for (int py = y - j; py <= bottom - j; ++py) {
      const bool edge = j > d - t || (bottom - j) - py < t || py - (y - j) < t;
      c.set(right + j, py, edge ? kBlack : kDarkCyan);
    }
  }
  // Front face with its outline.
  c.fillRect(x, y, right, bottom, kBlack);
  c.fillRect(x + t, y + t, right - t, bottom - t, kBlue);
  const int inner = s - 2 * t;
  const int k = st.letterScale;
  const int gx = x + t + (inner - letter.width * k) / 2;
  const int gy = y + t + (inner - static_cast<int>(letter.rows.size()) * k) / 2;
  drawGlyph(c, letter, gx, gy, kCyan, k);
}

// The sizes the icon is drawn at for the desktop's icon theme.
constexpr std::array<int, 7> kIconSizes = {16, 24, 32, 48, 64, 128, 256};

// Two cubes side by side with a third on top, back to front; the cubes
// share their outlines where they touch. Each size has its own pixel-exact
// layout, drawn at that size, never enlarged from a smaller one: the 16 has
// small letters, the others the large ones in blocks of `letterScale`.
struct IconLayout {
  int size;
  int left;    // x of the lower left cube
  int bottom;  // y of the lower cubes' front
  CubeStyle cube;
  bool smallLetters;
};

constexpr std::array<IconLayout, 7> kIconLayouts = {{
    {16, 0, 9, {7, 3, 1, 1}, true},
    {24, 0, 13, {11, 3, 1, 1}, false},
    {32, 1, 19, {13, 5, 1, 1}, false},
    {48, 2, 28, {19, 7, 1, 2}, false},
    {64, 3, 37, {25, 9, 1, 3}, false},
    {128, 4, 75, {51, 19, 3, 5}, false},
    {256, 9, 150, {101, 37, 5, 11}, false},
}};

const IconLayout* iconLayout(int size) {
  for (const IconLayout& l : kIconLayouts)
    if (l.size == size) return &l;
  return nullptr;
}

// Where each cube's front starts, back to front: lower left, lower right, top.
std::array<std::pair<int, int>, 3> cubeCorners(const IconLayout& l) {
  const int step = l.cube.side - 1;
  return {{{l.left, l.bottom}, {l.left + step, l.bottom}, {l.left + step / 2, l.bottom - step}}};
}

Canvas drawIcon(const IconLayout& l) {
  Canvas c(l.size, l.size, kDarkBlue);
  const PixelGlyph* letters = l.smallLetters ? kSmall : kLarge;
  const auto corners = cubeCorners(l);
  const int order[3] = {1, 2, 0};  // L, R below, D on top
  for (int i = 0; i < 3; ++i) drawCube(c, corners[i].first, corners[i].second, l.cube, letters[order[i]]);
  return c;
}

// The same art as vector shapes for the scalable icon: the 48-pixel layout
// on a 48-unit grid, each pixel run of the outlines a stroke of one unit.
std::string iconSvg(const IconLayout& l) {
  std::string svg;
  auto add = [&svg](const std::string& s) { svg += s; };
  auto num = [](double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return std::string(buf);
  };
  auto hex = [](std::uint8_t index) {
    const Rgb& p = kStandardPalette[index];
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", p.r, p.g, p.b);
    return std::string(buf);
  };
  const std::string n = std::to_string(l.size);
  add("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  add("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + n + "\" height=\"" + n + "\" viewBox=\"0 0 " + n + " " +
      n + "\">\n");
  add("  <rect width=\"" + n + "\" height=\"" + n + "\" fill=\"" + hex(kDarkBlue) + "\"/>\n");
  add("  <g stroke=\"" + hex(kBlack) + "\" stroke-width=\"" + num(l.cube.line) + "\" stroke-linejoin=\"miter\">\n");
  const PixelGlyph* letters = l.smallLetters ? kSmall : kLarge;
  const auto corners = cubeCorners(l);
  const int order[3] = {1, 2, 0};
  const double h = l.cube.line / 2.0;  // strokes run along the middle of the outline pixels
  for (int i = 0; i < 3; ++i) {
    const double x = corners[i].first;
    const double y = corners[i].second;
    const double s = l.cube.side;
    const double d = l.cube.depth;
    auto point = [&](double px, double py) { return num(px) + "," + num(py) + " "; };
    // Top, side and front, as the pixels are drawn.
    add("    <polygon fill=\"" + hex(kWhite) + "\" points=\"" + point(x + h, y + h) + point(x + s - h, y + h) +
        point(x + s - h + d, y + h - d) + point(x + h + d, y + h - d) + "\"/>\n");
    add("    <polygon fill=\"" + hex(kDarkCyan) + "\" points=\"" + point(x + s - h, y + h) +
        point(x + s - h + d, y + h - d) + point(x + s - h + d, y + s - h - d) + point(x + s - h, y + s - h) + "\"/>\n");
    add("    <rect fill=\"" + hex(kBlue) + "\" x=\"" + num(x + h) + "\" y=\"" + num(y + h) + "\" width=\"" +
        num(s - 2 * h) + "\" height=\"" + num(s - 2 * h) + "\"/>\n");
    // The letter's blocks, as one path.
    const PixelGlyph& g = letters[order[i]];
    const int k = l.cube.letterScale;
    const int t = l.cube.line;
    const int inner = l.cube.side - 2 * t;
    const int gx = corners[i].first + t + (inner - g.width * k) / 2;
    const int gy = corners[i].second + t + (inner - static_cast<int>(g.rows.size()) * k) / 2;
    std::string path;
    for (std::size_t row = 0; row < g.rows.size(); ++row) {
      for (int col = 0; col < g.width;) {
        if (g.rows[row][col] != '#') {
          ++col;
          continue;
        }
        int end = col;
        while (end < g.width && g.rows[row][end] == '#') ++end;
        path += "M" + num(gx + col * k) + "," + num(gy + static_cast<int>(row) * k) + "h" + num((end - col) * k) + "v" +
                num(k) + "h" + num(-(end - col) * k) + "z";
        col = end;
      }
    }
    add("    <path stroke=\"none\" fill=\"" + hex(kCyan) + "\" d=\"" + path + "\"/>\n");
  }
  add("  </g>\n</svg>\n");
  return svg;
}

// The icon as an opaque 8-bit RGB PNG, as icon themes take it.
bool writeIconPng(const std::string& path, const Canvas& c) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = png != nullptr && info != nullptr;
  std::vector<png_byte> row(static_cast<std::size_t>(c.width()) * 3);
  if (ok && setjmp(png_jmpbuf(png))) ok = false;
  if (ok) {
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(c.width()), static_cast<png_uint_32>(c.height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < c.height(); ++y) {
      for (int x = 0; x < c.width(); ++x) {
        const Rgb& p = kStandardPalette[c.at(x, y) & 0x0F];
        row[static_cast<std::size_t>(x) * 3] = static_cast<png_byte>(p.r);
        row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<png_byte>(p.g);
        row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<png_byte>(p.b);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  return std::fclose(file) == 0 && ok;
}

// One icon image: BITMAPINFOHEADER (height doubled for the mask), palette,
// 4-bit colour rows and 1-bit mask rows, both bottom-up and padded to 32 bits.
Bytes iconImage(const Canvas& c) {
  const int w = c.width();
  const int h = c.height();
  const int colourStride = ((w * 4 + 31) / 32) * 4;
  const int maskStride = ((w + 31) / 32) * 4;
  Bytes b;
  b.u32(40);
  b.u32(w);
  b.u32(h * 2);
  b.u16(1);
  b.u16(4);
  b.u32(0);
  b.u32(colourStride * h);
  b.u32(0);
  b.u32(0);
  b.u32(0);
  b.u32(0);
  for (const Rgb& p : kStandardPalette) {
    b.u8(p.b);
    b.u8(p.g);
    b.u8(p.r);
    b.u8(0);
  }
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < colourStride * 2; x += 2) {
      const unsigned hi = x < w ? c.at(x, y) : 0;
      const unsigned lo = x + 1 < w ? c.at(x + 1, y) : 0;
      b.u8((hi << 4) | lo);
    }
  }
  // The ground is part of the picture: the mask is clear, every pixel opaque.
  for (int i = 0; i < maskStride * h; ++i) b.u8(0);
  return b;
}

Bytes iconFile(const std::vector<Canvas>& images) {
  std::vector<Bytes> bodies;
  for (const Canvas& c : images) bodies.push_back(iconImage(c));
  Bytes f;
  f.u16(0);
  f.u16(1);
  f.u16(static_cast<unsigned>(images.size()));
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    f.u8(images[i].width());
    f.u8(images[i].height());
    f.u8(16);
    f.u8(0);
    f.u16(1);
    f.u16(4);
    f.u32(static_cast<std::uint32_t>(bodies[i].size()));
    f.u32(offset);
    offset += static_cast<std::uint32_t>(bodies[i].size());
  }
  for (const Bytes& body : bodies) f.append(body);
  return f;
}

// ---------------------------------------------------------------------------
// About picture: the word-mark "Dialora" in multicoloured rounded letters
// above a smaller grey "angle box", in a thin dark frame, on white. The
// letters are strokes of a round pen, anti-aliased by supersampling.

constexpr int kPictureWidth = 166;
constexpr int kPictureHeight = 68;

// Palette: 31 greys from white (0) to black (30), then 7 tints of 32 steps
// each, from nearly white to the full colour: 255 entries.
constexpr int kGreySteps = 31;
constexpr int kTintSteps = 32;
constexpr std::array<Rgb, 7> kLetterColours = {{
    {214, 40, 40},   // red
    {236, 132, 0},   // orange
    {0, 150, 70},    // green
    {0, 112, 210},   // blue
    {142, 60, 196},  // purple
    {222, 48, 136},  // pink
    {0, 160, 176},   // teal
}};

std::vector<Rgb> picturePalette() {
  std::vector<Rgb> p;
  for (int k = 0; k < kGreySteps; ++k) {
    const int v = 255 - (255 * k + (kGreySteps - 1) / 2) / (kGreySteps - 1);
    p.push_back({v, v, v});
  }
  for (const Rgb& c : kLetterColours) {
    for (int k = 1; k <= kTintSteps; ++k) {
      auto mix = [k](int full) { return 255 - ((255 - full) * k + kTintSteps / 2) / kTintSteps; };
      p.push_back({mix(c.r), mix(c.g), mix(c.b)});
    }
  }
  return p;
}

std::uint8_t greyIndex(double darkness) {  // 0 white .. 1 black
  const int k = static_cast<int>(std::lround(std::clamp(darkness, 0.0, 1.0) * (kGreySteps - 1)));
  return static_cast<std::uint8_t>(k);
}

std::uint8_t tintIndex(int colour, double amount) {  // 0 white .. 1 full colour
  const int k = static_cast<int>(std::lround(std::clamp(amount, 0.0, 1.0) * kTintSteps));
  if (k == 0) return 0;
  return static_cast<std::uint8_t>(kGreySteps + colour * kTintSteps + (k - 1));
}

// Strokes in font units: baseline at y = 0, x-height 1, y upward. An arc runs
// counter-clockwise from `from` to `to` degrees; a segment of two equal
// points is a dot.
struct Stroke {
  bool arc;
  double x0, y0, x1, y1;  // segment ends, or the arc's centre in x0, y0
  double radius, from, to;
};

Stroke seg(double x0, double y0, double x1, double y1) { return {false, x0, y0, x1, y1, 0, 0, 0}; }
Stroke arc(double cx, double cy, double r, double from, double to) { return {true, cx, cy, 0, 0, r, from, to}; }

struct StrokeGlyph {
  char ch;
  double width;
  std::vector<Stroke> strokes;
};

constexpr double kAscender = 1.45;

const std::vector<StrokeGlyph>& strokeFont() {
  static const std::vector<StrokeGlyph> font = {
      {'D',
       1.075,
       {seg(0, 0, 0, kAscender), seg(0, kAscender, 0.35, kAscender), arc(0.35, 0.725, 0.725, -90, 90),
        seg(0.35, 0, 0, 0)}},
      {'i', 0.0, {seg(0, 0, 0, 1), seg(0, 1.42, 0, 1.42)}},
      {'l', 0.0, {seg(0, 0, 0, kAscender)}},
      {'a', 1.0, {arc(0.5, 0.5, 0.5, 0, 360), seg(1, 0, 1, 1)}},
      {'o', 1.0, {arc(0.5, 0.5, 0.5, 0, 360)}},
      {'r', 0.8, {seg(0, 0, 0, 1), arc(0.55, 0.45, 0.55, 55, 180)}},
      {'n', 1.0, {seg(0, 0, 0, 1), arc(0.5, 0.5, 0.5, 0, 180), seg(1, 0.5, 1, 0)}},
      {'g', 1.0, {arc(0.5, 0.5, 0.5, 0, 360), seg(1, 1, 1, -0.15), arc(0.5, -0.15, 0.5, 200, 360)}},
      {'e', 1.0, {seg(0, 0.5, 1, 0.5), arc(0.5, 0.5, 0.5, 0, 320)}},
      {'b', 1.0, {seg(0, 0, 0, kAscender), arc(0.5, 0.5, 0.5, 0, 360)}},
      {'x', 1.0, {seg(0, 0, 1, 1), seg(0, 1, 1, 0)}},
      {' ', 0.45, {}},
  };
  return font;
}

const StrokeGlyph* findGlyph(char ch) {
  for (const StrokeGlyph& g : strokeFont())
    if (g.ch == ch) return &g;
  return nullptr;
}

double distanceToSegment(double px, double py, double x0, double y0, double x1, double y1) {
  const double dx = x1 - x0;
  const double dy = y1 - y0;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / len2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
}

double distanceToStroke(double px, double py, const Stroke& s) {
  if (!s.arc) return distanceToSegment(px, py, s.x0, s.y0, s.x1, s.y1);
  const double pi = 3.141592653589793;
  double a = std::atan2(py - s.y0, px - s.x0) * 180.0 / pi;
  // Is the point's direction inside the counter-clockwise sweep?
  double sweep = s.to - s.from;
  double rel = std::fmod(a - s.from, 360.0);
  if (rel < 0) rel += 360.0;
  if (sweep >= 360.0 || rel <= sweep) return std::fabs(std::hypot(px - s.x0, py - s.y0) - s.radius);
  auto endPoint = [&](double deg) {
    const double r = deg * pi / 180.0;
    return std::hypot(px - (s.x0 + s.radius * std::cos(r)), py - (s.y0 + s.radius * std::sin(r)));
  };
  return std::min(endPoint(s.from), endPoint(s.to));
}

struct TextStyle {
  double xHeight;    // pixels
  double penRadius;  // pixels
  double gap;        // font units between glyphs
};

double textWidth(const std::string& text, const TextStyle& st) {
  double units = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (const StrokeGlyph* g = findGlyph(text[i])) units += g->width;
    if (i + 1 < text.size()) units += st.gap;
  }
  return units * st.xHeight + 2 * st.penRadius;
}

// Draws `text` with its baseline at `baseline`, centred across the picture.
// `paint` gets each touched pixel with its glyph number, its coverage and its
// mean distance from the stroke's middle (0 middle, 1 edge), which lets a
// stroke be shaded like a rounded tube.
template <typename Paint>
void drawText(Canvas& c, const std::string& text, double baseline, const TextStyle& st, Paint paint) {
  constexpr int kSub = 4;
  double x = (c.width() - textWidth(text, st)) / 2 + st.penRadius;
  int glyphNumber = 0;
  for (char ch : text) {
    const StrokeGlyph* g = findGlyph(ch);
    if (!g) continue;
    if (!g->strokes.empty()) {
      const int left = static_cast<int>(std::floor(x - st.penRadius - 1));
      const int right = static_cast<int>(std::ceil(x + g->width * st.xHeight + st.penRadius + 1));
      const int top = static_cast<int>(std::floor(baseline - kAscender * st.xHeight - st.penRadius - 1));
      const int bottom = static_cast<int>(std::ceil(baseline + 0.7 * st.xHeight + st.penRadius + 1));
      for (int py = top; py <= bottom; ++py) {
        for (int px = left; px <= right; ++px) {
          int hits = 0;
          double shadeSum = 0;
          for (int sy = 0; sy < kSub; ++sy) {
            for (int sx = 0; sx < kSub; ++sx) {
              const double fx = (px + (sx + 0.5) / kSub - x) / st.xHeight;
              const double fy = (baseline - (py + (sy + 0.5) / kSub)) / st.xHeight;
              double best = 1e9;
              for (const Stroke& s : g->strokes) best = std::min(best, distanceToStroke(fx, fy, s));
              const double d = best * st.xHeight;
              if (d <= st.penRadius) {
                ++hits;
                shadeSum += d / st.penRadius;
              }
            }
          }
          if (hits == 0) continue;
          paint(px, py, glyphNumber, static_cast<double>(hits) / (kSub * kSub), shadeSum / hits);
        }
      }
      ++glyphNumber;
    }
    x += (g->width + st.gap) * st.xHeight;
  }
}

Canvas drawPicture() {
  Canvas c(kPictureWidth, kPictureHeight, 0);
  const TextStyle big{17.0, 3.1, 0.56};
  drawText(c, "Dialora", 36.0, big, [&](int px, int py, int glyph, double coverage, double edge) {
    // Full colour at the stroke's edge, lighter along its middle.
    const double amount = coverage * (0.62 + 0.38 * edge);
    c.set(px, py, tintIndex(glyph % static_cast<int>(kLetterColours.size()), amount));
  });
  const TextStyle small{7.4, 1.05, 0.5};
  drawText(c, "angle box", 55.0, small,
           [&](int px, int py, int, double coverage, double) { c.set(px, py, greyIndex(coverage * 0.56)); });
  // Thin dark frame along the edge.
  const std::uint8_t frame = greyIndex(0.8);
  for (int x = 0; x < c.width(); ++x) {
    c.set(x, 0, frame);
    c.set(x, c.height() - 1, frame);
  }
  for (int y = 0; y < c.height(); ++y) {
    c.set(0, y, frame);
    c.set(c.width() - 1, y, frame);
  }
  return c;
}

// A .bmp file: the resource compiler keeps everything after its 14-byte
// file header.
Bytes bitmapFile(const Canvas& c, const std::vector<Rgb>& palette) {
  const std::uint32_t stride = static_cast<std::uint32_t>((c.width() + 3) / 4 * 4);
  const std::uint32_t paletteBytes = static_cast<std::uint32_t>(palette.size()) * 4;
  const std::uint32_t offBits = 14 + 40 + paletteBytes;
  const std::uint32_t fileSize = offBits + stride * static_cast<std::uint32_t>(c.height());
  Bytes b;
  b.u8('B');
  b.u8('M');
  b.u32(fileSize);
  b.u16(0);
  b.u16(0);
  b.u32(offBits);
  b.u32(40);
  b.u32(static_cast<std::uint32_t>(c.width()));
  b.u32(static_cast<std::uint32_t>(c.height()));
  b.u16(1);
  b.u16(8);
  b.u32(0);     // BI_RGB
  b.u32(0);     // image size, may be 0 without compression
  b.u32(2834);  // 72 dpi
  b.u32(2834);
  b.u32(static_cast<std::uint32_t>(palette.size()));
  b.u32(static_cast<std::uint32_t>(palette.size()));
  for (const Rgb& p : palette) {
    b.u8(p.b);
    b.u8(p.g);
    b.u8(p.r);
    b.u8(0);
  }
  for (int y = c.height() - 1; y >= 0; --y) {
    for (std::uint32_t x = 0; x < stride; ++x) b.u8(x < static_cast<std::uint32_t>(c.width()) ? c.at(x, y) : 0);
  }
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argc > 0 ? argv[0] : "dialora_artgen");
    return 2;
  }
  const std::string dir = argv[1];
  const std::vector<Rgb> palette = picturePalette();
  if (palette.size() != 255) {
    std::fprintf(stderr, "dialora_artgen: the picture palette has %zu entries, not 255\n", palette.size());
    return 1;
  }
  const Bytes icon = iconFile({drawIcon(*iconLayout(32)), drawIcon(*iconLayout(16))});
  const Bytes picture = bitmapFile(drawPicture(), palette);
  for (const auto& [name, bytes] : {std::pair<const char*, const Bytes*>{"dialora.ico", &icon},
                                    std::pair<const char*, const Bytes*>{"about.bmp", &picture}}) {
    const std::string path = dir + "/" + name;
    if (!writeFile(path, *bytes)) {
      std::fprintf(stderr, "dialora_artgen: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  for (int size : kIconSizes) {
    const std::string path = dir + "/icon-" + std::to_string(size) + ".png";
    if (!writeIconPng(path, drawIcon(*iconLayout(size)))) {
      std::fprintf(stderr, "dialora_artgen: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  const std::string svg = iconSvg(*iconLayout(48));
  Bytes svgBytes;
  for (char ch : svg) svgBytes.u8(static_cast<unsigned char>(ch));
  if (!writeFile(dir + "/icon.svg", svgBytes)) {
    std::fprintf(stderr, "dialora_artgen: cannot write %s/icon.svg\n", dir.c_str());
    return 1;
  }
  return 0;
}
