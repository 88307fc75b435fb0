#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "CliHarness.h"
#include "cli/ExitStatus.h"
#include "cli/VerifyCommand.h"
#include "support/HookedDiscFiles.h"

namespace halvecor::test {
namespace {

namespace fs = std::filesystem;

int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(CliVerify, MadeDiscsCheckWholeAndADamagedOneIsNamed) {
  CliHarness h;
  h.smallArchive();
  ASSERT_EQ(h.run({"make", "--discs", "3"}).status, tools::kExitComplete);

  auto result = h.run({"verify", pathText(h.discs)});
  EXPECT_EQ(result.status, tools::kExitComplete) << result.out;
  EXPECT_EQ(count(result.out, ": OK (1 file)"), 3) << result.out;

  const Path march = h.discs / "20120301 to 20120301";
  std::ofstream(march / "Line01" / "20120301" / "0001.au", std::ios::app) << "x";
  // The disc itself, and the same disc among the target's.
  for (const Path& path : {march, h.discs}) {
    result = h.run({"verify", pathText(path)});
    EXPECT_EQ(result.status, tools::kExitNotWhole);
    EXPECT_NE(result.out.find(pathText(march) + ": NOT WHOLE\n  changed: Line01/20120301/0001.au\n"),
              std::string::npos)
        << result.out;
  }
}

// In a folder of discs, what is not a disc is named as passed over: a link, even one named as a disc
// (never followed), and a folder with no manifest, no label and no disc's name. The discs are checked.
TEST(CliVerify, WhatAFolderOfDiscsHoldsBesideItsDiscsIsNamed) {
  CliHarness h;
  h.smallArchive();
  ASSERT_EQ(h.run({"make", "--discs", "1"}).status, tools::kExitComplete);
  const Path elsewhere = h.dir / "elsewhere" / "20120301 to 20120301";
  ArchiveBuilder(elsewhere).any("Line01/20120301/0001.au", 10);
  ArchiveBuilder(h.discs).any("Photos/beach.jpg", 10).any(".hidden/x.au", 10).any("notes.txt", 5);
  const Path link = h.discs / "20120301 to 20120301";
  std::error_code linkError;  // a system without links leaves the link's case out
  fs::create_directory_symlink(elsewhere, link, linkError);

  const auto result = h.run({"verify", pathText(h.discs)});
  EXPECT_EQ(result.status, tools::kExitComplete) << result.out;
  EXPECT_EQ(count(result.out, ": OK (1 file)"), 1) << result.out;
  EXPECT_NE(result.out.find("passed over " + pathText(h.discs / "Photos") +
                            ": no disc (no SHA256SUMS, no autorun.inf, no disc's name)\n"),
            std::string::npos)
      << result.out;
  if (!linkError)
    EXPECT_NE(result.out.find("passed over " + pathText(link) + ": a link, never followed\n"),
              std::string::npos)
        << result.out;
  EXPECT_EQ(count(result.out, "passed over"), linkError ? 1 : 2) << result.out;
}

TEST(CliVerify, DiscsMadeWithoutChecksumsHaveNoManifest) {
  CliHarness h;
  h.smallArchive();
  ASSERT_EQ(h.run({"make", "--checksums", "off"}).status, tools::kExitComplete);
  const Path disc = h.discs / "20120220 to 20120220";
  EXPECT_FALSE(fs::exists(disc / "SHA256SUMS"));
  EXPECT_FALSE(h.store.integer("Make Checksum Files").value_or(1) == 0) << "an option of one run only";

  const auto result = h.run({"verify", pathText(disc)});
  EXPECT_EQ(result.status, tools::kExitNotWhole);
  EXPECT_NE(
      result.out.find(": NOT WHOLE\n  no manifest: the disc has no SHA256SUMS to check its files against\n"),
      std::string::npos)
      << result.out;
}

TEST(CliVerify, APathThatDoesNotExistIsAUsageErrorAndNothingIsChecked) {
  CliHarness h;
  h.smallArchive();
  ASSERT_EQ(h.run({"make"}).status, tools::kExitComplete);
  const auto result = h.run({"verify", pathText(h.discs), pathText(h.dir / "no such disc")});
  EXPECT_EQ(result.status, tools::kExitUsage);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("\"" + pathText(h.dir / "no such disc") + "\" does not exist"), std::string::npos)
      << result.err;
}

// The progress line's output, which tells when it has been flushed: once per progress report.
class FlushCounter : public std::stringbuf {
 public:
  int flushes() {
    const std::lock_guard lock(mutex_);
    return flushes_;
  }
  // Waits until count flushes have been seen; a minute at most, so a check that never reports fails
  // the test instead of hanging it.
  void waitFor(int count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::minutes(1), [&] { return flushes_ >= count; });
  }

 protected:
  int sync() override {
    {
      const std::lock_guard lock(mutex_);
      ++flushes_;
    }
    changed_.notify_all();
    return std::stringbuf::sync();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int flushes_ = 0;
};

// Ctrl-C while a recording is read: the read waits, after its first block, until the check has
// reported twice since (so it has polled the interrupt since), then goes on. The check ends as a
// cancelled one, never as a finished check of a file it did not read to its end.
TEST(CliVerify, CtrlCWhileAFileIsReadEndsTheCheckAsCancelled) {
  CliHarness h;
  ArchiveBuilder(h.archive).file("Line01", "20120220", "0001.au", 3 * kMegabyte + 5);
  ASSERT_EQ(h.run({"make"}).status, tools::kExitComplete);
  const Path disc = h.discs / "20120220 to 20120220";

  FlushCounter counter;
  std::ostream out(&counter);
  std::ostringstream err;
  HookedDiscFiles files;
  files.beforeRead = [&](const Path& file, int read) {
    if (file.filename() == "0001.au" && read == 2) {
      const int seen = counter.flushes();
      tools::requestInterrupt();
      counter.waitFor(seen + 2);
    }
    return true;
  };
  const tools::CliEnvironment env{h.store,   out,  err, LocaleFormat::fallback(),
                                  h.figures, true, {},  std::nullopt};
  tools::clearInterrupt();
  const int status = tools::verifyCommand({disc}, env, files);
  tools::clearInterrupt();
  EXPECT_EQ(status, tools::kExitCancelled);
  EXPECT_NE(counter.str().find("Cancelled\n"), std::string::npos) << counter.str();
  EXPECT_EQ(counter.str().find("NOT WHOLE"), std::string::npos) << counter.str();
}

}  // namespace
}  // namespace halvecor::test
