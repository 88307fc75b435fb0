/*
 * Feeds Sha256 the published messages in pieces of several sizes and compares hexText of finish()
 * with the known digests; a further test checks that finish() leaves the hash ready for a new
 * message.
 */
#include "util/Sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace halvecor::test {
namespace {

struct Vector {
  std::string message;
  std::size_t piece;  // bytes per update(); the digest must not depend on it
  std::string digest;
};

// The published SHA-256 test vectors (FIPS 180-2 examples), fed whole and in uneven pieces.
class Sha256Vectors : public ::testing::TestWithParam<Vector> {};

TEST_P(Sha256Vectors, GivesThePublishedDigest) {
  const auto& v = GetParam();
  Sha256 hash;
  // Each update takes up to piece bytes; the empty message gives no update at all. With 1,000,000
  // bytes in pieces of 4099 there are 243 full pieces and a last one of 3,943, and pieces straddle
  // the 64-byte blocks.
  for (std::size_t at = 0; at < v.message.size(); at += v.piece)
    hash.update(std::string_view(v.message).substr(at, v.piece));
  EXPECT_EQ(hexText(hash.finish()), v.digest);
}

// Fed in pieces of 7 this 56-byte message arrives as exactly eight updates.
const std::string kTwoBlocks = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";

INSTANTIATE_TEST_SUITE_P(
    Published, Sha256Vectors,
    ::testing::Values(Vector{"", 1, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
                      Vector{"abc", 3, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
                      Vector{kTwoBlocks, 7,
                             "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
                      Vector{std::string(1000000, 'a'), 4099,
                             "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"}));

// The second digest equals the one for "abc" alone, so nothing of the first message stays in the
// state.
TEST(Sha256, StartsAFreshDigestAfterFinish) {
  Sha256 hash;
  hash.update("something else first");
  (void)hash.finish();
  hash.update("abc");
  EXPECT_EQ(hexText(hash.finish()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace halvecor::test
