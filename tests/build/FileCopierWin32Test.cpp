// The copier's Windows side: last-write times to the 100 ns, and failures that leave the destination
// as it was, with the system's own reason in the text.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "CopierFixture.h"
#include "build/SystemReason.h"
#include "support/ArchiveBuilder.h"

namespace halvecor::test {
namespace {

using FileCopierWin32 = FileCopierTest;

// An open handle, closed at the end.
class Opened {
 public:
  // Opens an existing file only. On failure the handle is INVALID_HANDLE_VALUE, which valid()
  // checks; the destructor closes only a valid handle, and with copying deleted each handle is
  // closed once.
  Opened(const Path& file, DWORD access, DWORD share)
      : h_(CreateFileW(file.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {
  }
  ~Opened() {
    if (valid()) CloseHandle(h_);
  }
  Opened(const Opened&) = delete;
  Opened& operator=(const Opened&) = delete;
  bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};

ULONGLONG lastWriteOf(const Path& file) {
  const Opened h(file, GENERIC_READ, FILE_SHARE_READ);
  FILETIME t{};
  EXPECT_TRUE(h.valid() && GetFileTime(h.get(), nullptr, nullptr, &t)) << pathText(file);
  // Joins the two 32-bit halves of FILETIME into one count of 100 ns ticks.
  return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

TEST_F(FileCopierWin32, KeepsTheLastWriteTimeToTheHundredNanoseconds) {
  const Path from = src / "a.au", to = dst / "a.au";
  ArchiveBuilder::writePatternFile(from, 70000);
  // 15 March 2012, 10:11:12.3456789 UTC: every 100 ns digit set.
  const ULONGLONG when = 129762798723456789ull;
  {
    const Opened h(from, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ);
    ASSERT_TRUE(h.valid());
    // The low 32 bits go first and the high 32 bits second.
    const FILETIME t{static_cast<DWORD>(when & 0xFFFFFFFFu), static_cast<DWORD>(when >> 32)};
    ASSERT_TRUE(SetFileTime(h.get(), nullptr, nullptr, &t));
  }
  // Checked on the source first, so a mismatch after the copy comes from the copier and not from
  // SetFileTime.
  ASSERT_EQ(lastWriteOf(from), when);
  copier.copy(from, to, log);
  EXPECT_EQ(lastWriteOf(to), when);
  EXPECT_TRUE(ArchiveBuilder::hasPattern(to, 70000));
}

TEST_F(FileCopierWin32, AMissingSourceGivesTheSystemsReason) {
  const Path from = src / "gone.au";
  try {
    copier.copy(from, dst / "gone.au", log);
    FAIL() << "no error";
  } catch (const CopyError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot open file \"" + pathText(from) + "\". " + systemReason(ERROR_FILE_NOT_FOUND));
  }
  // The reason must not end in a line break, so the error text ends on the reason itself.
  const std::string reason = systemReason(ERROR_FILE_NOT_FOUND);
  ASSERT_FALSE(reason.empty());
  EXPECT_NE(reason.back(), '\n');
  EXPECT_NE(reason.back(), '\r');
  EXPECT_TRUE(namesIn(dst).empty());
}

// A source whose end another program has locked: the read fails part-way, after bytes were written.
TEST_F(FileCopierWin32, AReadThatFailsPartWayLeavesTheOldDestinationAlone) {
  const ByteCount size = ByteCount{3} << 20;
  ArchiveBuilder::writePatternFile(src / "b.au", size);
  ArchiveBuilder::writePatternFile(dst / "b.au", 1000);
  // Read and write sharing let the copier still open the file. The lock covers the 1 MiB from
  // offset 2 MiB: the first 2 MiB read fine, and the read into the locked range fails with
  // ERROR_LOCK_VIOLATION. LOCKFILE_FAIL_IMMEDIATELY makes LockFileEx fail rather than wait.
  const Opened locker(src / "b.au", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_TRUE(locker.valid());
  OVERLAPPED at{};
  at.Offset = 2u << 20;
  ASSERT_TRUE(
      LockFileEx(locker.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1u << 20, 0, &at));

  try {
    copier.copy(src / "b.au", dst / "b.au", log);
    FAIL() << "no error";
  } catch (const CopyError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot read file \"" + pathText(src / "b.au") + "\". " + systemReason(ERROR_LOCK_VIOLATION));
  }
  // The old 1000-byte destination is whole, and no other file is left beside it.
  EXPECT_TRUE(ArchiveBuilder::hasPattern(dst / "b.au", 1000));
  EXPECT_EQ(namesIn(dst), std::set<std::string>{"b.au"});
}

// The whole copy is made, but it cannot take the place of a read-only destination.
TEST_F(FileCopierWin32, AReadOnlyDestinationIsNotReplacedAndNoCopyStays) {
  ArchiveBuilder::writePatternFile(src / "c.au", 5000);
  ArchiveBuilder::writePatternFile(dst / "c.au", 1000);
  ASSERT_TRUE(SetFileAttributesW((dst / "c.au").c_str(), FILE_ATTRIBUTE_READONLY));
  try {
    copier.copy(src / "c.au", dst / "c.au", log);
    FAIL() << "no error";
  } catch (const CopyError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot create file \"" + pathText(dst / "c.au") + "\". " + systemReason(ERROR_ACCESS_DENIED));
  }
  SetFileAttributesW((dst / "c.au").c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_TRUE(ArchiveBuilder::hasPattern(dst / "c.au", 1000));
  EXPECT_EQ(namesIn(dst), std::set<std::string>{"c.au"});
}

}  // namespace
}  // namespace halvecor::test
