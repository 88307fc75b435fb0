#include "discs/DiscVerifier.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "DiscVerifierFixture.h"
#include "discs/DiscMark.h"

namespace halvecor::test {
namespace {

namespace fs = std::filesystem;

TEST(DiscVerifier, AWholeDiscIsWholeAndEveryFileIsReadOnce) {
  TempDir dir;
  const Path disc = makeDisc(dir / kDiscName, kFiles);
  for (const unsigned threads : {1u, 3u}) {
    const auto verdict = verifyOne(disc, threads);
    EXPECT_TRUE(verdict.whole()) << ::testing::PrintToString(texts(verdict));
    EXPECT_EQ(verdict.filesChecked, 3);
    EXPECT_EQ(verdict.bytesChecked, 3 * (ByteCount{1} << 20) + 5 + 4096);
  }
}

TEST_P(DiscVerifierFaults, AreFoundAndNamedAndNothingIsWritten) {
  TempDir dir;
  const Path disc = makeDisc(dir / kDiscName, kFiles);
  GetParam().make(disc);
  HookedDiscFiles files;
  if (GetParam().files) GetParam().files(files);
  const auto before = snapshot(dir.path());
  const auto verdict = verifyOne(disc, 1, files);
  EXPECT_FALSE(verdict.whole());
  EXPECT_EQ(texts(verdict), GetParam().findings);
  EXPECT_EQ(snapshot(dir.path()), before);
}

void writeFile(const Path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

const std::string kLabel = "label=03/15/2012 to 03/16/2012\r\n";

INSTANTIATE_TEST_SUITE_P(
    Faults, DiscVerifierFaults,
    ::testing::Values(
        Fault{"flipped byte",
              [](const Path& disc) {
                std::fstream f(disc / kA, std::ios::in | std::ios::out | std::ios::binary);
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
        // The run's lock belongs at the target's root, never in a disc.
        Fault{"the run's lock at the disc's root",
              [](const Path& disc) { writeFile(disc / ".halvecor-run.lock", ""); },
              {"not listed: .halvecor-run.lock"}},
        Fault{"no manifest",
              [](const Path& disc) { fs::remove(disc / "SHA256SUMS"); },
              {"no manifest: the disc has no SHA256SUMS to check its files against"}},
        // sha256sum -c fails on a manifest without a line; so does the check.
        Fault{"every file deleted and a manifest that lists none",
              [](const Path& disc) {
                fs::remove_all(disc / "Line01");
                fs::remove_all(disc / "Line02");
                writeFile(disc / "SHA256SUMS", "");
              },
              {"SHA256SUMS lists no file"}},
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
              {"cannot read SHA256SUMS: larger than 64 MB: not a manifest"}},
        // autorun.inf holds the label writer's section and label line alone.
        Fault{"autorun.inf that opens a program",
              [](const Path& disc) {
                writeFile(disc / "autorun.inf", "[autorun]\r\n" + kLabel + "open=evil.exe\r\n");
              },
              {"autorun.inf: not the label file Halvecor writes"}},
        Fault{"autorun.inf with an icon",
              [](const Path& disc) {
                writeFile(disc / "autorun.inf", "[autorun]\r\nicon=evil.exe,0\r\n" + kLabel);
              },
              {"autorun.inf: not the label file Halvecor writes"}},
        Fault{"autorun.inf with shellexecute and no label",
              [](const Path& disc) {
                writeFile(disc / "autorun.inf", "[autorun]\r\nshellexecute=cmd.exe\r\n");
              },
              {"autorun.inf: not the label file Halvecor writes"}},
        Fault{"autorun.inf labelling another range",
              [](const Path& disc) {
                writeFile(disc / "autorun.inf", "[autorun]\r\nlabel=01/01/2012 to 01/31/2012\r\n");
              },
              {"autorun.inf: label=01/01/2012 to 01/31/2012, where the disc's name gives label=03/15/2012 to "
               "03/16/2012"}},
        // A damaged extent: the file that cannot be read is named, and the next file read on the same
        // thread starts a digest of its own.
        Fault{"a read error",
              [](const Path&) {},
              {"cannot read: Line01/20120315/a.au: " + std::string(HookedDiscFiles::kReadError)},
              [](HookedDiscFiles& files) {
                files.beforeRead = [](const Path& file, int read) {
                  return !(file.filename() == "a.au" && read == 2);
                };
              }}),
    caseName);

TEST(DiscVerifier, AManifestThatCannotBeReadOrAMissingDiscIsNotWhole) {
  TempDir dir;
  const Path disc = makeDisc(dir / kDiscName, kFiles);
  fs::remove(disc / "SHA256SUMS");
  fs::create_directory(disc / "SHA256SUMS");
  auto verdict = verifyOne(disc);
  ASSERT_EQ(verdict.findings.size(), 1u);
  EXPECT_EQ(verdict.findings[0].kind, VerifyFinding::Kind::BadManifest);

  verdict = verifyOne(dir / "gone");
  ASSERT_EQ(verdict.findings.size(), 1u);
  EXPECT_EQ(verdict.findings[0].kind, VerifyFinding::Kind::Unlistable);
  EXPECT_NE(findingText(verdict.findings[0]).find("gone"), std::string::npos);
}

TEST(DiscVerifier, AutorunMayBeAbsentAndOnAMountedDiscItsFormIsChecked) {
  TempDir dir;
  const Path disc = makeDisc(dir / kDiscName, kFiles);
  fs::remove(disc / "autorun.inf");
  EXPECT_TRUE(verifyOne(disc).whole()) << "labels can be turned off";

  // A burned disc mounted as a drive has no disc folder name to take the range from.
  const Path mounted = makeDisc(dir / "DISC", kFiles);
  writeFile(mounted / "autorun.inf", "[autorun]\r\nlabel=02/01/2012 to 02/29/2012\r\n");
  auto verdict = verifyOne(mounted);
  EXPECT_TRUE(verdict.whole()) << ::testing::PrintToString(texts(verdict));
  writeFile(mounted / "autorun.inf", "[autorun]\r\nlabel=02/01/2012 to 02/29/2012\r\nopen=x.exe\r\n");
  verdict = verifyOne(mounted);
  EXPECT_EQ(texts(verdict), std::vector<std::string>{"autorun.inf: not the label file Halvecor writes"});
}

TEST(DiscVerifier, CancelledBeforeAnyFileIsReadIsNotWhole) {
  TempDir dir;
  const Path disc = makeDisc(dir / kDiscName, kFiles);
  VerifyHooks hooks;
  hooks.cancelled = [] { return true; };
  hooks.threads = 1;
  const auto verdicts = verifyDiscs({disc, disc}, hooks);
  ASSERT_EQ(verdicts.size(), 1u) << "no disc after the cancel";
  EXPECT_FALSE(verdicts[0].complete);
  EXPECT_FALSE(verdicts[0].whole());
}

// A cancel while a file is being read: the read of a.au waits, after its first block, until the check
// has taken the cancel (a progress report after the cancel was answered), so the rest of the file is
// read only after that. What the cancel cut short is not a finished check and finds nothing.
TEST(DiscVerifier, CancelledWhileAFileIsReadIsNotAFinishedCheck) {
  TempDir dir;
  const Path disc = makeDisc(dir / kDiscName, kFiles);
  std::mutex mutex;
  std::condition_variable taken;
  bool wanted = false, answered = false, reported = false;
  HookedDiscFiles files;
  files.beforeRead = [&](const Path& file, int read) {
    if (file.filename() != "a.au" || read != 2) return true;
    std::unique_lock lock(mutex);
    wanted = true;
    taken.wait(lock, [&] { return reported; });
    return true;
  };
  VerifyHooks hooks;
  hooks.threads = 2;
  hooks.cancelled = [&] {
    const std::lock_guard lock(mutex);
    answered = answered || wanted;
    return answered;
  };
  VerifyProgress atCancel;
  hooks.progress = [&](const VerifyProgress& p) {
    const std::lock_guard lock(mutex);
    if (!answered || reported) return;
    atCancel = p;
    reported = true;
    taken.notify_all();
  };
  const auto verdicts = verifyDiscs({disc, disc}, hooks, files);
  ASSERT_EQ(verdicts.size(), 1u) << "no disc after the cancel";
  EXPECT_FALSE(verdicts[0].complete);
  EXPECT_FALSE(verdicts[0].whole());
  EXPECT_TRUE(verdicts[0].findings.empty()) << ::testing::PrintToString(texts(verdicts[0]));
  EXPECT_LT(verdicts[0].filesChecked, 3);

  // The progress then named a.au, read up to its second block, with the disc's and every disc's bytes.
  EXPECT_EQ(atCancel.file, "Line01/20120315/a.au");
  EXPECT_EQ(atCancel.fileBytes, 3 * (ByteCount{1} << 20) + 5);
  EXPECT_EQ(atCancel.fileBytesDone, ByteCount{1} << 20);
  EXPECT_EQ(atCancel.bytesTotal, 3 * (ByteCount{1} << 20) + 5 + 4096);
  EXPECT_EQ(atCancel.allBytesTotal, 2 * atCancel.bytesTotal);
  EXPECT_EQ(atCancel.disc, 1u);
  EXPECT_EQ(atCancel.discs, 2u);
}

TEST(DiscVerifier, FindsTheDiscsAPathNames) {
  TempDir dir;
  const Path target = dir / "discs";
  makeDisc(target / "20120101 to 20120131", {{"L/20120101/a.au", 1}});
  fs::create_directories(target / "20120201 to 20120229" / "L");  // unfinished: no manifest
  fs::create_directories(target / "Photos");
  fs::create_directories(target / ".trash" / "20120301 to 20120331");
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
