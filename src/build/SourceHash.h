#pragma once

#include <atomic>
#include <cstddef>
#include <string>

#include "build/ReadOnlyFile.h"
#include "util/Sha256.h"
#include "util/Types.h"

namespace halvecor {

struct SourceHash {
  Sha256Digest digest{};
  FileStamp stamp;    // the file's as it was opened
  std::string error;  // empty on success: names the file and the reason
};

// Reads file from its start to its end through buffer and hashes it, opened as the copy opens a source
// (a link in the archive is followed, writers may share it). Fails, with the copy's texts, when the file
// cannot be opened or read, or when its size or last-write time moved while it was read. Stops, with an
// error, when stop is set between two reads. Does not throw.
SourceHash hashSourceFile(const Path& file, char* buffer, std::size_t bufferSize, const std::atomic<bool>& stop);

}  // namespace halvecor
