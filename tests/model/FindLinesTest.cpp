/*
 * Tests MainModel::FindLines, which lists the folders under params.SourcePath into Lines as the
 * recording lines. The checks cover name order, skipping hidden names and plain files, and
 * rebuilding the list rather than appending to it. A missing source, a file source or an empty
 * source gives no lines. Cancelling from the view's pump callback keeps the lines found so far.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ModelHarness.h"

namespace halvecor {
namespace {

using test::ModelHarness;

// Each line record as text, in table order.
std::vector<std::string> lineNames(const MainModel& model) {
  std::vector<std::string> out;
  for (const auto& line : model.Lines.records()) out.push_back(pathText(line));
  return out;
}

class FindLinesTest : public ::testing::Test {
 protected:
  ModelHarness h;
};

TEST_F(FindLinesTest, VisibleFoldersInNameOrderAreTheLines) {
  // ".cache" is hidden, and L0 and readme.txt are files, so none is a line. The rest come back
  // sorted by name, whatever order they were made in.
  h.archive.folder("L3").folder("L1").folder("Spare").folder(".cache").folder("L2").any("L0", 4).any(
      "readme.txt", 4);

  h.model.FindLines();
  EXPECT_EQ(lineNames(h.model), (std::vector<std::string>{"L1", "L2", "L3", "Spare"}));
  EXPECT_EQ(h.view.statusLine, "Searching for files...");
  EXPECT_FALSE(h.view.waitCursor);

  h.model.FindLines();  // rebuilt, not doubled
  EXPECT_EQ(lineNames(h.model), (std::vector<std::string>{"L1", "L2", "L3", "Spare"}));

  // A trailing separator on the source gives the same lines.
  h.model.params.SourcePath = h.source / "";  // a trailing separator
  h.model.FindLines();
  EXPECT_EQ(lineNames(h.model), (std::vector<std::string>{"L1", "L2", "L3", "Spare"}));
}

TEST_F(FindLinesTest, NoFolderToListGivesNoLines) {
  h.archive.any("only-a-file.au", 3).folder(".hidden-line");
  h.archive.folder("L1");
  // A stale entry is appended before each run to show that FindLines clears the table even when
  // the source cannot be listed.
  for (const Path& source : {h.source, h.dir / "missing", h.source / "only-a-file.au", Path{}}) {
    h.model.params.SourcePath = source;
    h.model.Lines.append("stale");
    h.model.FindLines();
    if (source == h.source) {
      EXPECT_EQ(lineNames(h.model), std::vector<std::string>{"L1"});
    } else {
      EXPECT_TRUE(h.model.Lines.empty()) << pathText(source);
    }
    EXPECT_EQ(h.view.statusLine, "Searching for files...");
  }
}

TEST_F(FindLinesTest, CancelKeepsTheLinesFoundSoFarAndGoesIdleAtOnce) {
  h.archive.folder("L1").folder("L2").folder("L3").folder("L4");
  h.model.EnableControls(false);
  h.view.pumps = 0;
  h.view.onPump = [&](int pump) {
    // The third pump belongs to the third folder entry.
    if (pump == 3) h.model.BtnCancelClick();
  };

  h.model.FindLines();

  EXPECT_EQ(h.model.Lines.recordCount(), 2u);  // the lines listed before the third entry
  EXPECT_EQ(h.view.pumps, 3 + 1);              // the third entry's pump, and the one of going idle
  EXPECT_TRUE(h.model.Run.Cancelled);
  EXPECT_FALSE(h.view.busy);
  EXPECT_FALSE(h.view.waitCursor);
  EXPECT_EQ(h.view.statusLine, "Operation Cancelled.");
  EXPECT_EQ(h.view.statusBar, "");
}

}  // namespace
}  // namespace halvecor
