#include "discs/DiscDigests.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "discs/FileCopier.h"
#include "support/ArchiveBuilder.h"
#include "support/TempDir.h"

namespace halvecor::test {
namespace {

std::string digestOf(const Path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> buffer(65536);
  Sha256 hash;
  while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
    hash.update(buffer.data(), static_cast<std::size_t>(in.gcount()));
  return hexText(hash.finish());
}

FileStamp stampOf(const Path& file) {
  return ReadOnlyFile(file, ReadOnlyFile::Links::Follow).stamp().value();
}

std::vector<std::string> texts(const std::vector<Sha256Digest>& digests) {
  std::vector<std::string> out;
  for (const auto& digest : digests) out.push_back(hexText(digest));
  return out;
}

const auto keepWaiting = [] { return true; };

class DiscDigestsTest : public ::testing::Test {
 protected:
  TempDir dir;
  Path file(const std::string& name, ByteCount size) {
    ArchiveBuilder::writePatternFile(dir / name, size);
    return dir / name;
  }
  // Gives a file to digests as the copier does with one it copied whole.
  static void copiedWhole(DiscDigests& digests, const Path& source) {
    digests.hashLater(source, static_cast<ByteCount>(std::filesystem::file_size(source)));
    digests.copied(stampOf(source));
  }
};

// Two threads hashing files of very different sizes give the digests back in the order the files
// came, those made by the copies among them; a second disc starts afresh.
TEST_F(DiscDigestsTest, DigestsComeInTheOrderTheFilesCame) {
  DiscDigests digests(2);
  std::vector<std::string> expected;
  for (int round = 0; round < 2; ++round) {
    expected.clear();
    for (int i = 0; i < 12; ++i) {
      const Path source = file("f" + std::to_string(i), i % 4 == 0 ? (ByteCount{5} << 20) + i : 300000 + i);
      if (i % 3 == 1) {
        Sha256 hash;
        hash.update("made by the copy " + std::to_string(i));
        const Sha256Digest digest = hash.finish();
        digests.add(digest);
        expected.push_back(hexText(digest));
      } else {
        copiedWhole(digests, source);
        expected.push_back(digestOf(source));
      }
    }
    const auto made = digests.finish(keepWaiting);
    ASSERT_TRUE(made);
    EXPECT_EQ(texts(*made), expected) << "disc " << round;
  }
}

// A file the copy failed on has no digest, whether or not its hash had begun.
TEST_F(DiscDigestsTest, AFileWithdrawnHasNoDigest) {
  DiscDigests digests(1);
  const Path a = file("a", 3 << 20), b = file("b", 2 << 20);
  digests.hashLater(a, 3 << 20);
  digests.withdrawLast();
  copiedWhole(digests, b);
  digests.hashLater(dir / "missing", 10);
  digests.withdrawLast();
  const auto made = digests.finish(keepWaiting);
  ASSERT_TRUE(made);
  EXPECT_EQ(texts(*made), std::vector{digestOf(b)});
}

// What the hash read must be what the copy read: another size or time seen by the copy (a file
// rewritten in place between the two, its size and last-write time put back, has another change
// time), or a file the hash cannot read, fails the disc naming the file, and nothing is vouched for.
TEST_F(DiscDigestsTest, ASourceTheHashSawOtherwiseThanTheCopyFailsTheDiscNamingIt) {
  const Path a = file("a.au", 1 << 20);
  const FileStamp seen = stampOf(a);
  // Copied, then rewritten before its hash by a writer that put its size and last-write time back.
  const Path rewritten = file("b.au", 1 << 20);
  const FileStamp rewrittenSeen = stampOf(rewritten);
  ArchiveBuilder::rewriteInPlace(rewritten);
  struct Case {
    const char* what;
    Path source;
    FileStamp copySaw;
    const char* text;
  };
  const Case cases[] = {
      {"another time", a, {seen.size, seen.lastWrite + 1, seen.change}, "changed while it was being copied"},
      {"another size", a, {seen.size + 1, seen.lastWrite, seen.change}, "changed while it was being copied"},
      {"another change time", a, {seen.size, seen.lastWrite, seen.change + 1}, "changed while it was being copied"},
      {"rewritten in place", rewritten, rewrittenSeen, "changed while it was being copied"},
      {"gone before its hash", dir / "gone.au", seen, "Cannot open file"},
  };
  for (const auto& c : cases) {
    DiscDigests digests;
    digests.hashLater(c.source, 1 << 20);
    digests.copied(c.copySaw);
    try {
      digests.finish(keepWaiting);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const CopyError& e) {
      const std::string text = e.what();
      EXPECT_NE(text.find(c.text), std::string::npos) << c.what << ": " << text;
      EXPECT_NE(text.find(pathText(c.source)), std::string::npos) << c.what << ": " << text;
    }
  }
}

// A wait the caller ends, or a stop, drops the digests at once, also of a file being hashed; the next
// disc's are its own. The large file is sparse: long to hash, quick to make.
TEST_F(DiscDigestsTest, AWaitGivenUpOrAStopDropsTheDigests) {
  const Path large = dir / "large";
  { std::ofstream create(large, std::ios::binary); }
  std::filesystem::resize_file(large, ByteCount{64} << 30);
  DiscDigests digests(1);
  copiedWhole(digests, large);
  int asked = 0;
  EXPECT_FALSE(digests.finish([&] { return ++asked < 2; }));
  EXPECT_GE(asked, 2);
  copiedWhole(digests, large);
  digests.stop([] {});
  const Path small = file("small", 300000);
  copiedWhole(digests, small);
  const auto made = digests.finish(keepWaiting);
  ASSERT_TRUE(made);
  EXPECT_EQ(texts(*made), std::vector{digestOf(small)});
}

}  // namespace
}  // namespace halvecor::test
