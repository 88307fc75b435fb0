#pragma once

#include <vector>

#include "discs/DiscFiles.h"
#include "discs/DiscSurvey.h"
#include "discs/DiscVerifier.h"

namespace halvecor {

// Reads and hashes the jobs of one disc, several at a time and the largest first (so one large
// file does not start last), each file with a digest of its own. Reports progress and polls for a
// cancel on the caller's thread: progress arrives with its disc fields and allBytesDone as of the
// disc's start, and leaves with this disc's bytes added. Returns false when a cancel stopped the
// reading; the files it cut short stay unfinished. Throws std::runtime_error when hashing fails.
bool hashFiles(std::vector<HashJob>& jobs, const DiscFiles& files, unsigned threads, const VerifyHooks& hooks,
               VerifyProgress& progress);

}  // namespace halvecor
