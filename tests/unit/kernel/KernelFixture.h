// A running system on the headless host, with the resources of
// tests/fixtures/res/kernel_test.rc embedded in the test executable.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>
#include "dlr/System.h"
#include "dlr/host/HeadlessHost.h"

namespace dlr::kernel::test {

class KernelTest : public ::testing::Test {
 protected:
  void SetUp() override { System::start(std::make_unique<host::HeadlessHost>()); }
  void TearDown() override { System::stop(); }
};

inline std::vector<std::uint8_t> readFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The bytes of a resource found through the interface, or empty.
inline std::string resourceText(HMODULE module, LPCSTR type, LPCSTR name, WORD language) {
  HRSRC info = FindResourceExA(module, type, name, language);
  if (!info) return {};
  HGLOBAL data = LoadResource(module, info);
  const char* p = static_cast<const char*>(LockResource(data));
  return p ? std::string(p, SizeofResource(module, info)) : std::string();
}

}  // namespace dlr::kernel::test
