// Opening targets, the registry view and starting processes against a
// private desktop whose only handler is a recording script (see
// XdgSandbox.h): it writes its folder and arguments to a record file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <windows.h>
#include "KernelState.h"
#include "XdgSandbox.h"
#include "dlr/System.h"
#include "dlr/host/HeadlessHost.h"
#include "dlr/shell/GioLibrary.h"
#include "dlr/shell/Shell.h"

namespace dlr::test {
namespace {

namespace fs = std::filesystem;

// Tests call the Windows-style shell, registry and process functions and judge them by return
// codes, by buffer contents and by the record file that a started program leaves behind. One
// Desktop, made before the first test and shared through a global pointer, holds the handler
// script and its records folder, while the fixture starts a fresh System and empties that folder
// for each test. A launch is checked by taking its record with nextRecord(), which also deletes
// it, and a refused launch by finding the folder still empty. Records therefore have to be taken
// between launches, or one could be mistaken for another.
constexpr const char* kHandlerId = "dialora-recorder.desktop";

// The order of the members matters: both paths are built from sandbox.root(), so the sandbox has
// to be constructed before them.
struct Desktop {
  XdgSandbox sandbox;
  fs::path records = sandbox.root() / "records";
  fs::path recorder = sandbox.root() / "recorder.sh";
};

// Null until DesktopEnvironment::SetUp() runs and again after its TearDown(), so nothing run
// during static initialisation may use it.
Desktop* desktop = nullptr;

// Gives the first executable of that name along PATH, or the bare name when there is none. The
// recorder needs the full path because the kernel does not search PATH for the interpreter in a
// "#!" line.
std::string programInPath(const std::string& name) {
  std::string dirs = std::getenv("PATH") ? std::getenv("PATH") : "";
  // With "/a:/b" the first round tries /a and sets start to 3, the second finds no colon, takes
  // the end as 5 and tries /b, and start becomes 6, which ends the loop. The <= lets an empty last
  // entry be tried too.
  for (std::size_t start = 0; start <= dirs.size();) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    fs::path candidate = fs::path(dirs.substr(start, end - start)) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    start = end + 1;
  }
  return name;
}

// Sets up the desktop before any test touches GIO.
class DesktopEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    desktop = new Desktop;
    fs::create_directories(desktop->records);
    // printf repeats its format for each argument, so every field ends in a NUL and empty
    // arguments survive. The script writes to a name with a leading dot and renames it only when
    // complete, so a reader that skips such names sees no half-written record. $$ is the process
    // id of the script, which keeps runs that overlap apart.
    XdgSandbox::writeFile(desktop->recorder,
                          "#!" + programInPath("sh") +
                              "\n"
                              "tmp='" +
                              desktop->records.string() +
                              "/.'$$\n"
                              "printf '%s\\0' \"$PWD\" \"$DIALORA_PROBE\" \"$@\" > \"$tmp\" && mv \"$tmp\" '" +
                              desktop->records.string() + "/'$$\n");
    // Without the execute permission neither the desktop launcher nor CreateProcessA could run the
    // script.
    fs::permissions(desktop->recorder, fs::perms::owner_all);
    const fs::path& root = desktop->sandbox.root();
    // The Exec line mixes a plain word, a quoted argument with a blank and two field codes. %U
    // becomes the target; %i stands for an icon, and as the entry names none it has to vanish,
    // which is why the tests expect exactly "--flag", "two words" and the target.
    XdgSandbox::writeFile(root / "data/applications" / kHandlerId,
                          "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + desktop->recorder.string() +
                              " --flag \"two words\" %U %i\n");
    // Only these types and schemes get a handler. The failure test relies on its own made-up
    // scheme being absent here.
    XdgSandbox::writeFile(root / "config/mimeapps.list",
                          std::string("[Default Applications]\n") + "text/html=" + kHandlerId + "\n" +
                              "text/plain=" + kHandlerId + "\n" + "x-scheme-handler/http=" + kHandlerId + "\n" +
                              "x-scheme-handler/https=" + kHandlerId + "\n");
  }
  void TearDown() override {
    delete desktop;
    desktop = nullptr;
  }
};

// Registering from a static initialiser puts the environment in place before the tests are run,
// without a main() of its own. GoogleTest owns the object and deletes it; the variable exists only
// to make the call happen.
const ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new DesktopEnvironment);

// The next record of the recorder: its folder, the variable DIALORA_PROBE,
// then its arguments. Empty
// when none comes within a few seconds.
std::vector<std::string> nextRecord() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    for (const fs::directory_entry& e : fs::directory_iterator(desktop->records)) {
      // A leading dot marks a record that the script has not yet renamed.
      if (e.path().filename().string().front() == '.') continue;
      std::ifstream in(e.path(), std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), {});
      in.close();
      // Taking a record removes it, so the next call waits for a later run. Directory order is
      // unspecified, so with two records present either could come first.
      fs::remove(e.path());
      std::vector<std::string> fields;
      std::size_t start = 0;
      // The NUL ends a field and does not separate two: "a", NUL, NUL, "b", NUL gives "a", an
      // empty string and "b". Bytes after the last NUL would be dropped.
      for (std::size_t end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1) {
        fields.push_back(bytes.substr(start, end - start));
      }
      return fields;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // This failure does not stop the test, so callers that index into the record have to check its
  // size first.
  ADD_FAILURE() << "the recorder wrote nothing";
  return {};
}

// Drops the folder and the DIALORA_PROBE value. A record with fewer than two fields, such as the
// empty one after a timeout, is returned as it is, because begin() + 2 would lie past its end.
std::vector<std::string> argumentsOf(const std::vector<std::string>& record) {
  return record.size() < 2 ? record : std::vector<std::string>(record.begin() + 2, record.end());
}

// Children of this process that ended and were not collected.
std::set<long> zombieChildren() {
  // Processes come and go while /proc is read (one that vanished reads as
  // ESRCH): such a pass is read again, so that none is missed.
  for (int pass = 0; pass < 100; ++pass) {
    // Each pass starts with an empty set, so nothing from a pass that broke off is carried over.
    std::set<long> zombies;
    std::error_code ec;
    for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      // Only the all-digit names in /proc are processes.
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      std::ifstream in(it->path() / "stat");
      std::string stat((std::istreambuf_iterator<char>(in)), {});
      // The command name stands in parentheses and may itself hold blanks and parentheses, so the
      // fields after it are counted from the last one. In "42 (a) b) Z 7" the scan starts after
      // "b)" and reads state Z and parent 7.
      std::size_t close = stat.rfind(')');
      // A process that went away before its stat was read leaves an empty string here and is
      // passed over.
      if (close == std::string::npos) continue;
      char state = 0;
      long ppid = 0;
      if (std::sscanf(stat.c_str() + close + 1, " %c %ld", &state, &ppid) == 2 && ppid == ::getpid() && state == 'Z') {
        zombies.insert(std::stol(name));
      }
    }
    // An error while stepping through the directory also ends the loop, so only a pass without one
    // counts as complete.
    if (!ec) return zombies;
  }
  ADD_FAILURE() << "/proc could not be read through";
  return {};
}

// Fixture that gives each test its own System on a headless host. SetUp() also deletes records
// left by an earlier test, which the first nextRecord() would otherwise return.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    System::start(std::make_unique<host::HeadlessHost>());
    for (const fs::directory_entry& e : fs::directory_iterator(desktop->records)) fs::remove(e.path());
  }
  void TearDown() override { System::stop(); }

  // ShellExecuteA returns its result as a handle type, but it is really a number: above 32 means
  // success, and the SE_ERR codes lie at or below that.
  static INT_PTR open(const char* target, const char* verb = "open", const char* params = nullptr,
                      const char* dir = nullptr) {
    return reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, verb, target, params, dir, SW_SHOW));
  }

  // Starts a command line; the process information, or a failure.
  static BOOL start(const std::string& line, PROCESS_INFORMATION& pi, const char* directory = nullptr,
                    const char* environment = nullptr) {
    // CreateProcessA takes a writable command line, so the string is copied into a buffer of its
    // own with a terminating NUL.
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back('\0');
    STARTUPINFOA si{};
    si.cb = sizeof si;
    // Cleared before the call, so that after a failed start a null hProcess shows that no handle
    // was handed out.
    pi = {};
    return CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, const_cast<char*>(environment), directory,
                          &si, &pi);
  }
};

using Args = std::vector<std::string>;

TEST_F(ShellTest, UrlsReachTheDefaultHandlerAsOneUnchangedArgument) {
  // The targets carry quotes, blanks, command substitutions, pipes and redirections that name this
  // file. If a shell interpreted any of them the file would appear, so its absence at the end is
  // checked along with the arguments. The "%1 %u" in the last one must not be expanded a second
  // time.
  const std::string pwned = (desktop->sandbox.root() / "pwned").string();
  const std::string targets[] = {
      "http://example.invalid/x",
      "https://example.invalid/a b; touch " + pwned,
      "http://example.invalid/$(touch " + pwned + ")`touch " + pwned + "`",
      "http://example.invalid/\"q\" 'q' \\\" | touch " + pwned + " & > " + pwned + " %1 %u",
  };
  for (const std::string& target : targets) {
    EXPECT_GT(open(target.c_str()), 32) << target;
    EXPECT_EQ(argumentsOf(nextRecord()), (Args{"--flag", "two words", target})) << target;
  }
  EXPECT_FALSE(fs::exists(pwned));
  // The verb may be left out or written in any case.
  EXPECT_GT(open("http://example.invalid/y", nullptr), 32);
  EXPECT_EQ(argumentsOf(nextRecord()), (Args{"--flag", "two words", "http://example.invalid/y"}));
  // Parameters make no difference for a URL: the open succeeds and the record holds only the
  // target. For a file they are refused, as FailuresGiveTheShellsCodes shows.
  EXPECT_GT(open("http://example.invalid/z", "OPEN", "ignored for a URL"), 32);
  EXPECT_EQ(argumentsOf(nextRecord()), (Args{"--flag", "two words", "http://example.invalid/z"}));
}

TEST_F(ShellTest, AFileOpensByItsUriFromTheFolderGiven) {
  // The folder and the file name both contain a blank, so a path that was split, or passed on
  // still in its URI escaping, would not match the expected argument.
  const fs::path folder = desktop->sandbox.root() / "docs dir";
  fs::create_directories(folder);
  XdgSandbox::writeFile(folder / "a note.txt", "plain text\n");
  EXPECT_GT(open("a note.txt", "open", nullptr, folder.c_str()), 32);
  // The launcher gives a handler local files by their path.
  EXPECT_EQ(argumentsOf(nextRecord()), (Args{"--flag", "two words", (folder / "a note.txt").string()}));
}

TEST_F(ShellTest, FailuresGiveTheShellsCodes) {
  const fs::path folder = desktop->sandbox.root() / "docs";
  fs::create_directories(folder);
  XdgSandbox::writeFile(folder / "here.txt", "text\n");
  // The folder of this file exists and only the name is missing, which gives SE_ERR_FNF. In the
  // next path the folder is missing as well, which gives SE_ERR_PNF.
  const std::string missingFile = (folder / "gone.txt").string();
  const std::string missingFolder = (folder / "nowhere/gone.txt").string();
  struct Case {
    const char* what;
    const char* verb;
    const char* file;
    const char* params;
    const char* dir;
    INT_PTR code;
  };
  // Apart from the scheme, the verb and the empty names, the cases turn on which part of the path
  // exists. In "parameters for a file" here.txt is present in the folder given, so the parameters
  // alone cause the refusal.
  const Case cases[] = {
      {"no handler for the scheme", "open", "dialora-unhandled:x", nullptr, nullptr, SE_ERR_NOASSOC},
      {"an unknown verb", "print", "http://example.invalid/", nullptr, nullptr, SE_ERR_NOASSOC},
      {"a missing file", "open", missingFile.c_str(), nullptr, nullptr, SE_ERR_FNF},
      {"a missing folder", "open", missingFolder.c_str(), nullptr, nullptr, SE_ERR_PNF},
      {"a missing working folder", "open", "here.txt", nullptr, missingFolder.c_str(), SE_ERR_PNF},
      {"a relative name not in the folder", "open", "gone.txt", nullptr, folder.c_str(), SE_ERR_FNF},
      {"parameters for a file", "open", "here.txt", "-x", folder.c_str(), SE_ERR_NOASSOC},
      {"a null file", "open", nullptr, nullptr, nullptr, SE_ERR_FNF},
      {"an empty file", "open", "", nullptr, nullptr, SE_ERR_FNF},
  };
  for (const Case& c : cases) EXPECT_EQ(open(c.file, c.verb, c.params, c.dir), c.code) << c.what;
  // Nothing was handed to the recorder.
  EXPECT_TRUE(fs::is_empty(desktop->records));
}

// The command the registry view should show: the Exec line with %U turned into a quoted "%1" and
// %i left out. It is built on the first call, so that call has to come after the desktop exists.
const std::string& expectedCommand() {
  static const std::string command = desktop->recorder.string() + " --flag \"two words\" \"%1\"";
  return command;
}

TEST_F(ShellTest, WithoutGioTheShellNamesTheMissingLibraryAndTheViewHasNoWebClass) {
  // No library has this name, so loading fails, calls() gives null and the reason has to name the
  // file that was looked for.
  shell::replaceGio(std::make_unique<shell::GioLibrary>(std::vector<std::string>{"libdialora-missing-gio.so.0"}));
  std::string why;
  EXPECT_EQ(shell::currentGio()->calls(&why), nullptr);
  EXPECT_NE(why.find("libdialora-missing-gio.so.0"), std::string::npos) << why;

  // The file really exists, so the code expected for it below comes from the missing library and
  // not from a missing target.
  const fs::path file = desktop->sandbox.root() / "page.txt";
  XdgSandbox::writeFile(file, "text\n");
  EXPECT_EQ(open("http://example.invalid/"), SE_ERR_DLLNOTFOUND);
  EXPECT_EQ(open(file.c_str()), SE_ERR_DLLNOTFOUND);
  EXPECT_EQ(open("http://example.invalid/", "print"), SE_ERR_NOASSOC) << "a verb it never knows";
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, ".htm", 0, KEY_QUERY_VALUE, &key), ERROR_FILE_NOT_FOUND);
  // Preset text that shows a failed query leaves the caller's buffer alone.
  char value[MAX_PATH] = "untouched";
  LONG size = sizeof value;
  EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, ".htm", value, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_STREQ(value, "untouched");
  EXPECT_TRUE(fs::is_empty(desktop->records));

  // Once the library is there, the next call loads it.
  shell::replaceGio(std::make_unique<shell::GioLibrary>());
  EXPECT_GT(open("http://example.invalid/later"), 32);
  EXPECT_EQ(argumentsOf(nextRecord()), (Args{"--flag", "two words", "http://example.invalid/later"}));
}

TEST_F(ShellTest, TheRegistryShowsTheWebHandlerAndItsCommand) {
  char value[MAX_PATH] = {};
  LONG size = sizeof value;
  ASSERT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, ".htm", value, &size), ERROR_SUCCESS);
  EXPECT_STREQ(value, kHandlerId);
  // The size reported includes the terminating NUL.
  EXPECT_EQ(size, static_cast<LONG>(std::strlen(kHandlerId) + 1));

  // Opened step by step, in another case, with the default value read from
  // the open key.
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, ".HTML", 0, KEY_QUERY_VALUE, &key), ERROR_SUCCESS);
  // The size is both input and output: each query replaces the capacity with the length of the
  // value, so it is set again before the next one.
  size = sizeof value;
  EXPECT_EQ(RegQueryValueA(key, nullptr, value, &size), ERROR_SUCCESS);
  EXPECT_STREQ(value, kHandlerId);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

  HKEY cls = nullptr;
  // Key names match without regard to case, in the class name as well as in the subkey.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "Dialora-Recorder.DESKTOP\\Shell", 0, KEY_READ, &cls), ERROR_SUCCESS);
  size = sizeof value;
  EXPECT_EQ(RegQueryValueA(cls, nullptr, value, &size), ERROR_FILE_NOT_FOUND) << "a key without default value";
  size = sizeof value;
  EXPECT_EQ(RegQueryValueA(cls, "open\\command", value, &size), ERROR_SUCCESS);
  EXPECT_EQ(value, expectedCommand());
  EXPECT_EQ(RegCloseKey(cls), ERROR_SUCCESS);

  // The same buffer as path and output, as the link label passes it.
  char buffer[2 * MAX_PATH] = "dialora-recorder.desktop\\shell\\open\\command";
  // The function has to be done with the path before it writes the value, since both share this
  // buffer.
  size = MAX_PATH;
  EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, buffer, buffer, &size), ERROR_SUCCESS);
  EXPECT_EQ(buffer, expectedCommand());
}

TEST_F(ShellTest, ASmallBufferGetsTheSizeAndNothingElse) {
  const LONG needed = static_cast<LONG>(expectedCommand().size() + 1);
  const char* path = "dialora-recorder.desktop\\shell\\open\\command";
  // Without a data buffer the query succeeds and only reports the size needed, and with neither
  // pointer it still succeeds if the key is there.
  LONG size = 0;
  EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, path, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, needed);
  EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, path, nullptr, nullptr), ERROR_SUCCESS);

  // The buffer is filled with a marker and offered as one byte too small, so even a partial copy
  // would show.
  std::string buffer(static_cast<std::size_t>(needed), '#');
  size = needed - 1;
  EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, path, buffer.data(), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, needed);
  EXPECT_EQ(buffer, std::string(static_cast<std::size_t>(needed), '#'));
  // A data buffer without a size is refused, because the function could not know how much it may
  // write.
  EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, path, buffer.data(), nullptr), ERROR_INVALID_PARAMETER);
  size = needed;
  EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, path, buffer.data(), &size), ERROR_SUCCESS);
  // Compared through c_str() because the string also holds the terminating NUL as a character and
  // would otherwise be one longer than the command.
  EXPECT_EQ(buffer.c_str(), expectedCommand());
}

TEST_F(ShellTest, RegistryKeysFailCleanly) {
  // Starts out non-null, so the null check after the failed open proves that the call cleared it.
  HKEY key = reinterpret_cast<HKEY>(1);
  // The desktop does have a default handler for plain text, yet the view has no class for .txt.
  EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, ".txt", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, nullptr);
  EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "dialora-recorder.desktop\\shell\\edit", 0, KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "\\.htm", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, ".htm", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  // The same key opens for reading elsewhere, so it is the request for write access that is
  // denied.
  EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, ".htm", 0, 0x0002 /* set value */, &key), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, ".htm", 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);

  ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, ".htm", 0, KEY_QUERY_VALUE, &key), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  char value[MAX_PATH];
  LONG size = sizeof value;
  HKEY sub = nullptr;
  // A handle that was valid until it was closed, a made-up one and null all have to be turned down
  // by each of the three functions.
  const HKEY bad[] = {key /* closed */, reinterpret_cast<HKEY>(0x1234), nullptr};
  for (HKEY h : bad) {
    EXPECT_EQ(RegQueryValueA(h, nullptr, value, &size), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKeyExA(h, "shell", 0, KEY_READ, &sub), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(h), ERROR_INVALID_HANDLE);
  }
  EXPECT_EQ(RegCloseKey(HKEY_CLASSES_ROOT), ERROR_SUCCESS);
}

TEST_F(ShellTest, AStartedProgramGetsTheArgumentsTheLineSplitsInto) {
  PROCESS_INFORMATION pi;
  // Backslashes count in pairs only before a quote: a\\\"b becomes a\"b, one backslash from the
  // pair and a literal quote from the rest, while x\\y stays as it is. In e\\"f g" the pair gives
  // one backslash and the quote opens a quoted part, so the result is e\f g. A doubled quote
  // inside quotes gives one quote, "" alone is an empty argument, and the last quote, left open,
  // runs to the end of the line.
  const std::string line =
      desktop->recorder.string() + R"( plain "two words" a\\\"b "" x\\y "c""d" e\\"f g" "rest unbalanced)";
  ASSERT_TRUE(start(line, pi, desktop->sandbox.root().c_str()));
  EXPECT_GT(reinterpret_cast<INT_PTR>(pi.hProcess), 32) << "taken as an open result by the link label";
  EXPECT_NE(pi.hThread, nullptr);
  EXPECT_NE(pi.hThread, pi.hProcess);
  EXPECT_GT(pi.dwProcessId, 0u);
  std::vector<std::string> record = nextRecord();
  ASSERT_FALSE(record.empty());
  // The first field is the script's $PWD, which shows that the directory passed to CreateProcessA
  // took effect.
  EXPECT_EQ(record[0], desktop->sandbox.root().string());
  EXPECT_EQ(argumentsOf(record),
            (Args{"plain", "two words", R"(a\"b)", "", R"(x\\y)", R"(c"d)", R"(e\f g)", "rest unbalanced"}));

  EXPECT_TRUE(CloseHandle(pi.hThread));
  EXPECT_TRUE(CloseHandle(pi.hProcess));
  // Cleared so that the error read below can only come from the second close of the same handle.
  SetLastError(0);
  EXPECT_FALSE(CloseHandle(pi.hProcess));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(0x77)));
}

TEST_F(ShellTest, AnEnvironmentBlockReplacesTheCallersOne) {
  ::setenv("DIALORA_PROBE", "from the caller", 1);
  PROCESS_INFORMATION pi;
  ASSERT_TRUE(start(desktop->recorder.string(), pi));
  std::vector<std::string> record = nextRecord();
  ASSERT_GE(record.size(), 2u);
  // With no block given, the child inherits the variable set in this process.
  EXPECT_EQ(record[1], "from the caller");
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);

  // The entries each end in a NUL and one more NUL ends the block. PATH has to be included because
  // the block replaces the whole environment and the script still needs to find mv.
  std::string block = std::string("DIALORA_PROBE=from the block") + '\0' + "PATH=" + ::getenv("PATH") + '\0' + '\0';
  ASSERT_TRUE(start(desktop->recorder.string(), pi, nullptr, block.c_str()));
  record = nextRecord();
  ASSERT_GE(record.size(), 2u);
  EXPECT_EQ(record[1], "from the block");
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  ::unsetenv("DIALORA_PROBE");
}

TEST_F(ShellTest, TheRegisteredCommandStartsWithTheTargetAppended) {
  // What the link label does when the shell fails: the command up to its
  // quoted placeholder, a space, the target.
  char buffer[2 * MAX_PATH] = {};
  // Half of the buffer is offered, which leaves room for the text appended after each query.
  LONG size = MAX_PATH;
  ASSERT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, ".htm", buffer, &size), ERROR_SUCCESS);
  std::strcat(buffer, "\\shell\\open\\command");
  // The first query left 25 here, the 24 characters of the handler's name and a NUL. The command
  // is longer than that, so without the reset the second query would fail with ERROR_MORE_DATA.
  size = MAX_PATH;
  ASSERT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, buffer, buffer, &size), ERROR_SUCCESS);
  char* placeholder = std::strstr(buffer, "\"%1\"");
  ASSERT_NE(placeholder, nullptr);
  *placeholder = '\0';
  // The command already ends in a blank where the placeholder was cut off, so two blanks precede
  // the target; together they still separate just one argument.
  std::strcat(buffer, " http://example.invalid/fallback");
  PROCESS_INFORMATION pi;
  ASSERT_TRUE(start(buffer, pi));
  EXPECT_EQ(argumentsOf(nextRecord()), (Args{"--flag", "two words", "http://example.invalid/fallback"}));
  EXPECT_TRUE(CloseHandle(pi.hProcess));
  EXPECT_TRUE(CloseHandle(pi.hThread));
}

TEST_F(ShellTest, StartFailuresSetTheLastError) {
  const fs::path plain = desktop->sandbox.root() / "not-a-program";
  XdgSandbox::writeFile(plain, "not a program\n");
  // Without an execute bit the file is found but may not be run, which has to be told apart from a
  // missing program.
  fs::permissions(plain, fs::perms::owner_read | fs::perms::owner_write);
  const std::string missingFolder = (desktop->sandbox.root() / "nowhere").string();
  struct Case {
    const char* what;
    std::string line;
    const char* directory;
    DWORD error;
  };
  // The three invalid-parameter lines hold no program name at all, unlike the first two, which
  // name one that does not exist. The last case uses a program that would run, so only its folder
  // can be at fault.
  const Case cases[] = {
      {"a missing program", "dialora-no-such-program --x", nullptr, ERROR_FILE_NOT_FOUND},
      {"a missing program by path", (desktop->sandbox.root() / "none").string(), nullptr, ERROR_FILE_NOT_FOUND},
      {"a file that may not run", plain.string(), nullptr, ERROR_ACCESS_DENIED},
      {"an empty line", "", nullptr, ERROR_INVALID_PARAMETER},
      {"a line of blanks", " \t ", nullptr, ERROR_INVALID_PARAMETER},
      {"an empty program", "\"\" x", nullptr, ERROR_INVALID_PARAMETER},
      {"a missing folder", desktop->recorder.string(), missingFolder.c_str(), ERROR_DIRECTORY},
  };
  for (const Case& c : cases) {
    PROCESS_INFORMATION pi;
    SetLastError(0);
    EXPECT_FALSE(start(c.line, pi, c.directory)) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
    EXPECT_EQ(pi.hProcess, nullptr) << c.what;
  }
  STARTUPINFOA si{};
  PROCESS_INFORMATION pi{};
  SetLastError(0);
  // With neither an application name nor a command line there is nothing to start.
  EXPECT_FALSE(CreateProcessA(nullptr, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(fs::is_empty(desktop->records));
}

TEST_F(ShellTest, EndedProgramsAreCollectedAtOnceWithTheirStatus) {
  // Children that were still running when an earlier test stopped its
  // system are nobody's to collect; only new ones count.
  const std::set<long> before = zombieChildren();
  // Counts only the zombies that were not there when the test began.
  auto newZombies = [&] {
    std::set<long> now = zombieChildren();
    for (long pid : before) now.erase(pid);
    return now.size();
  };
  // A child that ends when the test says so: it waits to read a FIFO.
  const fs::path fifo = desktop->sandbox.root() / "go";
  // Opening a FIFO for reading blocks until someone opens it for writing, so the child stays in
  // its redirection until the test writes to it below.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  PROCESS_INFORMATION waiting;
  ASSERT_TRUE(start(programInPath("sh") + " -c \"read line < '" + fifo.string() + "'; exit 5\"", waiting));
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(waiting.hProcess, &code));
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));

  PROCESS_INFORMATION pi[3];
  for (PROCESS_INFORMATION& p : pi) {
    ASSERT_TRUE(start(desktop->recorder.string() + " x", p));
    // The record shows that the script reached its last command, but the process itself may still
    // be ending, hence the polling further down.
    EXPECT_FALSE(nextRecord().empty());
  }
  EXPECT_GT(open("http://example.invalid/z"), 32);
  EXPECT_FALSE(nextRecord().empty());
  // Handles of one are kept open: its child is collected all the same.
  for (int i = 1; i < 3; ++i) {
    EXPECT_TRUE(CloseHandle(pi[i].hProcess));
    EXPECT_TRUE(CloseHandle(pi[i].hThread));
  }
  { std::ofstream(fifo) << "go\n"; }
  // Nothing is called here that could collect them: they go as they end.
  kernel::ProcessTable& processes = kernel::currentKernel()->processes();
  auto ended = [&] {
    DWORD c = 0;
    return GetExitCodeProcess(waiting.hProcess, &c) && c != STILL_ACTIVE;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Both conditions are needed: a child that is still running is no zombie either, so a count of
  // zero alone would not show that the waiting one has ended.
  while ((newZombies() > 0 || !ended()) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(newZombies(), 0u);
  EXPECT_EQ(processes.unreaped(), 0u);
  ASSERT_TRUE(GetExitCodeProcess(waiting.hProcess, &code));
  EXPECT_EQ(code, 5u) << "the status of an ended child is kept for its handle";
  EXPECT_TRUE(GetExitCodeProcess(pi[0].hProcess, &code));
  EXPECT_EQ(code, 0u);
  SetLastError(0);
  // Only a process handle has an exit code, even though the thread handle belongs to the same
  // start and is still open.
  EXPECT_FALSE(GetExitCodeProcess(pi[0].hThread, &code)) << "a thread handle";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(GetExitCodeProcess(pi[1].hProcess, &code)) << "a closed handle";
  for (HANDLE h : {pi[0].hProcess, pi[0].hThread, waiting.hProcess, waiting.hThread}) EXPECT_TRUE(CloseHandle(h));
}

TEST_F(ShellTest, AStartedProgramGetsOnlyTheStandardDescriptors) {
  // A descriptor without close-on-exec, as a program may inherit one.
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  // The copy made by dup2 has no close-on-exec flag, so the child would inherit it unless the
  // start closes it. The high number also catches a start that closes only the first few
  // descriptors.
  ASSERT_EQ(::dup2(pipeFds[1], 251), 251);
  const fs::path list = desktop->sandbox.root() / "fds";
  PROCESS_INFORMATION pi;
  // The quotes keep each path a single argument even if it contains blanks.
  ASSERT_TRUE(start(std::string("\"") + DIALORA_FD_LISTER + "\" \"" + list.string() + "\"", pi));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The lister renames its finished file into place, so once the name exists the content is
  // complete.
  while (!fs::exists(list) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::ifstream in(list);
  std::set<int> received;
  for (int fd; in >> fd;) received.insert(fd);
  // The test process may itself run with one of the three closed, so the expected set is made from
  // those that are open here.
  std::set<int> standard;
  for (int fd : {0, 1, 2}) {
    if (::fcntl(fd, F_GETFD) != -1) standard.insert(fd);
  }
  EXPECT_FALSE(received.empty()) << "the lister wrote nothing";
  EXPECT_EQ(received, standard);
  for (int fd : {pipeFds[0], pipeFds[1], 251}) ::close(fd);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
}

}  // namespace
}  // namespace dlr::test
