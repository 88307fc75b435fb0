/*
 * Builds disc folders on disk with makeDisc (pattern files, an autorun.inf and a SHA256SUMS
 * manifest of their digests), runs verifyDiscs on them, and compares the findings as text. Each
 * fault case damages a new disc first; it also compares snapshots of the folder taken before and
 * after the check, to show the check writes nothing. The other tests cover a manifest that cannot
 * be read, a disc that is not there, a cancelled check, and which folders discFoldersIn treats as
 * discs.
 */
#include "build/DiscVerifier.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "build/DiscMark.h"
#include "build/Manifest.h"
#include "support/ArchiveBuilder.h"
#include "support/TempDir.h"

namespace halvecor::test {
namespace {

namespace fs = std::filesystem;

std::string bytesOf(const Path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream read;
  read << in.rdbuf();
  return read.str();
}

// Every file under folder with its bytes: what a check must leave as it found it.
std::map<std::string, std::string> snapshot(const Path& folder) {
  std::map<std::string, std::string> files;
  // Keys are paths relative to the folder. A file over 16 MiB (16777216 bytes) is recorded by its
  // size only, so the 3 GiB manifest case is never read into memory.
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    auto& seen = files[pathText(fs::relative(e.path(), folder))];
    if (!e.is_regular_file())
      seen = "<folder>";
    else if (e.file_size() > (ByteCount{16} << 20))
      seen = "<" + std::to_string(e.file_size()) + " bytes>";
    else
      seen = bytesOf(e.path());
  }
  return files;
}

// A disc folder with these files (pattern contents), its autorun.inf and its manifest.
Path makeDisc(const Path& disc, const std::vector<std::pair<std::string, ByteCount>>& files) {
  // Each file's SHA-256 is taken from the bytes just written and added as a manifest line, in the
  // listed order; autorun.inf is written but not listed.
  std::string text;
  for (const auto& [name, size] : files) {
    const Path file = disc / pathFromText(name);
    fs::create_directories(file.parent_path());
    ArchiveBuilder::writePatternFile(file, size);
    Sha256 hash;
    hash.update(bytesOf(file));
    text += manifest::line(hash.finish(), name);
  }
  std::ofstream(disc / "autorun.inf", std::ios::binary) << "[autorun]\r\nlabel=x\r\n";
  manifest::write(disc, text);
  return disc;
}

std::vector<std::string> texts(const DiscVerdict& verdict) {
  std::vector<std::string> out;
  for (const auto& f : verdict.findings) out.push_back(findingText(f));
  return out;
}

// Expects exactly one verdict. If none comes back, it returns an empty verdict so the test can
// still report.
DiscVerdict verifyOne(const Path& disc, unsigned threads = 2) {
  VerifyHooks hooks;
  hooks.threads = threads;
  auto verdicts = verifyDiscs({disc}, hooks);
  EXPECT_EQ(verdicts.size(), 1u);
  return verdicts.empty() ? DiscVerdict{} : verdicts.front();
}

// A file of 3 MiB plus 5 bytes, so it does not end on a MiB boundary, an empty file, and a
// 4096-byte file, across two line folders.
const std::vector<std::pair<std::string, ByteCount>> kFiles = {
    {"Line01/20120315/a.au", 3 * (ByteCount{1} << 20) + 5},
    {"Line01/20120315/CallNotes.dat", 0},
    {"Line02/20120316/b.au", 4096}};

TEST(DiscVerifier, AWholeDiscIsWholeAndEveryFileIsReadOnce) {
  TempDir dir;
  const Path disc = makeDisc(dir / "20120315 to 20120316", kFiles);
  // The same result must come with one thread and with three. Bytes checked: 3145728 + 5 + 4096 =
  // 3149829; the empty file still counts as one of the 3 files.
  for (const unsigned threads : {1u, 3u}) {
    const auto verdict = verifyOne(disc, threads);
    EXPECT_TRUE(verdict.whole()) << ::testing::PrintToString(texts(verdict));
    EXPECT_EQ(verdict.filesChecked, 3);
    EXPECT_EQ(verdict.bytesChecked, 3 * (ByteCount{1} << 20) + 5 + 4096);
  }
}

// what becomes the test name, make damages the disc, and findings are the expected texts in order.
struct Fault {
  std::string what;
  std::function<void(const Path& disc)> make;
  std::vector<std::string> findings;
};

class DiscVerifierFaults : public ::testing::TestWithParam<Fault> {};

TEST_P(DiscVerifierFaults, AreFoundAndNamedAndNothingIsWritten) {
  TempDir dir;
  const Path disc = makeDisc(dir / "20120315 to 20120316", kFiles);
  GetParam().make(disc);
  // The snapshot is taken after the damage and before the check, so any difference can only come
  // from the check.
  const auto before = snapshot(dir.path());
  const auto verdict = verifyOne(disc);
  EXPECT_FALSE(verdict.whole());
  EXPECT_EQ(texts(verdict), GetParam().findings);
  EXPECT_EQ(snapshot(dir.path()), before);
}

const Path kA = "Line01/20120315/a.au";

// Each case damages a.au or the manifest in one way. A rename gives two findings: the old name
// missing and the new name not listed.
INSTANTIATE_TEST_SUITE_P(
    Faults, DiscVerifierFaults,
    ::testing::Values(
        Fault{"flipped byte",
              [](const Path& disc) {
                std::fstream f(disc / kA, std::ios::in | std::ios::out | std::ios::binary);
                // Offset 2097152 lies inside the 3 MiB file, so the size stays the same and only
                // the content differs.
                f.seekp(2 << 20);
                f.put('\x7f');
              },
              {"changed: Line01/20120315/a.au"}},
        Fault{"truncated",
              [](const Path& disc) { fs::resize_file(disc / kA, 1000); },
              {"changed: Line01/20120315/a.au"}},
        Fault{"missing", [](const Path& disc) { fs::remove(disc / kA); }, {"missing: Line01/20120315/a.au"}},
        Fault{"extra",
              [](const Path& disc) { ArchiveBuilder::writePatternFile(disc / "Line02/20120316/new.au", 10); },
              {"not listed: Line02/20120316/new.au"}},
        Fault{"renamed",
              [](const Path& disc) { fs::rename(disc / kA, disc / "Line01/20120315/a2.au"); },
              {"missing: Line01/20120315/a.au", "not listed: Line01/20120315/a2.au"}},
        Fault{"no manifest",
              [](const Path& disc) { fs::remove(disc / "SHA256SUMS"); },
              {"no manifest: the disc was not finished"}},
        // A run cut short, or one at work on it now; its manifest may be an old one.
        Fault{"still marked as being made",
              [](const Path& disc) { markBeingMade(disc); },
              {"unfinished: the disc is still marked as being made"}},
        Fault{"bad lines",
              [](const Path& disc) {
                std::ofstream(disc / "SHA256SUMS", std::ios::app | std::ios::binary)
                    << "nonsense\n"
                    << std::string(64, '0') << "  ../../etc/passwd\n";
              },
              {"SHA256SUMS line 4: not a checksum line (\"<digest>  <file>\")",
               "SHA256SUMS line 5: the path \"../../etc/passwd\" leaves the disc folder"}},
        Fault{"manifest of several GB",
              [](const Path& disc) { fs::resize_file(disc / "SHA256SUMS", ByteCount{3} << 30); },
              {"cannot read SHA256SUMS: larger than 64 MB: not a manifest"}}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so "flipped byte" becomes
      // "flipped_byte".
      std::string name = info.param.what;
      for (auto& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

TEST(DiscVerifier, AManifestThatCannotBeReadOrAMissingDiscIsNotWhole) {
  TempDir dir;
  const Path disc = makeDisc(dir / "20120315 to 20120316", kFiles);
  fs::remove(disc / "SHA256SUMS");
  // A folder in the manifest's place cannot be read as a file, which gives BadManifest; a disc
  // path that does not exist gives Unlistable, with the path in the text.
  fs::create_directory(disc / "SHA256SUMS");
  auto verdict = verifyOne(disc);
  ASSERT_EQ(verdict.findings.size(), 1u);
  EXPECT_EQ(verdict.findings[0].kind, VerifyFinding::Kind::BadManifest);

  verdict = verifyOne(dir / "gone");
  ASSERT_EQ(verdict.findings.size(), 1u);
  EXPECT_EQ(verdict.findings[0].kind, VerifyFinding::Kind::Unlistable);
  EXPECT_NE(findingText(verdict.findings[0]).find("gone"), std::string::npos);
}

TEST(DiscVerifier, CancelledCheckIsNotWhole) {
  TempDir dir;
  const Path disc = makeDisc(dir / "20120315 to 20120316", kFiles);
  VerifyHooks hooks;
  hooks.cancelled = [] { return true; };
  hooks.threads = 1;
  // The cancel hook is true from the start: of the two discs, only one verdict comes back, and it
  // is marked incomplete.
  const auto verdicts = verifyDiscs({disc, disc}, hooks);
  ASSERT_EQ(verdicts.size(), 1u) << "no disc after the cancel";
  EXPECT_FALSE(verdicts[0].complete);
  EXPECT_FALSE(verdicts[0].whole());
}

TEST(DiscVerifier, FindsTheDiscsAPathNames) {
  TempDir dir;
  const Path target = dir / "discs";
  makeDisc(target / "20120101 to 20120131", {{"L/20120101/a.au", 1}});
  fs::create_directories(target / "20120201 to 20120229" / "L");  // unfinished: no manifest
  fs::create_directories(target / "Photos");
  fs::create_directories(target / ".trash" / "20120301 to 20120331");
  // Both folders named as date ranges are found, in date order, even the one with no manifest;
  // "Photos" is not returned, and neither is the date-range folder under ".trash".
  const auto discs = discFoldersIn(target);
  EXPECT_EQ(discs, (std::vector<Path>{target / "20120101 to 20120131", target / "20120201 to 20120229"}));
  // A disc folder, or a mounted disc (its manifest at the root), is one disc.
  EXPECT_EQ(discFoldersIn(target / "20120101 to 20120131"),
            std::vector<Path>{target / "20120101 to 20120131"});
  fs::rename(target / "20120101 to 20120131", dir / "mnt");
  EXPECT_EQ(discFoldersIn(dir / "mnt"), std::vector<Path>{dir / "mnt"});
  // Neither: the path itself, so its check says why.
  EXPECT_EQ(discFoldersIn(target / "Photos"), std::vector<Path>{target / "Photos"});
}

}  // namespace
}  // namespace halvecor::test
