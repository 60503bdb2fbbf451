// A program for the tests of CreateProcessA: writes the descriptors it was
// started with, one a line, to the file its argument names (through a
// temporary file and a rename, so a reader never sees half of it), and
// exits with status 7.
#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  DIR* dir = ::opendir("/proc/self/fd");
  if (!dir) return 3;
  const int own = ::dirfd(dir);
  std::string list;
  while (const dirent* e = ::readdir(dir)) {
    if (e->d_name[0] == '.' || std::atoi(e->d_name) == own) continue;
    list += e->d_name;
    list += '\n';
  }
  ::closedir(dir);
  const std::string tmp = std::string(argv[1]) + ".tmp";
  std::FILE* out = std::fopen(tmp.c_str(), "w");
  if (!out) return 4;
  std::fputs(list.c_str(), out);
  if (std::fclose(out) != 0 || std::rename(tmp.c_str(), argv[1]) != 0) return 5;
  return 7;
}
