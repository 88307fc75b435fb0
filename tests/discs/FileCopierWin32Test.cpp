// The copier's Windows side: last-write times to the 100 ns, and failures that leave the destination
// as it was, with the system's own reason in the text.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "CopierFixture.h"
#include "support/ArchiveBuilder.h"
#include "util/SystemReason.h"

namespace halvecor::test {
namespace {

using FileCopierWin32 = FileCopierTest;

// An open handle, closed at the end.
class Opened {
 public:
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
    const FILETIME t{static_cast<DWORD>(when & 0xFFFFFFFFu), static_cast<DWORD>(when >> 32)};
    ASSERT_TRUE(SetFileTime(h.get(), nullptr, nullptr, &t));
  }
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
  const std::string reason = systemReason(ERROR_FILE_NOT_FOUND);
  ASSERT_FALSE(reason.empty());
  EXPECT_NE(reason.back(), '\n');
  EXPECT_NE(reason.back(), '\r');
  EXPECT_TRUE(namesIn(dst).empty());
}

// The whole copy is made, but it cannot take the place of the destination (a folder of that name):
// the copy goes, the folder stays, and the error names the destination.
TEST_F(FileCopierWin32, ACopyThatCannotTakeItsPlaceLeavesNothingBehind) {
  const ByteCount size = ByteCount{3} << 20;
  ArchiveBuilder::writePatternFile(src / "b.au", size);
  ArchiveBuilder(dst).any("b.au/inside.au", 10);
  try {
    copier.copy(src / "b.au", dst / "b.au", log);
    FAIL() << "no error";
  } catch (const CopyError& e) {
    const std::string prefix = "Cannot create file \"" + pathText(dst / "b.au") + "\". ";
    EXPECT_EQ(std::string(e.what()).rfind(prefix, 0), 0u) << e.what();
    EXPECT_GT(std::string(e.what()).size(), prefix.size()) << "the system's reason";
  }
  EXPECT_EQ(log.progressValues.back(), size) << "the bytes were all copied before the rename";
  EXPECT_EQ(namesIn(dst), std::set<std::string>{"b.au"});
  EXPECT_TRUE(ArchiveBuilder::hasPattern(dst / "b.au" / "inside.au", 10));
}

}  // namespace
}  // namespace halvecor::test
