#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "util/Sha256.h"
#include "util/Types.h"

namespace halvecor {

// What a file's size and last-write time were when it was read: two reads of a file that saw the
// same stamp, and no change while each read, read the same bytes.
struct FileStamp {
  ByteCount size = -1;
  std::int64_t lastWrite = 0;  // in the system's own units
  bool operator==(const FileStamp&) const = default;
};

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

// Makes the calling thread yield to the copy: where the cores are all busy, the copy, which the
// hashes follow, goes first, and the hashes take the time it leaves.
void yieldToTheCopy();

}  // namespace halvecor
