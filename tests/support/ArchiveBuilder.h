#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "util/Types.h"

namespace halvecor::test {

// Builds a recorder's archive, or any tree, under a root folder: lines, days, files of given sizes.
// File contents are a deterministic pattern of the file's name and size, so copies can be compared.
class ArchiveBuilder {
 public:
  explicit ArchiveBuilder(Path root);

  // root/line/day/name with size bytes; creates the folders as needed.
  ArchiveBuilder& file(const std::string& line, const std::string& day, const std::string& name,
                       ByteCount size);
  // The same day in several lines, one file each.
  ArchiveBuilder& day(const std::vector<std::string>& lines, const std::string& day, const std::string& name,
                      ByteCount size);
  // root/line/day/name of size bytes that take (almost) no room on disk: a hole that reads as zeros,
  // for plans of many gigabytes. Not for copies that compare contents.
  ArchiveBuilder& sparse(const std::string& line, const std::string& day, const std::string& name,
                         ByteCount size);
  // A folder (and its parents) under root.
  ArchiveBuilder& folder(const Path& relative);
  // A file at any path under root.
  ArchiveBuilder& any(const Path& relative, ByteCount size);

  const Path& root() const { return root_; }

  // Writes size bytes of the pattern to path, replacing it; a large size is written in chunks.
  static void writePatternFile(const Path& path, ByteCount size);
  // Whether path holds exactly the pattern of size bytes that writePatternFile(…, size) writes for its name.
  static bool hasPattern(const Path& path, ByteCount size);
  // Rewrites the file at path in place with other bytes of the same size and puts its last-write time
  // back, as a writer that covers its tracks does; returns once its change time has moved, which no
  // writer can put back.
  static void rewriteInPlace(const Path& path);

 private:
  Path root_;
};

// yyyymmdd of a day given as year, month, day.
std::string dayName(int y, unsigned m, unsigned d);
Day makeDay(int y, unsigned m, unsigned d);

}  // namespace halvecor::test
