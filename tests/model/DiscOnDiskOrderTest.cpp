// The order in which a run puts its discs on the disk, read off the file-system calls it makes: at
// every call, what a power cut right then would leave. A disc's name is never on the disk without its
// mark in it; its mark is on the disk before anything else of the disc changes; no file of the run's
// own stands in a disc whose mark is not on the disk (a finished disc lists every file it holds); every
// file and folder of the disc is on the disk before the mark goes; the mark's removal is on the disk
// before a first day past the disc is saved; a label is on the disk before it takes its name. A name
// made or changed may reach the disk at any moment (a flush of one file may carry every change made
// before it, as a journal does), and is surely there only once its folder is flushed. Run with a
// flush of the whole file system where the system has one, and file by file.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>

#include "discs/DiscMark.h"
#include "discs/Manifest.h"
#include "support/ModelHarness.h"

namespace halvecor::test {
namespace {

namespace fs = std::filesystem;

// What is surely on the disk after each call: the names changed in each folder and the files whose
// bytes are not yet flushed are what a power cut could lose.
class DiskPicture {
 public:
  void apply(const FileCall& call) {
    switch (call.kind) {
      case FileCall::MakeFolder:
        if (call.flushed) nameChanged(call.path);
        folders_.insert(call.path);
        break;
      case FileCall::WriteNewFile:
        nameChanged(call.path);
        (call.flushed ? flushedBytes_ : unflushedBytes_).insert(call.path);
        break;
      case FileCall::CreateFile:
        nameChanged(call.path);
        unflushedBytes_.insert(call.path);
        break;
      case FileCall::FlushFile:
        flushedBytes_.insert(call.path);
        unflushedBytes_.erase(call.path);
        break;
      case FileCall::Rename:
        nameChanged(call.path);
        nameChanged(call.to);
        unflushedBytes_.erase(call.to);
        if (!folders_.contains(call.path) && !flushedBytes_.contains(call.path))
          unflushedBytes_.insert(call.to);
        unflushedBytes_.erase(call.path);
        moveUnder(call.path, call.to);
        break;
      case FileCall::RemoveFile:
        nameChanged(call.path);
        break;
      case FileCall::FlushFolder:
        changedNames_.erase(call.path);
        break;
      case FileCall::SyncFileSystem:
        changedNames_.clear();
        unflushedBytes_.clear();
        break;
      case FileCall::Other:
        break;
    }
  }
  // Whether path's name (its presence or absence) in its folder, and its bytes, would survive a power
  // cut now; with withFolders, the names of the folders on its way too.
  bool onDisk(const Path& path, bool withFolders = true) const {
    if (unflushedBytes_.contains(path)) return false;
    for (Path at = path; at.has_relative_path(); at = at.parent_path()) {
      const auto folder = changedNames_.find(at.parent_path());
      if (folder != changedNames_.end() && folder->second.contains(at.filename())) return false;
      if (!withFolders) break;
    }
    return true;
  }
  bool bytesFlushed(const Path& path) const { return flushedBytes_.contains(path); }

 private:
  void nameChanged(const Path& path) { changedNames_[path.parent_path()].insert(path.filename()); }

  // A folder renamed takes what is known of everything in it along.
  void moveUnder(const Path& from, const Path& to) {
    const auto moved = [&](const Path& path) -> std::optional<Path> {
      const auto relative = path.lexically_relative(from);
      if (relative.empty() || relative == "." || *relative.begin() == "..") return std::nullopt;
      return to / relative;
    };
    std::map<Path, std::set<Path>> names;
    for (auto& [folder, changed] : changedNames_) {
      const Path at = folder == from ? to : moved(folder).value_or(folder);
      names[at].insert(changed.begin(), changed.end());
    }
    changedNames_ = std::move(names);
    for (auto* files : {&flushedBytes_, &unflushedBytes_, &folders_}) {
      std::set<Path> renamed;
      for (const Path& file : *files) renamed.insert(moved(file).value_or(file));
      *files = std::move(renamed);
    }
    if (folders_.erase(from)) folders_.insert(to);
  }

  std::map<Path, std::set<Path>> changedNames_;
  std::set<Path> unflushedBytes_, flushedBytes_;
  std::set<Path> folders_;  // made through the calls
};

// One disc folder as the calls shaped it.
struct DiscSeen {
  bool marked = false, markRemoved = false;
  std::set<Path> made;  // its folders and files, the disc folder itself included
};

// Replays calls and says what a power cut at some call would break; empty when nothing. The test's
// notes "saved <yyyymmdd>" are the saves of a first day. Dot-names in the target are the run's own,
// never discs. finished: the discs finished on the disk before the calls.
std::vector<std::string> orderFaults(const std::vector<FileCall>& calls, const Path& target,
                                     const std::vector<std::string>& finished = {}) {
  std::vector<std::string> faults;
  DiskPicture disk;
  std::map<std::string, DiscSeen> discs;
  for (const auto& name : finished) discs[name] = {true, true, {}};
  const auto discName = [&](const Path& path) -> std::optional<std::string> {
    const auto relative = path.lexically_relative(target);
    if (relative.empty() || *relative.begin() == ".." || pathText(*relative.begin()).starts_with("."))
      return std::nullopt;
    return pathText(*relative.begin());
  };
  const auto markOf = [&](const std::string& disc) { return target / disc / Path(kBeingMadeName); };
  const auto shown = [&](const Path& path) { return pathText(path.lexically_relative(target)); };
  const auto fault = [&](std::size_t index, const std::string& what) {
    faults.push_back("call " + std::to_string(index) + ": " + what);
  };
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const FileCall& call = calls[i];
    const Path& placed = call.kind == FileCall::Rename ? call.to : call.path;
    const auto name = discName(placed);
    // A disc folder that takes its name in the target: a folder of the run's own renamed, which must
    // hold the mark on the disk before its name may reach the disk; or one made there at once.
    const bool discNamed =
        name && placed.parent_path() == target &&
        (call.kind == FileCall::Rename || (call.kind == FileCall::MakeFolder && call.flushed));
    if (discNamed && call.kind == FileCall::Rename) {
      const Path mark = call.path / Path(kBeingMadeName);
      if (!disk.bytesFlushed(mark) || !disk.onDisk(mark, false))
        fault(i, *name + " took its name before its mark was on the disk in it");
    }
    disk.apply(call);
    if (call.kind == FileCall::Other && call.what.starts_with("saved ")) {
      const std::string firstDay = call.what.substr(6);
      for (const auto& [disc, seen] : discs)
        if (disc.substr(0, 8) < firstDay && (!seen.markRemoved || !disk.onDisk(markOf(disc))))
          fault(i, "first day " + firstDay + " saved before the disc " + disc + " was finished on the disk");
      continue;
    }
    if (!name) continue;
    DiscSeen* disc = &discs[*name];
    if (discNamed) {
      if (call.kind == FileCall::MakeFolder)
        fault(i, *name + " was made under its name, without its mark");
      else
        disc->marked = true;
      disc->made.insert(placed);
      continue;
    }
    const bool isMark = placed == markOf(*name);
    const bool created = call.kind == FileCall::CreateFile || call.kind == FileCall::WriteNewFile;
    const bool isFile =
        created || call.kind == FileCall::Rename || (call.kind == FileCall::RemoveFile && !isMark);
    if (call.kind == FileCall::MakeFolder && call.flushed) disc->made.insert(placed);
    if (call.kind == FileCall::Rename && isMark) {
      disc->marked = true;
      disc->markRemoved = false;
    }
    if (call.kind == FileCall::Rename) disc->made.erase(call.path);
    if ((call.kind == FileCall::Rename || call.kind == FileCall::CreateFile) && !isMark)
      disc->made.insert(placed);
    // A finished disc is changed only by whole files: nothing is written in it where it stands.
    if (created && disc->markRemoved) fault(i, shown(placed) + " was written in a finished disc");
    // A finished disc is changed only by whole files: a label on the disk before it takes its name.
    if (call.kind == FileCall::Rename && disc->markRemoved && !disk.bytesFlushed(call.path))
      fault(i, shown(placed) + " took its name before its bytes were on the disk");
    // Nor does anything of the disc, a file of the run's own under a name it takes for a moment
    // included, stand in it before its mark is on the disk.
    if (isFile && !isMark && !disc->markRemoved && (!disc->marked || !disk.onDisk(markOf(*name))))
      fault(i, shown(placed) + " changed before the mark of " + *name + " was on the disk");
    if (call.kind == FileCall::RemoveFile && isMark) {
      for (const Path& part : disc->made)
        if (!disk.onDisk(part))
          fault(i, "mark of " + *name + " removed before " + shown(part) + " was on the disk");
      disc->markRemoved = true;
    }
  }
  return faults;
}

std::size_t countOf(const std::vector<FileCall>& calls, FileCall::Kind kind, std::string_view name) {
  std::size_t n = 0;
  for (const auto& call : calls)
    if (call.kind == kind && pathText(call.path.filename()) == name) ++n;
  return n;
}

// Two discs (March and April) of two lines, a large file among small ones, checksums and labels on.
struct DiscOnDiskOrder : ::testing::TestWithParam<bool> {
  ModelHarness h;
  MainModel& m = h.model;

  void SetUp() override {
    h.files.holdsFileSystem = GetParam();
    for (unsigned d = 1; d <= 3; ++d)
      for (const char* line : {"Line01", "Line02"}) {
        h.archive.file(line, dayName(2012, 3, d), "a.au", 1000 + d)
            .file(line, dayName(2012, 3, d), "a.xml", 10);
        h.archive.file(line, dayName(2012, 4, d), "b.au", 2000 + d);
      }
    h.archive.file("Line01", dayName(2012, 3, 2), "long.au", 3 * kMegabyte);
    m.params.MonthCalendar = makeDay(2012, 3, 1);
    m.params.ImagesToMake = 2;
    m.params.GbPerImage = 4.3;
    m.params.BreakAtEndOfMonth = true;
    m.params.MakeInfFiles = true;
    m.params.MakeChecksumFiles = true;
    h.store.onCommit = [this] {
      if (const auto day = h.store.string("First Day"))
        h.files.note("saved " + day->substr(6, 4) + day->substr(0, 2) + day->substr(3, 2));
    };
  }
};

TEST_P(DiscOnDiskOrder, EveryStepOfARunIsOnTheDiskBeforeTheNextReliesOnIt) {
  m.BtnStartClick();
  ASSERT_EQ(h.view.statusLine, "Operaton Complete");
  const auto calls = h.files.calls();
  EXPECT_EQ(orderFaults(calls, h.target), std::vector<std::string>{});
  // The run did what the order is about: two discs marked and finished, two manifests, two labels.
  EXPECT_EQ(countOf(calls, FileCall::RemoveFile, std::string(kBeingMadeName)), 2u);
  EXPECT_EQ(h.store.string("First Day"), "04/04/2012");
  for (const char* disc : {"20120301 to 20120303", "20120401 to 20120403"})
    for (const char* file : {"SHA256SUMS", "autorun.inf"}) EXPECT_TRUE(fs::exists(h.target / disc / file));
}

// A finished disc made again (its days hold more now) takes its mark as a whole file, on the disk
// before anything in it changes; nothing of the run's own ever stands in it unmarked.
TEST_P(DiscOnDiskOrder, ADiscMadeAgainIsMarkedBeforeAnythingInItChanges) {
  m.BtnStartClick();
  ASSERT_EQ(h.view.statusLine, "Operaton Complete");
  const std::size_t first = h.files.calls().size();
  h.archive.file("Line02", dayName(2012, 3, 3), "c.au", 500);
  m.params.MonthCalendar = makeDay(2012, 3, 1);
  m.params.ImagesToMake = 1;
  m.BtnStartClick();
  ASSERT_EQ(h.view.statusLine, "Operaton Complete");
  const auto all = h.files.calls();
  const std::vector<FileCall> calls(all.begin() + static_cast<std::ptrdiff_t>(first), all.end());
  EXPECT_EQ(orderFaults(calls, h.target, {"20120301 to 20120303", "20120401 to 20120403"}),
            std::vector<std::string>{});
  EXPECT_EQ(countOf(calls, FileCall::RemoveFile, std::string(kBeingMadeName)), 1u);
  EXPECT_TRUE(fs::exists(h.target / "20120301 to 20120303" / "Line02" / "20120303" / "c.au"));
}

// A step that fails on its way to the disk ends the run before the mark goes: the disc stays
// unfinished, no first day is saved past it, and a full disk is told as such.
TEST_P(DiscOnDiskOrder, AFailureOnTheWayToTheDiskLeavesTheDiscMarked) {
  struct Case {
    const char* what;
    std::function<bool(const FileCall&)> fails;
    SystemError error;
  };
  const std::vector<Case> cases = {
      {"manifest written to a full disk",
       [](const FileCall& c) {
         return c.kind == FileCall::WriteNewFile && pathText(c.path).find("SHA256SUMS") != std::string::npos;
       },
       kDiskFull},
      {"the flush of the disc's files fails",
       [](const FileCall& c) {
         return c.kind == FileCall::SyncFileSystem ||
                (c.kind == FileCall::FlushFolder && c.path.filename() == dayName(2012, 3, 3));
       },
       kIoError},
      {"the flush of the disc's files finds the disk full",
       [](const FileCall& c) { return c.kind == FileCall::SyncFileSystem || c.kind == FileCall::FlushFile; },
       kDiskFull},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(h.target);
    h.files.fail = [&c](const FileCall& call) { return c.fails(call) ? c.error : 0; };
    const auto before = h.store.values;
    try {
      m.BtnStartClick();
      ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
      EXPECT_EQ(e.outOfSpace(), c.error == kDiskFull) << e.what();
    }
    EXPECT_TRUE(isBeingMade(h.target / "20120301 to 20120303"));
    EXPECT_TRUE(h.store.values == before) << "a first day was saved";
    m.BtnCancelClick();  // the window stays busy after an error until Cancel
  }
}

INSTANTIATE_TEST_SUITE_P(Flushes, DiscOnDiskOrder, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "FileSystemAtOnce" : "FileByFile"; });

}  // namespace
}  // namespace halvecor::test
