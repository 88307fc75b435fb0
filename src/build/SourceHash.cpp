/*
 * Hashes a source file through the ReadOnlyFile wrapper and checks that the file held still while
 * it was read. The file's stamp is taken at the open. Chunks are read into the caller's buffer
 * until a read returns zero, and each is fed to Sha256. The file is then stamped again. A failure,
 * a stop request, or a moved size or stamp fills error with the copy's texts instead of a digest.
 */
#include "build/SourceHash.h"

#include "build/FileErrors.h"

namespace halvecor {

SourceHash hashSourceFile(const Path& file, char* buffer, std::size_t bufferSize, const std::atomic<bool>& stop) {
  SourceHash result;
  ReadOnlyFile in(file, ReadOnlyFile::Links::Follow);
  // A failed open, or a stamp that cannot be had, leaves before empty and is reported as an open
  // failure.
  const auto before = in.state() == ReadOnlyFile::State::Open ? in.stamp() : std::nullopt;
  if (!before) {
    result.error = cannotOpenText(file, in.reason());
    return result;
  }
  result.stamp = *before;
  try {
    Sha256 hash;
    ByteCount read = 0;
    for (;;) {
      if (stop.load(std::memory_order_relaxed)) {
        result.error = cannotReadText(file, "The check was stopped.");
        return result;
      }
      const auto n = in.read(buffer, bufferSize);
      if (n < 0) {
        result.error = cannotReadText(file, in.reason());
        return result;
      }
      if (n == 0) break;
      hash.update(buffer, static_cast<std::size_t>(n));
      read += n;
    }
    const auto after = in.stamp();
    if (!after) {
      result.error = cannotReadText(file, in.reason());
      return result;
    }
    // Both the count of bytes read and the later stamp must match the open, so a file that grew,
    // shrank or was rewritten fails.
    if (read != before->size || !(*after == *before)) {
      result.error = changedWhileCopiedText(file);
      return result;
    }
    result.digest = hash.finish();
  } catch (const HashError& e) {
    result.error = cannotReadText(file, e.what());
  }
  return result;
}

}  // namespace halvecor
