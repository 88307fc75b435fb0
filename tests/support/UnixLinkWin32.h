#pragma once

// Windows only, and there only under Wine: included by *Win32Test.cpp files.
#include <windows.h>

#include <filesystem>
#include <string>
#include <type_traits>

#include "util/Types.h"
#include "util/WinHandle.h"

namespace halvecor::test {

// Makes at `link` a Unix symbolic link to `target` (Windows paths; link's folder exists), as a program
// of the machine Wine runs on, or a network server, leaves one: the Windows side sees a folder that
// no Windows link kind describes. False when not under Wine or when it could not be made (the caller
// skips, saying so).
inline bool makeUnixLink(const Path& target, const Path& link) {
  using UnixName = char*(CDECL*)(LPCWSTR);
  using DosName = WCHAR*(CDECL*)(LPCSTR);
  const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  const auto unixName = reinterpret_cast<UnixName>(GetProcAddress(kernel, "wine_get_unix_file_name"));
  const auto dosName = reinterpret_cast<DosName>(GetProcAddress(kernel, "wine_get_dos_file_name"));
  if (!unixName || !dosName) return false;
  // Wine hands out names from the process heap.
  const auto take = [](auto* text) {
    std::basic_string<std::remove_const_t<std::remove_pointer_t<decltype(text)>>> copy;
    if (text) copy = text;
    HeapFree(GetProcessHeap(), 0, text);
    return copy;
  };
  const std::string to = take(unixName(std::filesystem::absolute(target).c_str()));
  const std::string at = take(unixName(std::filesystem::absolute(link).c_str()));
  const std::wstring ln = take(dosName("/bin/ln"));
  if (to.empty() || at.empty() || ln.empty()) return false;
  // Wine starts a Unix program as it starts a Windows one; the temporary folders' names are ASCII.
  std::wstring command = L"ln -s \"" + Path(to).wstring() + L"\" \"" + Path(at).wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(ln.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return false;
  const WinHandle thread(process.hThread), handle(process.hProcess);
  // A Unix program's handle cannot be waited on: the link's coming is what tells that it is done.
  for (int tries = 0; tries < 600; ++tries) {
    if (GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    Sleep(50);
  }
  return false;
}

// Moves `folder` to `movedTo` and puts at its name a Unix symbolic link to `linkTo` (Windows paths),
// as a program of the machine Wine runs on would, behind the back of Windows' own rules (a folder
// held open without delete sharing cannot be renamed from Windows). False when not under Wine or when
// it could not be done.
inline bool swapForUnixLink(const Path& folder, const Path& movedTo, const Path& linkTo) {
  using UnixName = char*(CDECL*)(LPCWSTR);
  using DosName = WCHAR*(CDECL*)(LPCSTR);
  const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  const auto unixName = reinterpret_cast<UnixName>(GetProcAddress(kernel, "wine_get_unix_file_name"));
  const auto dosName = reinterpret_cast<DosName>(GetProcAddress(kernel, "wine_get_dos_file_name"));
  if (!unixName || !dosName) return false;
  const auto take = [](auto* text) {
    std::basic_string<std::remove_const_t<std::remove_pointer_t<decltype(text)>>> copy;
    if (text) copy = text;
    HeapFree(GetProcessHeap(), 0, text);
    return copy;
  };
  const std::string from = take(unixName(std::filesystem::absolute(folder).c_str()));
  const std::string to = take(unixName(std::filesystem::absolute(movedTo).c_str()));
  const std::string link = take(unixName(std::filesystem::absolute(linkTo).c_str()));
  const std::wstring sh = take(dosName("/bin/sh"));
  if (from.empty() || to.empty() || link.empty() || sh.empty()) return false;
  std::wstring command = L"sh -c \"mv \\\"$0\\\" \\\"$1\\\" && ln -s \\\"$2\\\" \\\"$0\\\"\" \"" +
                         Path(from).wstring() + L"\" \"" + Path(to).wstring() + L"\" \"" +
                         Path(link).wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(sh.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return false;
  const WinHandle thread(process.hThread), handle(process.hProcess);
  // A Unix program's handle cannot be waited on: the link's coming is what tells that it is done.
  for (int tries = 0; tries < 600; ++tries) {
    if (GetFileAttributesW(movedTo.c_str()) != INVALID_FILE_ATTRIBUTES &&
        GetFileAttributesW(folder.c_str()) != INVALID_FILE_ATTRIBUTES)
      return true;
    Sleep(50);
  }
  return false;
}

}  // namespace halvecor::test
