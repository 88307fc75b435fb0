#include "discs/FileCopier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <tuple>
#include <utility>
#include <vector>

#include "CopierFixture.h"
#include "discs/CopyJob.h"
#include "discs/DiscDigests.h"
#include "support/ArchiveBuilder.h"
#include "support/RecordingFiles.h"
#include "util/SystemReason.h"

namespace halvecor::test {
namespace {

namespace fs = std::filesystem;

bool startsWith(const std::string& text, const std::string& prefix) {
  return text.rfind(prefix, 0) == 0;
}

// Sizes around the chunks of the copy, and none at all; each copied with no size expected (the
// helper thread moves the bytes), with its own size expected (a small file is copied on the caller's
// thread), and with a size of 1 expected, as from a listing taken before the file grew.
enum class Expected { Unknown, Exact, One };

class FileCopierSizes : public FileCopierTest,
                        public ::testing::WithParamInterface<std::tuple<ByteCount, Expected>> {};

TEST_P(FileCopierSizes, CopiesBytesAndLastWriteTimeExactlyWithEventsInOrder) {
  const auto [size, expected] = GetParam();
  const Path from = src / "a.au", to = dst / "a.au";
  ArchiveBuilder::writePatternFile(from, size);
  fs::last_write_time(
      from, fs::last_write_time(from) - std::chrono::hours(24 * 400) + std::chrono::microseconds(1234567));

  copier.copy(from, to, log,
              expected == Expected::Exact ? size
              : expected == Expected::One ? 1
                                          : FileCopier::kSizeUnknown);

  // The pattern is seeded by the file name, which both share.
  EXPECT_TRUE(ArchiveBuilder::hasPattern(to, size));
  EXPECT_EQ(fs::last_write_time(to), fs::last_write_time(from));
  EXPECT_TRUE(log.inOrder("open " + std::to_string(size)));
  ASSERT_FALSE(log.progressValues.empty());
  EXPECT_TRUE(std::is_sorted(log.progressValues.begin(), log.progressValues.end()));
  EXPECT_EQ(log.progressValues.back(), size);
  EXPECT_EQ(namesIn(dst), std::set<std::string>{"a.au"});
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, FileCopierSizes,
    ::testing::Combine(::testing::Values(ByteCount{0}, ByteCount{1}, ByteCount{20480},
                                         (ByteCount{1} << 20) - 1, (ByteCount{9} << 20) + 17),
                       ::testing::Values(Expected::Unknown, Expected::Exact, Expected::One)));

TEST_F(FileCopierTest, ReplacesAnExistingDestination) {
  ArchiveBuilder::writePatternFile(src / "b.au", 1000);
  ArchiveBuilder::writePatternFile(dst / "b.au", 5000);
  copier.copy(src / "b.au", dst / "b.au", log);
  EXPECT_TRUE(ArchiveBuilder::hasPattern(dst / "b.au", 1000));
  EXPECT_EQ(namesIn(dst), std::set<std::string>{"b.au"});
}

// With and without a size expected: the copy on the caller's thread fails alike.
class FileCopierMissing : public FileCopierTest, public ::testing::WithParamInterface<ByteCount> {};

TEST_P(FileCopierMissing, MissingSourceIsAnOpenErrorAndEndsTheCopy) {
  const Path from = src / "gone.au";
  try {
    copier.copy(from, dst / "gone.au", log, GetParam());
    FAIL() << "no error";
  } catch (const CopyError& e) {
    const std::string prefix = "Cannot open file \"" + pathText(from) + "\". ";
    EXPECT_TRUE(startsWith(e.what(), prefix) && std::string(e.what()).size() > prefix.size()) << e.what();
  }
  EXPECT_TRUE(log.inOrder(""));
  EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "progress"), 0);
  EXPECT_TRUE(namesIn(dst).empty());
}

INSTANTIATE_TEST_SUITE_P(Expected, FileCopierMissing,
                         ::testing::Values(FileCopier::kSizeUnknown, ByteCount{100}));

TEST_F(FileCopierTest, AFolderIsNotCopiedAsAFile) {
  fs::create_directories(src / "x.au");
  EXPECT_THROW(copier.copy(src / "x.au", dst / "x.au", log), CopyError);
  EXPECT_TRUE(namesIn(dst).empty());
}

TEST_F(FileCopierTest, DestinationUnderARegularFileIsACreateError) {
  ArchiveBuilder::writePatternFile(src / "c.au", 10);
  ArchiveBuilder::writePatternFile(dst / "plain", 10);
  const Path to = dst / "plain" / "c.au";
  try {
    copier.copy(src / "c.au", to, log);
    FAIL() << "no error";
  } catch (const CopyError& e) {
    const std::string prefix = "Cannot create file \"" + pathText(to) + "\". ";
    EXPECT_TRUE(startsWith(e.what(), prefix) && std::string(e.what()).size() > prefix.size()) << e.what();
  }
  EXPECT_TRUE(log.inOrder("open 10"));
  EXPECT_EQ(namesIn(dst), std::set<std::string>{"plain"});
}

// A copy that fails at one of the calls that create it and put it in place, on either thread's path:
// the operator reads the step, the file and the system's reason, a full disk is told as such, the end
// event comes last, and what stood at the name stays as it was.
TEST_F(FileCopierTest, AFailedStepIsToldInItsWordsAndAFullDiskAsSuch) {
  struct Case {
    const char* what;
    FileCall::Kind call;
    SystemError error;
    bool nameTaken;  // something stands at the name, so the copy is renamed over it
    std::string words;
    bool outOfSpace;
  };
  const Case cases[] = {
      {"created on a full disk", FileCall::CreateFile, kDiskFull, false, "Cannot create file", true},
      {"not created", FileCall::CreateFile, kIoError, false, "Cannot create file", false},
      {"flushed to a full disk", FileCall::FlushFile, kDiskFull, true, "Cannot write file", true},
      {"not flushed", FileCall::FlushFile, kIoError, false, "Cannot write file", false},
      {"not renamed over what stands at its name", FileCall::Rename, kIoError, true, "Cannot create file",
       false},
  };
  RecordingFiles files;
  copier.setFileSystem(files);
  copier.setFlushEachCopy(true);
  const Path to = dst / "f.au";
  ArchiveBuilder::writePatternFile(src / "f.au", 1000);
  for (const auto& c : cases)
    for (const ByteCount expected : {FileCopier::kSizeUnknown, ByteCount{1000}}) {
      SCOPED_TRACE(std::string(c.what) +
                   (expected == FileCopier::kSizeUnknown ? ", on the helper" : ", here"));
      fs::remove_all(dst);
      fs::create_directories(dst);
      if (c.nameTaken) ArchiveBuilder::writePatternFile(to, 3000);
      files.fail = [&c](const FileCall& call) { return call.kind == c.call ? c.error : 0; };
      log.events.clear();
      try {
        copier.copy(src / "f.au", to, log, expected);
        ADD_FAILURE() << "no error";
      } catch (const CopyError& e) {
        EXPECT_EQ(e.what(), c.words + " \"" + pathText(to) + "\". " + systemReason(c.error));
        EXPECT_EQ(e.outOfSpace(), c.outOfSpace);
      }
      EXPECT_TRUE(log.inOrder("open 1000"));
      if (c.nameTaken) {
        EXPECT_EQ(namesIn(dst), std::set<std::string>{"f.au"});
        EXPECT_TRUE(ArchiveBuilder::hasPattern(to, 3000));
      } else {
        EXPECT_TRUE(namesIn(dst).empty());
      }
    }
}

// A source rewritten in place while it is copied, its size and last-write time put back, fails the
// copy as changed on either thread's path (the copy may hold some of the old bytes and some of the
// new), and leaves nothing at the destination.
TEST_F(FileCopierTest, ASourceRewrittenInPlaceWithItsSizeAndTimePutBackFailsAsChanged) {
  RecordingFiles files;
  copier.setFileSystem(files);
  const Path from = src / "r.au";
  // Between the copy's look at the source and its first byte.
  files.fail = [&](const FileCall& call) {
    if (call.kind == FileCall::CreateFile) ArchiveBuilder::rewriteInPlace(from);
    return SystemError{0};
  };
  for (const ByteCount expected : {FileCopier::kSizeUnknown, ByteCount{1000}}) {
    SCOPED_TRACE(expected == FileCopier::kSizeUnknown ? "on the helper" : "here");
    ArchiveBuilder::writePatternFile(from, 1000);
    try {
      copier.copy(from, dst / "r.au", log, expected);
      ADD_FAILURE() << "no error";
    } catch (const CopyError& e) {
      EXPECT_EQ(e.what(), changedWhileCopiedText(from));
    }
    EXPECT_TRUE(namesIn(dst).empty());
  }
}

// An event of the caller that fails (an error inside the window's pump) gives the copy up: the error
// goes on to the caller, the copy still ends with its end event, and no partial file stays (the copy
// may have been whole by then; a whole copy may stay). A large file on the helper thread, a small one
// on the caller's.
class FileCopierFailingEvent : public FileCopierTest,
                               public ::testing::WithParamInterface<std::tuple<ByteCount, ByteCount>> {};

TEST_P(FileCopierFailingEvent, GivesTheCopyUpCleanly) {
  const auto [size, expected] = GetParam();
  ArchiveBuilder::writePatternFile(src / "e.au", size);
  log.onPump = [] { throw std::runtime_error("pump failed"); };
  EXPECT_THROW(copier.copy(src / "e.au", dst / "e.au", log, expected), std::runtime_error);
  EXPECT_EQ(log.events.back(), "after");
  const auto left = namesIn(dst);
  EXPECT_TRUE(left.empty() ||
              (left == std::set<std::string>{"e.au"} && ArchiveBuilder::hasPattern(dst / "e.au", size)));
}

INSTANTIATE_TEST_SUITE_P(Paths, FileCopierFailingEvent,
                         ::testing::Values(std::tuple{ByteCount{32} << 20, FileCopier::kSizeUnknown},
                                           std::tuple{ByteCount{1000}, ByteCount{1000}}));

TEST_F(FileCopierTest, NamesWithSpacesAndNonAsciiLettersCopy) {
  const Path from = src / pathFromText("Büro Anruf 1.au"), to = dst / pathFromText("Büro Anruf 1.au");
  ArchiveBuilder::writePatternFile(from, 4096);
  copier.copy(from, to, log);
  EXPECT_TRUE(ArchiveBuilder::hasPattern(to, 4096));
}

// A name as long as a file system takes cannot be decorated for the partial copy; on Windows the
// path also passes the old 260-character limit.
TEST_F(FileCopierTest, AVeryLongNameStillCopies) {
  const std::string name = std::string(240, 'n') + ".au";
  ArchiveBuilder::writePatternFile(src / name, 100);
  copier.copy(src / name, dst / name, log);
  EXPECT_TRUE(ArchiveBuilder::hasPattern(dst / name, 100));
  EXPECT_EQ(namesIn(dst), std::set<std::string>{name});
}

// Two copies of one destination at once (two runs on one target): each writes under a name of its
// own, and neither removes nor renames the other's partial file, under the name all copies once shared
// or under one of another process.
TEST_F(FileCopierTest, APartialFileOfAnotherCopyIsLeftAlone) {
  ArchiveBuilder::writePatternFile(src / "f.au", 1000);
  const std::set<std::string> others = {".f.au.halvecor-part", ".f.au.1-0123456789abcdef-0.halvecor-part"};
  for (const auto& other : others) ArchiveBuilder::writePatternFile(dst / other, 3000);

  copier.copy(src / "f.au", dst / "f.au", log);

  EXPECT_TRUE(ArchiveBuilder::hasPattern(dst / "f.au", 1000));
  for (const auto& other : others) EXPECT_TRUE(ArchiveBuilder::hasPattern(dst / other, 3000)) << other;
  auto expected = others;
  expected.insert("f.au");
  EXPECT_EQ(namesIn(dst), expected);
}

TEST(PartialCopyPath, IsNewOnEveryCallAndNamesTheProcess) {
  const Path destination = Path("discs") / "d.au";
  const Path a = partialCopyPath(destination), b = partialCopyPath(destination);
  EXPECT_NE(a, b);
  EXPECT_EQ(a.parent_path(), destination.parent_path());
  const std::string name = pathText(a.filename());
  EXPECT_TRUE(startsWith(name, ".d.au." + processIdText() + "-")) << name;
  EXPECT_TRUE(name.ends_with(".halvecor-part")) << name;
}

}  // namespace
}  // namespace halvecor::test

namespace halvecor::test {
namespace {

Sha256Digest digestOfFile(const Path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> buffer(65536);
  Sha256 hash;
  while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
    hash.update(buffer.data(), static_cast<std::size_t>(in.gcount()));
  return hash.finish();
}

// The digest comes from the bytes the copy moves, across the hash's buffers and none at all, on the
// caller's thread (a small file whose size the caller gives) and on the helper.
class FileCopierDigest : public FileCopierTest,
                         public ::testing::WithParamInterface<std::tuple<ByteCount, bool>> {};

// The digests of the copies made, in their order.
std::vector<std::string> digestsMade(DiscDigests& digests) {
  const auto made = digests.finish([] { return true; });
  std::vector<std::string> texts;
  for (const auto& digest : made.value()) texts.push_back(hexText(digest));
  return texts;
}

TEST_P(FileCopierDigest, IsTheDigestOfTheBytesCopied) {
  const auto [size, sizeGiven] = GetParam();
  ArchiveBuilder::writePatternFile(src / "a.au", size);
  DiscDigests digests;
  copier.copy(src / "a.au", dst / "a.au", log, sizeGiven ? size : FileCopier::kSizeUnknown, &digests);
  EXPECT_TRUE(ArchiveBuilder::hasPattern(dst / "a.au", size));
  EXPECT_EQ(digestsMade(digests), std::vector{hexText(digestOfFile(src / "a.au"))});
  EXPECT_TRUE(log.inOrder("open " + std::to_string(size)));
}

INSTANTIATE_TEST_SUITE_P(Sizes, FileCopierDigest,
                         ::testing::Combine(::testing::Values(ByteCount{0}, ByteCount{1}, ByteCount{200000},
                                                              ByteCount{1} << 20, (ByteCount{9} << 20) + 17),
                                            ::testing::Bool()));

TEST_F(FileCopierTest, DigestOfOneFileDoesNotLeakIntoTheNextAfterAFailedCopy) {
  ArchiveBuilder::writePatternFile(src / "big.au", (ByteCount{24} << 20) + 1);
  ArchiveBuilder::writePatternFile(src / "a.au", 5000);
  DiscDigests digests;
  // Given up half-way by the caller, then failed at the create, the large file and the small one
  // each on its own way of hashing.
  bool thrown = false;
  log.onPump = [&] {
    if (!std::exchange(thrown, true)) throw std::runtime_error("window closed");
  };
  EXPECT_THROW(copier.copy(src / "big.au", dst / "big.au", log, FileCopier::kSizeUnknown, &digests),
               std::runtime_error);
  EXPECT_THROW(
      copier.copy(src / "big.au", dir / "no such folder" / "big.au", log, FileCopier::kSizeUnknown, &digests),
      CopyError);
  EXPECT_THROW(copier.copy(src / "a.au", dir / "no such folder" / "a.au", log, 5000, &digests), CopyError);
  copier.copy(src / "a.au", dst / "a.au", log, 5000, &digests);
  copier.copy(src / "big.au", dst / "big.au", log, FileCopier::kSizeUnknown, &digests);
  EXPECT_EQ(digestsMade(digests),
            (std::vector{hexText(digestOfFile(src / "a.au")), hexText(digestOfFile(src / "big.au"))}));
}

}  // namespace
}  // namespace halvecor::test
