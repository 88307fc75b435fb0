#pragma once

// Windows only: included by *Win32Test.cpp files.
#include <windows.h>

#include <string>

#include "util/Types.h"

namespace halvecor::test {

// The running test program's own file.
inline Path ownProgram() {
  std::wstring buffer(32768, L'\0');
  buffer.resize(GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size())));
  return Path(buffer);
}

}  // namespace halvecor::test
