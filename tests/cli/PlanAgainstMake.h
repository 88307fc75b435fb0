#pragma once

// The plan against the run that follows it, on a drive with little room: a table of jobs, each run
// as `plan` and then as `make` with the same options on the same drive. The drive is a real small
// file system where the tests can mount one, and a drive counted from the files under a folder
// elsewhere.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliHarness.h"
#include "cli/ExitStatus.h"
#include "discs/DiscMark.h"
#include "fileio/SparseCopy.h"
#include "util/FileSpace.h"

namespace halvecor::test::planagainstmake {

inline const std::string kToday = "--today=2012-04-20";
inline constexpr ByteCount kDisc = 536870912;  // --capacity 0.5, the harness's stored capacity
inline constexpr ByteCount kUnit = 4096;

struct Case {
  std::string name;
  ByteCount driveSize = 0;
  // Builds the archive and what lies on the drive before the plan; returns a reason to skip, if any.
  std::function<std::optional<std::string>(CliHarness&, const Path& drive)> prepare;
  std::vector<std::string> options;  // for plan and make alike
  std::size_t discs = 0;             // what the case is built to show, so a fixture that drifts is seen
  int mayStopForSpace = 0;           // discs the plan cannot promise
  ByteCount unit = kUnit;            // the drive's allocation unit
};

inline Path targetOn(const Path& drive) {
  return drive / "discs";
}

// One recording a month (20 February, 1 March, 1 April 2012): with the month break, a disc each,
// each taking one unit.
inline void monthlyArchive(CliHarness& h) {
  h.smallArchive();
}

// 20 February also holds many one-byte call records and a recording: 100 bytes of records that take
// 100 units (409,600 bytes) of the target.
inline void smallFilesOnTheFirstDay(CliHarness& h) {
  ArchiveBuilder archive(h.archive);
  for (int i = 0; i < 100; ++i) archive.file("Line01", "20120220", "call" + std::to_string(i) + ".xml", 1);
  archive.file("Line01", "20120220", "calls.au", 200000);
}

// 20, 21 and 22 February hold 200 one-byte call records each: 600 bytes on one disc, which take
// 600 allocation units of the target.
inline void manySmallFiles(CliHarness& h) {
  ArchiveBuilder archive(h.archive);
  for (const char* day : {"20120220", "20120221", "20120222"})
    for (int i = 0; i < 200; ++i) archive.file("Line01", day, "call" + std::to_string(i) + ".xml", 1);
}

inline std::vector<std::string> withCommon(const std::string& command, const Path& drive,
                                           const std::vector<std::string>& options) {
  std::vector<std::string> args = {command, kToday, "--target", pathText(targetOn(drive))};
  args.insert(args.end(), options.begin(), options.end());
  return args;
}

// The monthly archive with one recording of 64 MiB that holds 64 KiB of data, the rest a hole.
inline std::optional<std::string> sparseArchive(CliHarness& h, const Path&) {
  monthlyArchive(h);
  const Path sparse = h.archive / "Line01" / "20120220" / "long.au";
  {
    std::ofstream out(sparse, std::ios::binary);
    out << std::string(64 * 1024, 'x');
  }
  std::filesystem::resize_file(sparse, static_cast<std::uintmax_t>(64 * kMegabyte));
  const auto space = fileSpace(sparse);
  if (!space || space->allocated >= space->size) return "the temporary folder keeps no sparse files";
  return std::nullopt;
}

inline std::vector<Case> cases() {
  const auto plain = [](CliHarness& h, const Path&) -> std::optional<std::string> {
    monthlyArchive(h);
    return std::nullopt;
  };
  const auto smallFiles = [](CliHarness& h, const Path&) -> std::optional<std::string> {
    monthlyArchive(h);
    smallFilesOnTheFirstDay(h);
    return std::nullopt;
  };
  return {
      {"AmpleSpace", 64 * kDisc, plain, {"--discs", "5"}, 3, 0},
      // Three discs' room and 256 KiB: the small files of the first disc take more than that, so the
      // count drops to two before the second disc, where their bytes alone would leave it at three.
      {"SmallFilesTakeWholeUnits", 3 * kDisc + 256 * 1024, smallFiles, {"--discs", "4", "--adjust"}, 2, 0},
      {"ExactlyOneDiscOfSpace", kDisc, plain, {"--discs", "1"}, 1, 0},
      {"OneUnitLessThanADisc", kDisc - kUnit, plain, {"--discs", "1", "--adjust"}, 0, 0},
      // After the first disc exactly three discs' room is left: the count stays at three only if the
      // new folders take no room, which the plan cannot know, so it does not promise the third disc.
      {"ExactlyTheRoomTheCountNeeds",
       3 * kDisc + kUnit,
       plain,
       {"--discs", "4", "--adjust", "--checksums", "off"},
       3,
       1},
      // The same with each disc's manifest, one unit more.
      {"ExactlyTheRoomTheCountNeedsWithManifests",
       3 * kDisc + 2 * kUnit,
       plain,
       {"--discs", "4", "--adjust"},
       3,
       1},
      {"AdjustOn", 2 * kDisc + kMegabyte, plain, {"--discs", "5", "--adjust"}, 2, 0},
      // Deleting the old discs frees the old recording, a link and a second name of a file kept
      // elsewhere on the drive, but not that file: one disc fits, not two.
      {"DeleteFirstWithLinksUnderTheTarget",
       2 * kDisc + kMegabyte,
       [](CliHarness& h, const Path& drive) -> std::optional<std::string> {
         monthlyArchive(h);
         const Path kept = drive / "keep" / "calls.dat";
         std::filesystem::create_directories(kept.parent_path());
         ArchiveBuilder::writePatternFile(kept, 2 * kMegabyte);
         const Path old = targetOn(drive) / "20120101 to 20120131" / "Line01" / "20120101";
         std::filesystem::create_directories(old);
         ArchiveBuilder::writePatternFile(old / "0001.au", 1000);
         std::filesystem::create_hard_link(kept, old / "0002.au");
         std::error_code ec;  // a system without links has none to follow
         std::filesystem::create_symlink(Path("..") / ".." / ".." / ".." / "keep" / "calls.dat",
                                         old / "0003.au", ec);
         return std::nullopt;
       },
       {"--discs", "3", "--delete-first", "--adjust"},
       1,
       0},
      // The first disc made again over its old folder replaces its files, which frees their room.
      {"ARemadeRange",
       3 * kDisc + kMegabyte,
       [](CliHarness& h, const Path& drive) -> std::optional<std::string> {
         monthlyArchive(h);
         smallFilesOnTheFirstDay(h);
         const auto first = h.run(withCommon("make", drive, {"--discs", "1"}));
         if (first.status != tools::kExitComplete) return "the first run failed: " + first.out + first.err;
         return std::nullopt;
       },
       {"--first-day=2012-02-20", "--discs", "4", "--adjust"},
       3,
       0},
      // A recording of 64 MiB with 64 KiB of data: copied sparse, three discs fit; copied whole, two.
      // The records take 600 MiB on a drive of 1 MiB clusters: more than the room, which holds the
      // one disc asked for by the count. Neither the plan nor make gets past the check.
      {"ManySmallFiles",
       kDisc + 8 * kMegabyte,
       [](CliHarness& h, const Path&) -> std::optional<std::string> {
         manySmallFiles(h);
         return std::nullopt;
       },
       {"--discs", "1", "--adjust"},
       0,
       0,
       kMegabyte},
      // A run stopped for space left its first disc unfinished, 2 MiB of it, and the free space alone
      // holds no disc now. The run that makes the disc again removes that folder first: every check
      // counts it as free, and the disc is made.
      {"RerunAfterAStop",
       kDisc + kMegabyte,
       [](CliHarness& h, const Path& drive) -> std::optional<std::string> {
         monthlyArchive(h);
         const Path left = targetOn(drive) / "20120220 to 20120229";
         std::filesystem::create_directories(left / "Line01" / "20120220");
         markBeingMade(left);
         ArchiveBuilder::writePatternFile(left / "Line01" / "20120220" / "0001.au", 2 * kMegabyte);
         return std::nullopt;
       },
       {"--discs", "1"},
       1,
       0},
      {"SparseSources",
       3 * kDisc + kMegabyte,
       sparseArchive,
       // The copy keeps the holes: the file takes its data.
       {"--discs", "4", "--adjust", "--checksums", "off"},
       copyKeepsHoles() ? 3u : 2u,
       0},
      {"SparseSourcesHashed",
       3 * kDisc + kMegabyte,
       sparseArchive,
       // A large file is hashed from its source beside a copy that keeps its holes, manifests or not.
       {"--discs", "4", "--adjust"},
       copyKeepsHoles() ? 3u : 2u,
       0},
  };
}

inline void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

inline std::string caseName(const testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

inline int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Runs the case's plan and then its make on the drive; the harness's figures must describe it.
inline void planThenMake(CliHarness& h, const Path& drive, const Case& c) {
  h.discs = targetOn(drive);
  if (const auto skip = c.prepare(h, drive)) GTEST_SKIP() << *skip;

  const auto plan = h.run(withCommon("plan", drive, c.options));
  ASSERT_TRUE(plan.status == tools::kExitComplete || plan.status == tools::kExitNoSpace)
      << plan.out << plan.err;
  const auto before = h.discsMade();
  const auto make = h.run(withCommon("make", drive, c.options));

  const auto planned = discsPlanned(plan.out);
  auto made = h.discsMade();
  // A re-made disc is on the drive before and after; what counts is the discs this run made.
  std::erase_if(made, [&](const DiscOnDisk& d) {
    return std::ranges::find(before, d) != before.end() && std::ranges::find(planned, d) == planned.end();
  });
  EXPECT_EQ(planned, made) << plan.out << "\n--- make:\n" << make.out << make.err;
  EXPECT_EQ(plan.status, make.status) << plan.out << "\n--- make:\n" << make.out << make.err;
  EXPECT_EQ(count(plan.out, "Out of space. Operation Stopped."),
            count(make.out, "Out of space. Operation Stopped."))
      << plan.out << "\n--- make:\n"
      << make.out;
  EXPECT_EQ(planned.size(), c.discs) << plan.out;
  EXPECT_EQ(count(plan.out, "may stop for space"), c.mayStopForSpace) << plan.out;
  // make never writes more than the drive holds.
  EXPECT_GE(h.figures(targetOn(drive)).TargetDiskFree, 0) << make.out << make.err;
}

// A drive counted from the files under a folder: its free bytes are its size less every file's
// allocated bytes rounded up to the unit, each file counted once whatever its names. Folders take no
// room, as on a memory file system.
inline std::function<DiskFigures(const Path&)> countedDrive(Path drive, ByteCount size, ByteCount unit) {
  return [drive = std::move(drive), size, unit](const Path&) {
    ByteCount used = 0;
    std::map<std::pair<std::uint64_t, std::uint64_t>, ByteCount> files;
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(drive, ec), end; !ec && it != end;
         it.increment(ec)) {
      const auto space = fileSpace(it->path());
      if (space && space->isFile)
        files[{space->volume, space->id}] = (space->allocated + unit - 1) / unit * unit;
    }
    for (const auto& [id, bytes] : files) used += bytes;
    return DiskFigures{size, size - used, unit};
  };
}

}  // namespace halvecor::test::planagainstmake
