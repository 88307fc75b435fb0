#pragma once

// Windows only, and there only under Wine: included by *Win32Test.cpp files.
#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "util/Types.h"
#include "util/WinHandle.h"

namespace halvecor::test {

// The Unix name of a Windows path, and the Windows name of a Unix path, as Wine gives them; empty when
// not under Wine.
inline std::string unixNameOf(const Path& path) {
  using UnixName = char*(CDECL*)(LPCWSTR);
  const auto unixName = reinterpret_cast<UnixName>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name"));
  if (!unixName) return {};
  char* text = unixName(std::filesystem::absolute(path).c_str());
  std::string copy = text ? text : "";
  HeapFree(GetProcessHeap(), 0, text);  // Wine hands out names from the process heap
  return copy;
}

inline std::wstring windowsNameOf(const std::string& unixPath) {
  using DosName = WCHAR*(CDECL*)(LPCSTR);
  const auto dosName =
      reinterpret_cast<DosName>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name"));
  if (!dosName) return {};
  WCHAR* text = dosName(unixPath.c_str());
  std::wstring copy = text ? text : L"";
  HeapFree(GetProcessHeap(), 0, text);
  return copy;
}

// Runs the Unix program (a Unix path) with its arguments (ASCII, quoted as given) and waits until
// done tells that it has done its work, for at most half a minute.
template <typename Done>
bool runUnixProgram(const std::string& program, const std::wstring& arguments, Done done) {
  const std::wstring exe = windowsNameOf(program);
  if (exe.empty()) return false;
  // Wine starts a Unix program as it starts a Windows one.
  std::wstring command = Path(program).filename().wstring() + L" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return false;
  const WinHandle thread(process.hThread), handle(process.hProcess);
  // A Unix program's handle cannot be waited on: what it makes is what tells that it is done.
  for (int tries = 0; tries < 600; ++tries) {
    if (done()) return true;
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

// Makes at `link` a Unix symbolic link to `target` (Windows paths; link's folder exists), as a program
// of the machine Wine runs on, or a network server, leaves one: the Windows side sees a folder that
// no Windows link kind describes. False when not under Wine or when it could not be made (the caller
// skips, saying so).
inline bool makeUnixLink(const Path& target, const Path& link) {
  const std::string to = unixNameOf(target), at = unixNameOf(link);
  if (to.empty() || at.empty()) return false;
  // The temporary folders' names are ASCII.
  return runUnixProgram("/bin/ln", L"-s \"" + Path(to).wstring() + L"\" \"" + Path(at).wstring() + L"\"",
                        [&] { return GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES; });
}

// Unix links made by a test (makeUnixLink), removed as links when the object goes: before the test's
// temporary folder is, whose removal would otherwise go through a link that Wine shows as a folder,
// and never end on one whose folder it had removed already.
class UnixLinks {
 public:
  UnixLinks() = default;
  UnixLinks(const UnixLinks&) = delete;
  UnixLinks& operator=(const UnixLinks&) = delete;
  ~UnixLinks() {
    for (const Path& link : links_) {
      const std::string at = unixNameOf(link);
      if (!at.empty())
        runUnixProgram("/bin/rm", L"-f \"" + Path(at).wstring() + L"\"",
                       [&] { return GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES; });
    }
  }
  bool make(const Path& target, const Path& link) {
    if (!makeUnixLink(target, link)) return false;
    links_.push_back(link);
    return true;
  }

 private:
  std::vector<Path> links_;
};

// A network share of Wine's whose folder is folder: "\\nas\<share>", which Wine reaches through the
// link dosdevices/unc/nas/<share> of its prefix. nullopt when not under Wine or when it could not be
// made (the caller skips, saying so).
inline std::optional<Path> makeShare(const Path& folder, const std::wstring& share) {
  std::string devices = unixNameOf(Path(L"C:\\"));  // <prefix>/dosdevices/c:/
  const std::string to = unixNameOf(folder);
  const std::string drive = "/c:/";
  if (to.empty() || devices.size() <= drive.size() || !devices.ends_with("/dosdevices" + drive))
    return std::nullopt;
  devices.resize(devices.size() - drive.size());
  const std::string server = devices + "/unc/nas";
  if (!runUnixProgram("/bin/mkdir", L"-p \"" + Path(server).wstring() + L"\"", [&] {
        return GetFileAttributesW(windowsNameOf(server).c_str()) != INVALID_FILE_ATTRIBUTES;
      }))
    return std::nullopt;
  const Path name(L"\\\\nas\\" + share);
  const std::string at = server + "/" + Path(share).string();
  if (!runUnixProgram("/bin/ln", L"-s \"" + Path(to).wstring() + L"\" \"" + Path(at).wstring() + L"\"",
                      [&] { return GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES; }))
    return std::nullopt;
  return name;
}

}  // namespace halvecor::test
