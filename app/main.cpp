#include <cstdio>

int main() {
  std::puts("Dialora: the platform layer is built; the program itself is not there yet.");
  return 0;
}
