// Names as the file system holding a disc takes them: letter case, the separator, line ends of a
// manifest written elsewhere. Name rules are those of the file system at hand, or given.
#include <gtest/gtest.h>

#include <algorithm>

#include "DiscVerifierFixture.h"

namespace halvecor::test {
namespace {

namespace fs = std::filesystem;

// Renames in two steps, so a file system that folds case takes a change of case alone.
void renameTo(const Path& from, const Path& to) {
  fs::rename(from, from.parent_path() / "renaming");
  fs::rename(from.parent_path() / "renaming", to);
}

void changeCase(const Path& disc) {
  renameTo(disc / kA, disc / "Line01/20120315/A.AU");
  renameTo(disc / "Line02", disc / "LINE02");
  renameTo(disc / "autorun.inf", disc / "AUTORUN.INF");
}

// The manifest as a Windows tool writes it: "\" between names, not escaped.
void backslashes(const Path& disc) {
  std::string text = bytesOf(disc / "SHA256SUMS");
  std::replace(text.begin(), text.end(), '/', '\\');
  std::ofstream(disc / "SHA256SUMS", std::ios::binary | std::ios::trunc) << text;
}

struct NamesCase {
  std::string what;
  NameRules rules;
  std::function<void(const Path& disc)> make;
  std::vector<std::string> findings;  // none: whole
};

void PrintTo(const NamesCase& names, std::ostream* os) {
  *os << names.what;
}

class DiscVerifierNames : public ::testing::TestWithParam<NamesCase> {};

TEST_P(DiscVerifierNames, AreTakenAsTheFileSystemTakesThem) {
  TempDir dir;
  const Path disc = makeDisc(dir / kDiscName, kFiles);
  GetParam().make(disc);
  HookedDiscFiles files;
  files.rules = GetParam().rules;
  const auto verdict = verifyOne(disc, 2, files);
  EXPECT_EQ(texts(verdict), GetParam().findings);
  EXPECT_EQ(verdict.filesChecked, GetParam().findings.empty() ? 3 : verdict.filesChecked);
}

const NameRules kWindows{true, true};
const NameRules kExact{false, false};

INSTANTIATE_TEST_SUITE_P(
    Rules, DiscVerifierNames,
    ::testing::Values(
        NamesCase{"letter case changed where case folds", kWindows, changeCase, {}},
        NamesCase{
            "letter case changed where it does not",
            kExact,
            changeCase,
            {"missing: Line01/20120315/a.au", "missing: Line02/20120316/b.au", "not listed: AUTORUN.INF",
             "not listed: LINE02/20120316/b.au", "not listed: Line01/20120315/A.AU"}},
        NamesCase{"backslashes where they separate", kWindows, backslashes, {}},
        NamesCase{"backslashes where a name may hold one",
                  kExact,
                  backslashes,
                  {"missing: Line01\\\\20120315\\\\a.au", "missing: Line01\\\\20120315\\\\CallNotes.dat",
                   "missing: Line02\\\\20120316\\\\b.au", "not listed: Line01/20120315/CallNotes.dat",
                   "not listed: Line01/20120315/a.au", "not listed: Line02/20120316/b.au"}},
        // sha256sum reads a manifest saved with CR LF line ends; so does the check, everywhere.
        NamesCase{"CR LF line ends",
                  kExact,
                  [](const Path& disc) {
                    std::string text;
                    for (const char c : bytesOf(disc / "SHA256SUMS"))
                      text += c == '\n' ? "\r\n" : std::string(1, c);
                    std::ofstream(disc / "SHA256SUMS", std::ios::binary | std::ios::trunc) << text;
                  },
                  {}}),
    [](const auto& info) {
      std::string name = info.param.what;
      for (auto& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

TEST(DiscNameKeys, FoldAndSeparateAsTheRulesSay) {
  EXPECT_EQ(nameKey("Line02/0001.au", kExact), "Line02/0001.au");
  EXPECT_EQ(nameKey("Line02\\0001.au", kExact), "Line02\\0001.au");
  EXPECT_EQ(nameKey("Line02\\0001.au", kWindows), "LINE02/0001.AU");
  EXPECT_EQ(nameKey("line02/0001.AU", kWindows), nameKey("LINE02\\0001.au", kWindows));
}

}  // namespace
}  // namespace halvecor::test
