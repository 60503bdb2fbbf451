// Modules and resources through the interface: the executable with its
// embedded resources, resource files loaded as modules, the Windows
// directory.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "KernelFixture.h"
#include "dlr/kernel/ModulePath.h"

namespace dlr::kernel {
namespace {

using test::KernelTest;
using test::resourceText;

// MAKELANGID puts the sublanguage above the ten bits of the primary language: 0 here, then 0x0409
// (1 << 10 | 9) and 0x0804 (2 << 10 | 4).
constexpr WORD kNeutral = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);
constexpr WORD kEnglishUs = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
constexpr WORD kChinese = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);
constexpr WORD kGerman = 0x0407;

// Rewrites a host path the way a Windows caller would pass it: /a/b.res becomes \a\b.res, or
// C:\a\b.res with drive set. The path is taken by value, so the caller's string stays as it was.
std::string windowsPath(std::string path, bool drive) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return drive ? "C:" + path : path;
}

// Each row is one lookup and the text it must yield. Together they fix the fallback order when the
// asked language is absent: neutral, then English (US), then whatever there is. They also fix that
// type and name ignore case and that "#200" means the ordinal 200, so "#10" is RT_RCDATA.
TEST_F(KernelTest, FindsResourcesByTypeNameAndLanguage) {
  HMODULE exe = GetModuleHandleA(nullptr);
  ASSERT_NE(exe, nullptr);
  struct Case {
    LPCSTR type;
    LPCSTR name;
    WORD language;
    const char* text;
  };
  const Case cases[] = {
      {RT_RCDATA, MAKEINTRESOURCEA(200), kNeutral, "zh-CN"},  // only in Chinese: found all the same
      {RT_RCDATA, MAKEINTRESOURCEA(200), kGerman, "zh-CN"},
      {RT_RCDATA, MAKEINTRESOURCEA(201), kNeutral, "neutral"},
      {RT_RCDATA, MAKEINTRESOURCEA(201), kEnglishUs, "en-US"},
      {RT_RCDATA, MAKEINTRESOURCEA(201), kChinese, "neutral"},  // not there: neutral first
      {RT_RCDATA, MAKEINTRESOURCEA(202), kNeutral, "en-US"},    // then English (US)
      {RT_RCDATA, MAKEINTRESOURCEA(202), kChinese, "zh-CN"},
      {RT_RCDATA, "#200", kNeutral, "zh-CN"},
      {RT_RCDATA, "MyData", kNeutral, "named"},
      {RT_RCDATA, "MYDATA", kNeutral, "named"},
      {"#10", "mydata", kNeutral, "named"},
      {"Custom", MAKEINTRESOURCEA(300), kNeutral, "custom"},
      {"CUSTOM", "#300", kNeutral, "custom"},
  };
  for (const Case& c : cases) {
    // An ordinal name is a small number in a pointer, so streaming it as a string would read from
    // that address; it is shown as empty.
    SCOPED_TRACE(testing::Message() << (IS_INTRESOURCE(c.name) ? "" : c.name) << " language " << c.language);
    EXPECT_EQ(resourceText(exe, c.type, c.name, c.language), c.text);
    EXPECT_EQ(resourceText(nullptr, c.type, c.name, c.language), c.text) << "a null module is the executable";
  }
  // Checked first because two failed lookups would both be null and pass the comparison below.
  ASSERT_NE(FindResourceA(exe, MAKEINTRESOURCEA(201), RT_RCDATA), nullptr);
  EXPECT_EQ(FindResourceA(exe, MAKEINTRESOURCEA(201), RT_RCDATA), FindResourceA(exe, MAKEINTRESOURCEA(201), RT_RCDATA))
      << "one handle per resource";
}

TEST_F(KernelTest, MissingResourcesAndBadHandlesFail) {
  HMODULE exe = GetModuleHandleA(nullptr);
  EXPECT_EQ(FindResourceA(exe, MAKEINTRESOURCEA(999), RT_RCDATA), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  EXPECT_EQ(FindResourceA(exe, MAKEINTRESOURCEA(1), RT_MENU), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
  EXPECT_EQ(FindResourceA(exe, "NoSuchName", RT_RCDATA), nullptr);
  EXPECT_EQ(FindResourceA(exe, nullptr, RT_RCDATA), nullptr);

  HMODULE bogus = reinterpret_cast<HMODULE>(std::uintptr_t{0x1234});
  EXPECT_EQ(FindResourceA(bogus, MAKEINTRESOURCEA(201), RT_RCDATA), nullptr);

  // A valid HRSRC is needed here so that the failure of the next call can only come from the
  // module handle.
  HRSRC info = FindResourceA(exe, MAKEINTRESOURCEA(201), RT_RCDATA);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(LoadResource(bogus, info), nullptr);
  EXPECT_EQ(LoadResource(exe, reinterpret_cast<HRSRC>(bogus)), nullptr);
  EXPECT_EQ(SizeofResource(exe, nullptr), 0u);
  HGLOBAL data = LoadResource(exe, info);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(LockResource(info), nullptr) << "an HRSRC is not loaded data";
  EXPECT_EQ(LoadResource(exe, reinterpret_cast<HRSRC>(data)), nullptr) << "loaded data is not an HRSRC";
  EXPECT_EQ(LockResource(nullptr), nullptr);
  // FreeResource returns FALSE for success, so this expects the call to work.
  EXPECT_FALSE(FreeResource(data));
  EXPECT_NE(LockResource(data), nullptr) << "freeing a resource keeps it, as on the real system";
}

TEST_F(KernelTest, ExecutableModuleIsThisProgram) {
  HMODULE exe = GetModuleHandleA(nullptr);
  ASSERT_NE(exe, nullptr);
  char path[4096];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(std::string(path, n), std::filesystem::canonical("/proc/self/exe").string());
  EXPECT_EQ(GetModuleFileNameA(exe, path, sizeof path), n);

  // Too small: cut, terminated, the buffer size returned.
  char small[5];
  // Success returns a length below the buffer size, so a result equal to the size marks a cut
  // name: of the 5 bytes, 4 hold text and the last the NUL.
  EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), sizeof small);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::string(small), std::string(path, 4));

  EXPECT_TRUE(FreeLibrary(exe)) << "the program stays loaded";
  EXPECT_EQ(GetModuleHandleA(nullptr), exe);
  EXPECT_NE(FindResourceA(exe, MAKEINTRESOURCEA(201), RT_RCDATA), nullptr);
}

TEST_F(KernelTest, LoadsResourceFilesAsModulesByAnyPathForm) {
  const std::string res = DLR_TEST_RES_FILE;
  // The first of three loads; the loop below adds two, and the frees at the end must match that
  // number.
  HMODULE first = LoadLibraryA(res.c_str());
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, GetModuleHandleA(nullptr));
  EXPECT_EQ(resourceText(first, RT_RCDATA, "MyData", 0), "named");

  // The same file through backslashes, a drive letter and other case is the
  // same module, counted once more each time.
  for (const std::string& form : {windowsPath(res, false), windowsPath(res, true)}) {
    EXPECT_EQ(LoadLibraryA(form.c_str()), first) << form;
  }
  // GetModuleHandleA finds the module by file name alone, without case, and adds no count: three
  // frees are still enough below.
  EXPECT_EQ(GetModuleHandleA("KERNEL_TEST.RES"), first);
  char path[4096];
  ASSERT_GT(GetModuleFileNameA(first, path, sizeof path), 0u);
  EXPECT_EQ(std::string(path), std::filesystem::canonical(res).string());

  // Three loads, three frees; then the handle and its resources are stale.
  HRSRC info = FindResourceA(first, "MyData", RT_RCDATA);
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_NE(FindResourceA(first, "MyData", RT_RCDATA), nullptr) << "still loaded once";
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_FALSE(FreeLibrary(first));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(FindResourceA(first, "MyData", RT_RCDATA), nullptr);
  // The null module is the executable, which is still loaded, so these two failures must come from
  // the HRSRC whose module has gone.
  EXPECT_EQ(LoadResource(nullptr, info), nullptr);
  EXPECT_EQ(SizeofResource(nullptr, info), 0u);
  EXPECT_EQ(GetModuleFileNameA(first, path, sizeof path), 0u);
  EXPECT_EQ(GetModuleHandleA("kernel_test.res"), nullptr);
}

TEST_F(KernelTest, PlainNamesComeFromTheWindowsDirectory) {
  HMODULE help = LoadLibraryA("winhlp32.exe");
  ASSERT_NE(help, nullptr);
  EXPECT_NE(FindResourceA(help, MAKEINTRESOURCEA(106), RT_GROUP_CURSOR), nullptr);
  EXPECT_EQ(LoadLibraryA("WINHLP32.EXE"), help) << "file names are matched without case";
  EXPECT_EQ(LoadLibraryA("winhlp32"), nullptr) << "the name of winhlp32.dll";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  // Two loads succeeded above, so two frees do; the third fails, which also shows that the failed
  // load added no count.
  EXPECT_TRUE(FreeLibrary(help));
  EXPECT_TRUE(FreeLibrary(help));
  EXPECT_FALSE(FreeLibrary(help));
}

TEST_F(KernelTest, FilesThatAreNoModulesFail) {
  // The process id keeps test processes that run at the same time out of each other's folder.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("dlr_kernel_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string garbage = (dir / "garbage.dll").string();
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before anything loads it.
  std::ofstream(garbage) << "MZ this is not a resource file";
  const std::string empty = (dir / "empty.dll").string();
  // Braces, because std::ofstream(empty); would declare a new variable called empty instead of
  // creating the file.
  std::ofstream{empty};

  SetLastError(0);
  EXPECT_EQ(LoadLibraryA(garbage.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_FORMAT));
  EXPECT_EQ(LoadLibraryA(empty.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_FORMAT));
  // "garbage" gets ".dll" added, so it is found as well.
  EXPECT_EQ(LoadLibraryA((dir / "garbage").string().c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_FORMAT));

  EXPECT_EQ(LoadLibraryA((dir / "missing.dll").string().c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(LoadLibraryA(dir.string().c_str()), nullptr) << "a folder";
  EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
  EXPECT_EQ(LoadLibraryA(""), nullptr);
  EXPECT_EQ(FreeLibrary(nullptr), FALSE);
  // The checks above are EXPECT, not ASSERT, so a failed one still lets the test reach this
  // removal.
  std::filesystem::remove_all(dir);
}

TEST_F(KernelTest, WindowsDirectoryReportsItsLengthOrTheSizeItNeeds) {
  const std::string expected = DLR_TEST_WINDIR;
  char buffer[MAX_PATH];
  std::memset(buffer, 'x', sizeof buffer);
  UINT n = GetWindowsDirectoryA(buffer, sizeof buffer);
  EXPECT_EQ(n, expected.size());
  EXPECT_EQ(std::string(buffer), expected);

  const UINT length = static_cast<UINT>(expected.size());
  // A buffer size, the result it gives and whether the buffer was written. For a directory of 10
  // characters, size 11 returns 10 and copies, while size 10, 1 or 0 returns 11 and copies
  // nothing.
  struct Case {
    UINT size;
    UINT result;
    bool copied;
  };
  const Case cases[] = {
      {length + 1, length, true},   // just fits with its NUL
      {length, length + 1, false},  // one short: the size needed, NUL included
      {1, length + 1, false},
      {0, length + 1, false},
  };
  for (const Case& c : cases) {
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(GetWindowsDirectoryA(buffer, c.size), c.result) << c.size;
    // The first byte tells whether anything was written; this works as long as the directory's own
    // path does not begin with 'x'.
    EXPECT_EQ(buffer[0] != 'x', c.copied) << c.size;
  }
  EXPECT_EQ(GetWindowsDirectoryA(nullptr, 0), length + 1);

  // The path the program builds from it leads to the help viewer.
  std::string helper = expected + "\\winhlp32.exe";
  HMODULE help = LoadLibraryA(helper.c_str());
  EXPECT_NE(help, nullptr);
  FreeLibrary(help);
}

// Plain TEST: these functions work on strings alone and need no running system. A drive is dropped
// only when it is a letter, and a name without a separator passes through unchanged.
TEST(ModulePath, WindowsPathsOnTheHost) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"C:\\windows\\winhlp32.exe", "/windows/winhlp32.exe"},
      {"c:/a/b.dll", "/a/b.dll"},
      {"\\dir\\file", "/dir/file"},
      {"plain.dll", "plain.dll"},
      {"1:\\x", "1:/x"},  // not a drive
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(hostPathFromWindowsPath(c.in), c.out) << c.in;

  EXPECT_EQ(withDefaultExtension("user32"), "user32.dll");
  // Only a dot in the last part of the path counts as an extension; the one in dir.d does not.
  EXPECT_EQ(withDefaultExtension("/dir.d/user32"), "/dir.d/user32.dll");
  EXPECT_EQ(withDefaultExtension("winhlp32.exe"), "winhlp32.exe");
  EXPECT_EQ(withDefaultExtension("noext."), "noext");
  EXPECT_TRUE(isPlainModuleName("winhlp32.exe"));
  EXPECT_FALSE(isPlainModuleName("./winhlp32.exe"));
}

TEST(ModulePath, WindowsDirectoryBesideOrAboveTheExecutable) {
  struct Case {
    // Null or empty means not set; otherwise it wins, even when the folder is not among the
    // existing ones, and loses its trailing slash.
    const char* override;
    std::set<std::string> existing;
    const char* expected;
  };
  const Case cases[] = {
      {nullptr, {"/b/app/windows", "/b/windows"}, "/b/app/windows"},
      {nullptr, {"/b/windows"}, "/b/windows"},
      {nullptr, {}, "/b/app/windows"},  // none: where it would be
      // Installed: <prefix>/bin/dialora and <prefix>/share/dialora/windows.
      {nullptr, {"/b/share/dialora/windows"}, "/b/share/dialora/windows"},
      {nullptr, {"/b/windows", "/b/share/dialora/windows"}, "/b/windows"},
      {"/elsewhere/win/", {"/b/windows"}, "/elsewhere/win"},
      {"", {"/b/windows"}, "/b/windows"},  // empty: not set
  };
  for (const Case& c : cases) {
    // Replaces the file system with the set in the case, so the search order is tested without
    // creating folders.
    auto exists = [&](const std::string& p) { return c.existing.count(p) == 1; };
    // From /b/app/dialora the search prefers /b/app/windows, then /b/windows, then
    // /b/share/dialora/windows. When none exists the first of them is returned, so the result is
    // not empty even then.
    EXPECT_EQ(findWindowsDirectory("/b/app/dialora", c.override, exists), c.expected);
  }
}

}  // namespace
}  // namespace dlr::kernel
