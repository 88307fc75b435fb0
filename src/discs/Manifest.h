#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/Sha256.h"
#include "util/Types.h"

namespace halvecor::manifest {

// The manifest at the root of a disc folder, in the form `sha256sum -c` reads: one line per file,
// "<64 lower-case hex digits>  <path relative to the disc folder, '/' between names>", LF, UTF-8.
// A name holding a backslash, a line feed or a carriage return is escaped as sha256sum escapes it:
// the line starts with a backslash and those characters are written "\\", "\n", "\r".
inline constexpr std::string_view kFileName = "SHA256SUMS";

// Larger than any manifest a disc can need (a line per file): a file past this is not one of ours,
// and is never read into memory.
inline constexpr ByteCount kMaxBytes = ByteCount{64} << 20;

// The line of one file, its line end included. relativeName is UTF-8 with '/' separators.
std::string line(const Sha256Digest& digest, std::string_view relativeName);

// Gives the line of text starting at lineStart, made by line() with a digest still to come, its digest.
void setDigest(std::string& text, std::size_t lineStart, const Sha256Digest& digest);

// The manifest's name for a file at relative (under the disc folder): UTF-8, '/' separators.
std::string relativeName(const Path& relative);

struct Entry {
  std::size_t lineNumber = 0;  // from 1
  std::string digest;          // 64 lower-case hex digits
  std::string name;            // unescaped, '/' separators
};

struct LineError {
  std::size_t lineNumber = 0;
  std::string reason;
};

struct Parsed {
  std::vector<Entry> entries;
  std::vector<LineError> errors;
};

// Reads a manifest's text. Lines that are not checksum lines, digests of the wrong length, names
// that leave the disc folder (absolute, or a ".." step) or are listed twice become errors naming
// the line; the good lines are kept.
Parsed parse(std::string_view text);

// The path under the disc folder that a manifest name stands for, or nullopt when it would leave the
// disc folder.
std::optional<Path> pathOf(std::string_view name);

}  // namespace halvecor::manifest

namespace halvecor {
class DiscWriter;
}

namespace halvecor::manifest {

// Writes text as the manifest of discFolder through writer (DiscWriter::placeFile): under a temporary
// name first, renamed when whole, so a manifest that exists is always complete; on the disk once the
// writer flushes. Throws FileError naming the file and the reason.
void write(const Path& discFolder, std::string_view text, DiscWriter& writer);
// The same on its own: on the disk when it returns.
void write(const Path& discFolder, std::string_view text);

// Removes the manifest of discFolder, if there is one, before the disc's files change. Throws
// FileError naming the file when it stays.
void remove(const Path& discFolder, DiscWriter& writer);
void remove(const Path& discFolder);

}  // namespace halvecor::manifest
