/*
 * Writes a whole buffer to a file on Windows. Any file of that name is replaced, and no other
 * handle may share it while it is written.
 */
#include "build/WholeFile.h"

#include <windows.h>

#include <stdexcept>

#include "build/FileErrors.h"
#include "build/LongPath.h"
#include "util/SystemReason.h"

namespace halvecor {

void writeWholeFile(const Path& file, std::string_view bytes) {
  const std::wstring fileW = longPathW(file);
  const HANDLE h =
      CreateFileW(fileW.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE)
    throw std::runtime_error(cannotCreateText(file, systemReason(GetLastError())));
  DWORD error = 0;
  for (std::size_t done = 0; done < bytes.size() && error == 0;) {
    DWORD n = 0;
    // Each call is handed what remains. A partial write moves done ahead, and a write of zero
    // bytes counts as a full disk, so the loop ends.
    if (!WriteFile(h, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &n, nullptr))
      error = GetLastError();
    else if (n == 0)
      error = ERROR_DISK_FULL;
    else
      done += n;
  }
  // The handle is closed on every path; a failed close is reported only when no write failed
  // before it.
  if (!CloseHandle(h) && error == 0) error = GetLastError();
  if (error != 0) throw std::runtime_error(cannotWriteText(file, systemReason(error)));
}

}  // namespace halvecor
