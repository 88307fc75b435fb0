/*
 * Finds a running process by executable name in a Toolhelp process snapshot, and sets process and
 * thread priority through the Win32 priority calls; the snapshot wrapper closes its handle on
 * every return path.
 */
#include <windows.h>
// Needs windows.h before it.
#include <tlhelp32.h>

#include <string>

#include "util/Process.h"
#include "util/WinText.h"

namespace halvecor {

namespace {

// Owns one process snapshot taken when constructed; copying is barred, so the handle is closed
// once.
class Snapshot {
 public:
  Snapshot() : handle_(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0)) {}
  ~Snapshot() {
    if (valid()) CloseHandle(handle_);
  }
  Snapshot(const Snapshot&) = delete;
  Snapshot& operator=(const Snapshot&) = delete;

  // Failure is reported as INVALID_HANDLE_VALUE; null is refused as well.
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

}  // namespace

bool IsProcessRunning(std::string_view exeName) {
  const std::wstring wanted = win::toWide(exeName);
  // A name whose wide form is empty matches no process.
  if (wanted.empty()) return false;
  const Snapshot snapshot;
  if (!snapshot.valid()) return false;
  PROCESSENTRY32W entry{};
  // Process32FirstW needs dwSize set to the structure's size.
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
       more = Process32NextW(snapshot.get(), &entry)) {
    const std::wstring path = entry.szExeFile;
    // Only the part after the last separator is compared, ordinally and ignoring case:
    // "C:\x\Pellinor.exe" matches "pellinor.EXE".
    const auto cut = path.find_last_of(L"\\/");
    const std::wstring name = cut == std::wstring::npos ? path : path.substr(cut + 1);
    if (CompareStringOrdinal(name.c_str(), static_cast<int>(name.size()), wanted.c_str(),
                             static_cast<int>(wanted.size()), TRUE) == CSTR_EQUAL)
      return true;
  }
  return false;
}

void setBelowNormalPriority(bool below) {
  SetPriorityClass(GetCurrentProcess(), below ? BELOW_NORMAL_PRIORITY_CLASS : NORMAL_PRIORITY_CLASS);
}

void lowerThisThreadsPriority() {
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

}  // namespace halvecor
