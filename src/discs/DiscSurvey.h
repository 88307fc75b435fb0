#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "discs/DiscFiles.h"
#include "discs/DiscVerifier.h"

namespace halvecor {

// A listed file to read, and what reading it gave.
struct HashJob {
  std::string name;  // as the manifest lists it
  std::size_t line = 0;
  std::string digest;  // the manifest's
  Path path;           // where it is read
  ByteCount size = 0;  // as the folder listed it
  // Set by the read: finished is false for a file a cancel left unread.
  bool finished = false;
  ReadOnlyFile::State state = ReadOnlyFile::State::Open;
  std::string reason;
  std::string got;  // the digest of the bytes read
};

// What a look over one disc finds before any file is read: the findings so far and the files to
// read. Nothing is read but the manifest and autorun.inf.
struct DiscSurvey {
  std::vector<VerifyFinding> general;                         // of the disc as a whole
  std::vector<std::pair<std::size_t, VerifyFinding>> byLine;  // of listed files, by manifest line
  std::vector<VerifyFinding> unlisted;                        // what the manifest does not list, by name
  std::vector<HashJob> jobs;
  ByteCount bytes = 0;  // of the jobs
};

DiscSurvey surveyDisc(const Path& disc, const DiscFiles& files);

// "yyyymmdd to yyyymmdd": the name a disc folder is made with.
bool isDiscName(std::string_view name);

// The last name of a path, also of one that ends with a separator.
Path lastName(const Path& path);

}  // namespace halvecor
