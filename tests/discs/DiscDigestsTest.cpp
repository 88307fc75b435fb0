#include "discs/DiscDigests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace halvecor::test {
namespace {

std::vector<std::string> texts(const std::vector<Sha256Digest>& digests) {
  std::vector<std::string> out;
  for (const auto& digest : digests) out.push_back(hexText(digest));
  return out;
}

std::string digestOf(const std::string& bytes) {
  Sha256 hash;
  hash.update(bytes);
  return hexText(hash.finish());
}

// Bytes that differ from file to file and from place to place.
std::string bytesOf(int file, std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31 + file * 7 + i / 4096) & 0xff);
  return bytes;
}

// Hands bytes over as a copy does, in reads of at most `read` bytes (never more than a buffer).
void handOver(CopyHash& hash, const std::string& bytes, std::size_t read) {
  for (std::size_t done = 0; done < bytes.size();) {
    char* buffer = hash.buffer();
    const std::size_t n = std::min({read, hash.bufferSize(), bytes.size() - done});
    std::memcpy(buffer, bytes.data() + done, n);
    hash.submit(n);
    done += n;
  }
}

const auto keepWaiting = [] { return true; };

// Files hashed on one lane or two, of very different sizes and read in different pieces, some with
// holes, give the digests back in the order the files came, those made by the copies among them; a
// second disc starts afresh.
class DiscDigestsLanes : public ::testing::TestWithParam<unsigned> {};

TEST_P(DiscDigestsLanes, DigestsComeInTheOrderTheFilesCame) {
  DiscDigests digests(GetParam());
  for (int round = 0; round < 2; ++round) {
    std::vector<std::string> expected;
    for (int i = 0; i < 12; ++i) {
      const std::size_t size = i % 4 == 0 ? (std::size_t{5} << 20) + i : 300000 + i;
      const std::string bytes = bytesOf(i + round, size);
      if (i % 3 == 1) {
        Sha256 hash;
        hash.update(bytes);
        digests.add(hash.finish());
        expected.push_back(digestOf(bytes));
      } else if (i % 3 == 2) {
        // Data, a hole, data, and a hole to the end.
        CopyHash& hash = digests.beginFile("f" + std::to_string(i));
        const std::string head = bytes.substr(0, 1000), tail = bytes.substr(1000);
        handOver(hash, head, 4096);
        hash.submitZeros(70000);
        handOver(hash, tail, 65536);
        hash.submitZeros(3);
        digests.endFile(true);
        expected.push_back(digestOf(head + std::string(70000, '\0') + tail + std::string(3, '\0')));
      } else {
        handOver(digests.beginFile("f" + std::to_string(i)), bytes, i == 0 ? 1000 : std::size_t{1} << 20);
        digests.endFile(true);
        expected.push_back(digestOf(bytes));
      }
    }
    const auto made = digests.finish(keepWaiting);
    ASSERT_TRUE(made);
    EXPECT_EQ(texts(*made), expected) << "disc " << round;
  }
}

INSTANTIATE_TEST_SUITE_P(OneOrTwo, DiscDigestsLanes, ::testing::Values(1u, 2u));

// A file the copy failed on has no digest, and nothing it handed over, its last buffer taken and not
// filled included, goes into the digest of the next.
TEST(DiscDigests, AFileWithdrawnHasNoDigestAndLeavesNothingBehind) {
  DiscDigests digests(1);
  const std::string a = bytesOf(1, 3 << 20), b = bytesOf(2, 2 << 20);
  CopyHash& first = digests.beginFile("a");
  handOver(first, a, 100000);
  first.buffer();
  digests.endFile(false);
  handOver(digests.beginFile("b"), b, std::size_t{1} << 20);
  digests.endFile(true);
  digests.beginFile("c");
  digests.endFile(false);
  const auto made = digests.finish(keepWaiting);
  ASSERT_TRUE(made);
  EXPECT_EQ(texts(*made), std::vector{digestOf(b)});
}

// A wait the caller ends, or a stop, drops the digests at once, also of a file being hashed; the next
// disc's are its own. The large file is a hole: long to hash, nothing to hand over.
TEST(DiscDigests, AWaitGivenUpOrAStopDropsTheDigests) {
  DiscDigests digests(2);
  const auto handLarge = [&] {
    digests.beginFile("large").submitZeros(ByteCount{64} << 30);
    digests.endFile(true);
  };
  handLarge();
  int asked = 0;
  EXPECT_FALSE(digests.finish([&] { return ++asked < 2; }));
  EXPECT_GE(asked, 2);
  handLarge();
  // Behind the large file, within the buffers: a copy cut short by the stop.
  handOver(digests.beginFile("half"), bytesOf(3, DiscDigests::kBufferSize * 2), std::size_t{1} << 20);
  digests.stop([] {});
  const std::string small = bytesOf(4, 300000);
  handOver(digests.beginFile("small"), small, 65536);
  digests.endFile(true);
  const auto made = digests.finish(keepWaiting);
  ASSERT_TRUE(made);
  EXPECT_EQ(texts(*made), std::vector{digestOf(small)});
}

}  // namespace
}  // namespace halvecor::test
