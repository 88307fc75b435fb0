#pragma once

#include <cstddef>
#include <memory>

#include "settings/SettingsStore.h"
#include "util/Types.h"

namespace halvecor {

// A settings store kept in one file in the registry-export syntax (settings/RegFile.h).
//
// openKey creates the folder, and the file with no values when it is missing, then reads a snapshot;
// it never rewrites an existing file. A file that cannot be read whole (damaged, cut short, binary,
// UTF-16, larger than readLimit, not a regular file) gives no key at all, and whyNotOpened() names it
// and the fault: it is never written over. Writes are kept by the key until commit(), which, under an
// advisory lock on the sibling file "<name>.lock", reads the file again, lays the written values over
// it one by one and replaces the file atomically (a temporary file in the same folder, flushed, then
// renamed over it); a file that cannot be read whole by then is left as it is and the commit throws.
// Two programs writing at once therefore lose only the other's value of the same name.
class RegFileStore final : public SettingsStore {
 public:
  static constexpr std::size_t kDefaultReadLimit = std::size_t{1} << 20;

  // wait: what to do while another program holds the lock (SettingsLockWait).
  explicit RegFileStore(Path file, std::size_t readLimit = kDefaultReadLimit, SettingsLockWait wait = {});

  // nullptr when the folder or the file can be neither opened nor created, or the file cannot be
  // read whole.
  std::unique_ptr<SettingsKey> openKey() override;
  // The file's values as they are; a missing folder or file is an empty key. nullptr when the file
  // cannot be read whole.
  std::unique_ptr<SettingsKey> openKeyToRead() override;
  std::string whyNotOpened() const override { return whyNotOpened_; }

  const Path& file() const { return file_; }

 private:
  Path file_;
  std::size_t readLimit_;
  SettingsLockWait wait_;
  std::string whyNotOpened_;
};

}  // namespace halvecor
