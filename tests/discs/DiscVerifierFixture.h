#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "discs/Autorun.h"
#include "discs/DiscVerifier.h"
#include "discs/Manifest.h"
#include "model/VerifyText.h"
#include "support/ArchiveBuilder.h"
#include "support/FolderSnapshot.h"
#include "support/HookedDiscFiles.h"
#include "support/TempDir.h"

namespace halvecor::test {

inline std::string manifestLine(const Path& file, const std::string& name) {
  Sha256 hash;
  hash.update(bytesOf(file));
  return manifest::line(hash.finish(), name);
}

// A disc folder with these files (pattern contents), its label file and its manifest.
inline Path makeDisc(const Path& disc, const std::vector<std::pair<std::string, ByteCount>>& files) {
  std::string text;
  for (const auto& [name, size] : files) {
    const Path file = disc / pathFromText(name);
    std::filesystem::create_directories(file.parent_path());
    ArchiveBuilder::writePatternFile(file, size);
    text += manifestLine(file, name);
  }
  std::ofstream(disc / "autorun.inf", std::ios::binary) << autorun::content(pathText(disc.filename()));
  manifest::write(disc, text);
  return disc;
}

inline std::vector<std::string> texts(const DiscVerdict& verdict) {
  std::vector<std::string> out;
  for (const auto& f : verdict.findings) out.push_back(findingText(f));
  return out;
}

inline DiscVerdict verifyOne(const Path& disc, unsigned threads = 2,
                             const DiscFiles& files = platformDiscFiles()) {
  VerifyHooks hooks;
  hooks.threads = threads;
  auto verdicts = verifyDiscs({disc}, hooks, files);
  EXPECT_EQ(verdicts.size(), 1u);
  return verdicts.empty() ? DiscVerdict{} : verdicts.front();
}

inline const std::vector<std::pair<std::string, ByteCount>> kFiles = {
    {"Line01/20120315/a.au", 3 * (ByteCount{1} << 20) + 5},
    {"Line01/20120315/CallNotes.dat", 0},
    {"Line02/20120316/b.au", 4096}};

inline const Path kA = "Line01/20120315/a.au";
inline const std::string kDiscName = "20120315 to 20120316";

// One way a disc is not whole, made on a disc of kFiles; files, when set, reads the disc as another
// file system would (a read that fails, other name rules).
struct Fault {
  std::string what;
  std::function<void(const Path& disc)> make;
  std::vector<std::string> findings;
  std::function<void(HookedDiscFiles& files)> files;
};

inline void PrintTo(const Fault& fault, std::ostream* os) {
  *os << fault.what;
}

inline std::string caseName(const ::testing::TestParamInfo<Fault>& info) {
  std::string name = info.param.what;
  for (auto& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

// Each fault is found and named, on one reading thread (so what one file leaves behind would reach
// the next), and nothing under the disc's folder changes.
class DiscVerifierFaults : public ::testing::TestWithParam<Fault> {};

}  // namespace halvecor::test
