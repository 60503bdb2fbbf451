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

// The image as a device-independent bitmap: header, colour table, colour
// rows and, for icons and cursors, the AND mask rows (the header then gives
// the height doubled).
std::vector<std::uint8_t> encode(const Image& img, const std::string& file, bool withMask) {
  std::map<char, std::uint32_t> rgbOf;
  std::vector<std::uint32_t> palette;
  for (auto [c, rgb] : img.colors) {
    rgbOf[c] = rgb;
    if (img.bpp <= 8 && paletteIndex(palette, rgb, img.bpp) < 0) die(file, 0, "too many colours for the depth");
  }
  // Transparent and inverting pixels need black and white in the image.
  std::map<char, int> indexOf;
  for (auto [c, rgb] : rgbOf) indexOf[c] = img.bpp <= 8 ? paletteIndex(palette, rgb, img.bpp) : 0;
  for (const std::string& row : img.rows) {
    for (char c : row) {
      if (withMask && (c == '.' || c == '~')) {
        std::uint32_t rgb = c == '.' ? 0x000000 : 0xFFFFFF;
        rgbOf[c] = rgb;
        if (img.bpp <= 8) {
          int i = paletteIndex(palette, rgb, img.bpp);
          if (i < 0) die(file, 0, "no palette room for the black or white of '.' or '~'");
          indexOf[c] = i;
        }
      } else if (!rgbOf.count(c)) {
        die(file, 0, std::string("colour not defined: '") + c + "'");
      }
    }
  }

  const std::size_t colorStride = stride(img.width, img.bpp);
  const std::size_t maskStride = stride(img.width, 1);
  std::vector<std::uint8_t> colorBits(colorStride * img.height, 0);
  std::vector<std::uint8_t> maskBits(maskStride * img.height, 0);
  for (int y = 0; y < img.height; ++y) {
    // Rows are stored bottom-up unless asked otherwise (masks always are).
    std::uint8_t* crow = colorBits.data() + colorStride * (img.topDown ? y : img.height - 1 - y);
    std::uint8_t* mrow = maskBits.data() + maskStride * (img.height - 1 - y);
    for (int x = 0; x < img.width; ++x) {
      char c = img.rows[y][x];
      if (c == '.' || c == '~') mrow[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      std::uint32_t rgb = rgbOf[c];
      int index = indexOf[c];
      switch (img.bpp) {
        case 1: crow[x / 8] |= static_cast<std::uint8_t>((index & 1) << (7 - x % 8)); break;
        case 4: crow[x / 2] |= static_cast<std::uint8_t>((index & 15) << (x % 2 ? 0 : 4)); break;
        case 8: crow[x] = static_cast<std::uint8_t>(index); break;
        case 24:
        case 32: {
          std::uint8_t* p = crow + x * (img.bpp / 8);
          p[0] = rgb & 0xFF;
          p[1] = (rgb >> 8) & 0xFF;
          p[2] = (rgb >> 16) & 0xFF;
          if (img.bpp == 32) p[3] = (c == '.' || c == '~') ? 0 : 0xFF;
          break;
        }
      }
    }
  }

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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: " << argv[0] << " <drawing.art> <out.ico|out.cur>\n";
    return 2;
  }
  const std::string file = argv[1];
  std::ifstream in(file);
  if (!in) die(file, 0, "cannot read");

  bool cursor = false;
  bool bitmap = false;
  bool kindSeen = false;
  std::vector<Image> images;
  Image* current = nullptr;
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "icon" || word == "cursor" || word == "bitmap") {
      cursor = word == "cursor";
      bitmap = word == "bitmap";
      kindSeen = true;
    } else if (word == "image") {
      if (!kindSeen) die(file, lineNo, "say icon or cursor first");
      if (bitmap && !images.empty()) die(file, lineNo, "a bitmap has one image");
      images.emplace_back();
      current = &images.back();
      words >> current->width >> current->height >> current->bpp;
      const int b = current->bpp;
      if (!words || current->width <= 0 || current->width > 256 || current->height <= 0 || current->height > 256 ||
          (b != 1 && b != 4 && b != 8 && b != 24 && b != 32)) {
        die(file, lineNo, "image <w 1-256> <h 1-256> <1|4|8|24|32>");
      }
    } else if (!current) {
      die(file, lineNo, "outside an image: " + word);
    } else if (word == "hotspot") {
      words >> current->hotX >> current->hotY;
      if (!words) die(file, lineNo, "hotspot <x> <y>");
    } else if (word == "topdown") {
      current->topDown = true;
    } else if (word == "color") {
      std::string c, hex;
      words >> c >> hex;
      if (c.size() != 1 || c == "." || c == "~" || hex.size() != 6) die(file, lineNo, "color <char> <RRGGBB>");
      current->colors.emplace_back(c[0], static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16)));
    } else if (word == "fill") {
      std::string c;
      words >> c;
      if (c.size() != 1) die(file, lineNo, "fill <char>");
      current->rows.assign(current->height, std::string(current->width, c[0]));
    } else if (word == "rows") {
      current->rows.clear();
      for (int y = 0; y < current->height; ++y) {
        if (!std::getline(in, line)) die(file, lineNo, "the image ends early");
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (static_cast<int>(line.size()) != current->width) die(file, lineNo, "a row of the wrong width");
        current->rows.push_back(line);
      }
    } else if (word == "end") {
      if (static_cast<int>(current->rows.size()) != current->height) die(file, lineNo, "an image without pixels");
      current = nullptr;
    } else {
      die(file, lineNo, "unknown word: " + word);
    }
  }
  if (current) die(file, lineNo, "missing end");
  if (images.empty()) die(file, lineNo, "no image");

  std::vector<std::vector<std::uint8_t>> data;
  for (const Image& img : images) data.push_back(encode(img, file, !bitmap));

  if (bitmap) {
    // The file header: "BM", file size, two reserved words, offset of the bits.
    const std::vector<std::uint8_t>& dib = data[0];
    const Image& img = images[0];
    std::size_t bitsAt = dib.size() - stride(img.width, img.bpp) * img.height;
    std::vector<std::uint8_t> out{'B', 'M'};
    put32(out, static_cast<std::uint32_t>(14 + dib.size()));
    put32(out, 0);
    put32(out, static_cast<std::uint32_t>(14 + bitsAt));
    out.insert(out.end(), dib.begin(), dib.end());
    std::ofstream o(argv[2], std::ios::binary);
    o.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (!o) die(argv[2], 0, "cannot write");
    return 0;
  }

  // The directory: 6 bytes, 16 per image, then the images.
  std::vector<std::uint8_t> out;
  put16(out, 0);
  put16(out, cursor ? 2 : 1);
  put16(out, static_cast<unsigned>(images.size()));
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    const Image& img = images[i];
    out.push_back(static_cast<std::uint8_t>(img.width & 0xFF));  // 256 is written 0
    out.push_back(static_cast<std::uint8_t>(img.height & 0xFF));
    out.push_back(static_cast<std::uint8_t>(img.bpp < 8 ? 1 << img.bpp : 0));
    out.push_back(0);
    if (cursor) {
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
  for (const auto& d : data) out.insert(out.end(), d.begin(), d.end());

  std::ofstream o(argv[2], std::ios::binary);
  o.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  if (!o) die(argv[2], 0, "cannot write");
  return 0;
}
