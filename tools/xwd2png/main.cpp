// xwd2png IN.xwd OUT.png: converts an X window dump to PNG.
#include "XwdImage.h"

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: xwd2png IN.xwd OUT.png\n");
    return 2;
  }
  dlr::xwd::RgbImage image;
  std::string error;
  if (!dlr::xwd::readXwdFile(argv[1], image, error) || !dlr::xwd::writePng(argv[2], image, error)) {
    std::fprintf(stderr, "xwd2png: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
