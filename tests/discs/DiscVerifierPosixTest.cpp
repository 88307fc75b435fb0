// Links in a disc, made as a hostile user or a careless copy would make them.
#include <gtest/gtest.h>

#include "DiscVerifierFixture.h"

namespace halvecor::test {
namespace {

namespace fs = std::filesystem;

// A place outside the disc folder, beside it.
Path outside(const Path& disc, const Path& name) {
  const Path place = disc.parent_path() / "elsewhere" / name;
  fs::create_directories(place.parent_path());
  return place;
}

// Moves disc/name outside the disc and leaves a link to it in its place.
void replaceByLink(const Path& disc, const Path& name) {
  const Path away = outside(disc, name);
  fs::rename(disc / name, away);
  fs::create_symlink(away, disc / name);
}

INSTANTIATE_TEST_SUITE_P(Links, DiscVerifierFaults,
                         ::testing::Values(
                             // Listed, with the same digest as the recording it points at.
                             Fault{"a recording replaced by a link to the same bytes in the disc",
                                   [](const Path& disc) {
                                     fs::copy_file(disc / kA, disc / "Line02/20120316/c.au");
                                     std::ofstream(disc / "SHA256SUMS", std::ios::app | std::ios::binary)
                                         << manifestLine(disc / kA, "Line02/20120316/c.au");
                                     fs::remove(disc / "Line02/20120316/c.au");
                                     fs::create_symlink("../../Line01/20120315/a.au",
                                                        disc / "Line02/20120316/c.au");
                                   },
                                   {"a link, not a file: Line02/20120316/c.au"}},
                             Fault{"a recording replaced by a link to the archive",
                                   [](const Path& disc) { replaceByLink(disc, kA); },
                                   {"a link, not a file: Line01/20120315/a.au"}},
                             Fault{"a line folder replaced by a link",
                                   [](const Path& disc) { replaceByLink(disc, "Line02"); },
                                   {"missing: Line02/20120316/b.au", "a link, not a file: Line02"}},
                             Fault{"an unlisted link",
                                   [](const Path& disc) {
                                     fs::create_symlink(outside(disc, "x.au"), disc / "Line01/20120315/x.au");
                                   },
                                   {"a link, not a file: Line01/20120315/x.au"}},
                             Fault{"the manifest a link",
                                   [](const Path& disc) { replaceByLink(disc, "SHA256SUMS"); },
                                   {"a link, not a file: SHA256SUMS"}},
                             Fault{"autorun.inf a link",
                                   [](const Path& disc) { replaceByLink(disc, "autorun.inf"); },
                                   {"a link, not a file: autorun.inf"}}),
                         caseName);

// A recording that the look over the disc listed as a file, swapped for a link to the same bytes before
// its read: the read refuses the link, and says so rather than calling the file changed.
TEST(DiscVerifierLinks, AFileThatBecomesALinkBeforeItIsReadIsALink) {
  TempDir dir;
  const Path disc = makeDisc(dir / kDiscName, kFiles);
  HookedDiscFiles files;
  files.beforeOpen = [&](const Path& file) {
    if (file == disc / kA && !fs::is_symlink(file)) replaceByLink(disc, kA);
  };
  const auto verdict = verifyOne(disc, 1, files);
  EXPECT_TRUE(fs::is_symlink(disc / kA)) << "the file was never opened for its read";
  EXPECT_EQ(texts(verdict), std::vector<std::string>{"a link, not a file: Line01/20120315/a.au"});
}

}  // namespace
}  // namespace halvecor::test
