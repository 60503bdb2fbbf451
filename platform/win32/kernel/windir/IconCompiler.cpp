// Build tool: turns a text drawing (.art) into an icon (.ico), cursor (.cur)
// or bitmap (.bmp) file for the resource compiler. One character per pixel,
// so the pictures are drawn and reviewed as text.
//
//   icon | cursor | bitmap     the kind of file, first
//   image <w> <h> <bpp>        starts an image: 1, 4, 8, 24 or 32 bits per pixel
//                              (a bitmap has exactly one)
//   hotspot <x> <y>            (cursors) the point the cursor stands for
//   topdown                    (bitmaps) store the rows top row first
//   color <char> <RRGGBB>      a colour; for 1-8 bpp also the next palette entry
//   rows                       then <h> lines of <w> characters
//   fill <char>                or: every pixel that colour
//   end                        ends the image
//
// In icons and cursors '.' is transparent (AND mask set, black in the image)
// and '~' inverts the screen (AND mask set, white in the image). An indexed image's
// palette holds exactly the colours listed, so short palettes come out as
// they are written. Lines starting with '#' are comments.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Image {
  int width = 0;
  int height = 0;
  int bpp = 0;
  int hotX = 0;
  int hotY = 0;
  bool topDown = false;
  std::vector<std::pair<char, std::uint32_t>> colors;  // in palette order
  std::vector<std::string> rows;
};

[[noreturn]] void die(const std::string& file, int line, const std::string& what) {
  std::cerr << file << ":" << line << ": " << what << "\n";
  std::exit(1);
}

void put16(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

std::size_t stride(int width, int bpp) { return ((static_cast<std::size_t>(width) * bpp + 31) / 32) * 4; }

// Index of a colour in the palette, added at the end when there is room.
int paletteIndex(std::vector<std::uint32_t>& palette, std::uint32_t rgb, int bpp) {
  for (std::size_t i = 0; i < palette.size(); ++i) {
    if (palette[i] == rgb) return static_cast<int>(i);
  }
  if (palette.size() >= (std::size_t{1} << bpp)) return -1;
  palette.push_back(rgb);
  return static_cast<int>(palette.size() - 1);
}

// The colours of the image's characters and, for 1-8 bpp, their palette
// indices; the palette holds the colours listed, in order.
struct Colors {
  std::map<char, std::uint32_t> rgbOf;
  std::map<char, int> indexOf;
  std::vector<std::uint32_t> palette;
};

Colors resolveColors(const Image& img, const std::string& file, bool withMask) {
  Colors k;
  for (auto [c, rgb] : img.colors) {
    k.rgbOf[c] = rgb;
    if (img.bpp <= 8 && paletteIndex(k.palette, rgb, img.bpp) < 0) die(file, 0, "too many colours for the depth");
  }
  // Transparent and inverting pixels need black and white in the image.
  for (auto [c, rgb] : k.rgbOf) k.indexOf[c] = img.bpp <= 8 ? paletteIndex(k.palette, rgb, img.bpp) : 0;
  for (const std::string& row : img.rows) {
    for (char c : row) {
      if (withMask && (c == '.' || c == '~')) {
        std::uint32_t rgb = c == '.' ? 0x000000 : 0xFFFFFF;
        k.rgbOf[c] = rgb;
        if (img.bpp <= 8) {
          int i = paletteIndex(k.palette, rgb, img.bpp);
          if (i < 0) die(file, 0, "no palette room for the black or white of '.' or '~'");
          k.indexOf[c] = i;
        }
      } else if (!k.rgbOf.count(c)) {
        die(file, 0, std::string("colour not defined: '") + c + "'");
      }
    }
  }
  return k;
}

// One pixel of colour `c` at column x of a colour row.
void putPixel(std::uint8_t* crow, int x, int bpp, char c, Colors& k) {
  std::uint32_t rgb = k.rgbOf[c];
  int index = k.indexOf[c];
  switch (bpp) {
    case 1:
      crow[x / 8] |= static_cast<std::uint8_t>((index & 1) << (7 - x % 8));
      break;
    case 4:
      crow[x / 2] |= static_cast<std::uint8_t>((index & 15) << (x % 2 ? 0 : 4));
      break;
    case 8:
      crow[x] = static_cast<std::uint8_t>(index);
      break;
    case 24:
    case 32: {
      std::uint8_t* p = crow + x * (bpp / 8);
      p[0] = rgb & 0xFF;
      p[1] = (rgb >> 8) & 0xFF;
      p[2] = (rgb >> 16) & 0xFF;
      if (bpp == 32) p[3] = (c == '.' || c == '~') ? 0 : 0xFF;
      break;
    }
  }
}

// The colour rows and the AND mask rows.
void pixelRows(const Image& img, Colors& k, std::vector<std::uint8_t>& colorBits, std::vector<std::uint8_t>& maskBits) {
  const std::size_t colorStride = stride(img.width, img.bpp);
  const std::size_t maskStride = stride(img.width, 1);
  colorBits.assign(colorStride * img.height, 0);
  maskBits.assign(maskStride * img.height, 0);
  for (int y = 0; y < img.height; ++y) {
    // Rows are stored bottom-up unless asked otherwise (masks always are).
    std::uint8_t* crow = colorBits.data() + colorStride * (img.topDown ? y : img.height - 1 - y);
    std::uint8_t* mrow = maskBits.data() + maskStride * (img.height - 1 - y);
    for (int x = 0; x < img.width; ++x) {
      char c = img.rows[y][x];
      if (c == '.' || c == '~') mrow[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      putPixel(crow, x, img.bpp, c, k);
    }
  }
}

// The image as a device-independent bitmap: header, colour table, colour
// rows and, for icons and cursors, the AND mask rows (the header then gives
// the height doubled).
std::vector<std::uint8_t> encode(const Image& img, const std::string& file, bool withMask) {
  Colors k = resolveColors(img, file, withMask);
  std::vector<std::uint8_t> colorBits;
  std::vector<std::uint8_t> maskBits;
  pixelRows(img, k, colorBits, maskBits);
  const std::vector<std::uint32_t>& palette = k.palette;

  std::vector<std::uint8_t> out;
  const std::uint32_t colorsUsed =
      img.bpp <= 8 && palette.size() < (std::size_t{1} << img.bpp) ? static_cast<std::uint32_t>(palette.size()) : 0;
  put32(out, 40);
  put32(out, static_cast<std::uint32_t>(img.width));
  put32(out, static_cast<std::uint32_t>(withMask ? img.height * 2 : (img.topDown ? -img.height : img.height)));
  put16(out, 1);
  put16(out, static_cast<unsigned>(img.bpp));
  put32(out, 0);
  put32(out, static_cast<std::uint32_t>(colorBits.size() + (withMask ? maskBits.size() : 0)));
  put32(out, 0);
  put32(out, 0);
  put32(out, colorsUsed);
  put32(out, 0);
  if (img.bpp <= 8) {
    std::size_t entries = colorsUsed ? colorsUsed : (std::size_t{1} << img.bpp);
    for (std::size_t i = 0; i < entries; ++i) {
      std::uint32_t rgb = i < palette.size() ? palette[i] : 0;
      out.push_back(rgb & 0xFF);
      out.push_back((rgb >> 8) & 0xFF);
      out.push_back((rgb >> 16) & 0xFF);
      out.push_back(0);
    }
  }
  out.insert(out.end(), colorBits.begin(), colorBits.end());
  if (withMask) out.insert(out.end(), maskBits.begin(), maskBits.end());
  return out;
}

// The whole drawing: its kind and its images.
struct Drawing {
  bool cursor = false;
  bool bitmap = false;
  std::vector<Image> images;
};

// A line read, without a trailing carriage return; false at the end.
bool readLine(std::istream& in, std::string& line, int& lineNo) {
  if (!std::getline(in, line)) return false;
  ++lineNo;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

void startImage(std::istringstream& words, Image& img, const std::string& file, int lineNo) {
  words >> img.width >> img.height >> img.bpp;
  const int b = img.bpp;
  if (!words || img.width <= 0 || img.width > 256 || img.height <= 0 || img.height > 256 ||
      (b != 1 && b != 4 && b != 8 && b != 24 && b != 32)) {
    die(file, lineNo, "image <w 1-256> <h 1-256> <1|4|8|24|32>");
  }
}

// A word inside an image; false for "end".
bool imageWord(const std::string& word, std::istringstream& words, std::istream& in, Image& img,
               const std::string& file, int& lineNo) {
  if (word == "hotspot") {
    words >> img.hotX >> img.hotY;
    if (!words) die(file, lineNo, "hotspot <x> <y>");
  } else if (word == "topdown") {
    img.topDown = true;
  } else if (word == "color") {
    std::string c, hex;
    words >> c >> hex;
    if (c.size() != 1 || c == "." || c == "~" || hex.size() != 6) die(file, lineNo, "color <char> <RRGGBB>");
    img.colors.emplace_back(c[0], static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16)));
  } else if (word == "fill") {
    std::string c;
    words >> c;
    if (c.size() != 1) die(file, lineNo, "fill <char>");
    img.rows.assign(img.height, std::string(img.width, c[0]));
  } else if (word == "rows") {
    img.rows.clear();
    std::string line;
    for (int y = 0; y < img.height; ++y) {
      if (!readLine(in, line, lineNo)) die(file, lineNo, "the image ends early");
      if (static_cast<int>(line.size()) != img.width) die(file, lineNo, "a row of the wrong width");
      img.rows.push_back(line);
    }
  } else if (word == "end") {
    if (static_cast<int>(img.rows.size()) != img.height) die(file, lineNo, "an image without pixels");
    return false;
  } else {
    die(file, lineNo, "unknown word: " + word);
  }
  return true;
}

Drawing readDrawing(const std::string& file) {
  std::ifstream in(file);
  if (!in) die(file, 0, "cannot read");
  Drawing d;
  bool kindSeen = false;
  Image* current = nullptr;
  std::string line;
  int lineNo = 0;
  while (readLine(in, line, lineNo)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "icon" || word == "cursor" || word == "bitmap") {
      d.cursor = word == "cursor";
      d.bitmap = word == "bitmap";
      kindSeen = true;
    } else if (word == "image") {
      if (!kindSeen) die(file, lineNo, "say icon or cursor first");
      if (d.bitmap && !d.images.empty()) die(file, lineNo, "a bitmap has one image");
      current = &d.images.emplace_back();
      startImage(words, *current, file, lineNo);
    } else if (!current) {
      die(file, lineNo, "outside an image: " + word);
    } else if (!imageWord(word, words, in, *current, file, lineNo)) {
      current = nullptr;
    }
  }
  if (current) die(file, lineNo, "missing end");
  if (d.images.empty()) die(file, lineNo, "no image");
  return d;
}

// The file header: "BM", file size, two reserved words, offset of the bits.
std::vector<std::uint8_t> bitmapFile(const std::vector<std::uint8_t>& dib, const Image& img) {
  std::size_t bitsAt = dib.size() - stride(img.width, img.bpp) * img.height;
  std::vector<std::uint8_t> out{'B', 'M'};
  put32(out, static_cast<std::uint32_t>(14 + dib.size()));
  put32(out, 0);
  put32(out, static_cast<std::uint32_t>(14 + bitsAt));
  out.insert(out.end(), dib.begin(), dib.end());
  return out;
}

// The directory: 6 bytes, 16 per image, then the images.
std::vector<std::uint8_t> iconFile(const Drawing& d, const std::vector<std::vector<std::uint8_t>>& data) {
  std::vector<std::uint8_t> out;
  put16(out, 0);
  put16(out, d.cursor ? 2 : 1);
  put16(out, static_cast<unsigned>(d.images.size()));
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * d.images.size());
  for (std::size_t i = 0; i < d.images.size(); ++i) {
    const Image& img = d.images[i];
    out.push_back(static_cast<std::uint8_t>(img.width & 0xFF));  // 256 is written 0
    out.push_back(static_cast<std::uint8_t>(img.height & 0xFF));
    out.push_back(static_cast<std::uint8_t>(img.bpp < 8 ? 1 << img.bpp : 0));
    out.push_back(0);
    if (d.cursor) {
      put16(out, static_cast<unsigned>(img.hotX));
      put16(out, static_cast<unsigned>(img.hotY));
    } else {
      put16(out, 1);
      put16(out, static_cast<unsigned>(img.bpp));
    }
    put32(out, static_cast<std::uint32_t>(data[i].size()));
    put32(out, offset);
    offset += static_cast<std::uint32_t>(data[i].size());
  }
  for (const auto& bytes : data) out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

void writeFile(const char* path, const std::vector<std::uint8_t>& out) {
  std::ofstream o(path, std::ios::binary);
  o.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  if (!o) die(path, 0, "cannot write");
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: " << argv[0] << " <drawing.art> <out.ico|out.cur>\n";
    return 2;
  }
  const std::string file = argv[1];
  const Drawing d = readDrawing(file);
  std::vector<std::vector<std::uint8_t>> data;
  for (const Image& img : d.images) data.push_back(encode(img, file, !d.bitmap));
  writeFile(argv[2], d.bitmap ? bitmapFile(data[0], d.images[0]) : iconFile(d, data));
  return 0;
}
