// The run's output: a few plain lines per disc in a log, one line redrawn in place on a terminal.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/ProgressDisplay.h"

namespace halvecor::test {
namespace {

// Splits at '\n' only, so carriage returns stay inside the line they fall in; the terminal test
// relies on that to read each line's redraws.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(ProgressDisplay, PlainOutputHasALineForEveryTenthOfADisc) {
  std::ostringstream out;
  tools::ProgressDisplay display(out, false);
  for (int disc = 0; disc < 2; ++disc) {
    display.totalProgress(0);
    // 0.5 is exact in binary, so after 200 steps p is exactly 100 and that step still runs.
    for (double p = 0.5; p <= 100; p += 0.5) {
      display.totalProgress(p);
      display.fileProgress(p);
      display.activity("Copying a file");
    }
    display.line("Ready for DVD");
  }
  display.finish();
  const auto lines = linesOf(out.str());
  // Per disc, the 200 total-progress calls give a line only at each whole tenth, 10% to 100%,
  // which makes 10 lines; "Ready for DVD" makes 11, and two discs make 22. fileProgress and
  // activity add no lines in plain output.
  ASSERT_EQ(lines.size(), 22u) << out.str();
  EXPECT_EQ(lines[0], "Total Progress (currrent image): 10%");
  EXPECT_EQ(lines[9], "Total Progress (currrent image): 100%");
  EXPECT_EQ(lines[10], "Ready for DVD");
  // totalProgress(0) starts the tenths again, so the second disc begins with 10% once more.
  EXPECT_EQ(lines[11], "Total Progress (currrent image): 10%");
  EXPECT_EQ(out.str().find('\r'), std::string::npos);
}

// On a terminal the status line is redrawn in place behind '\r'; a line() written while it is
// showing takes its place and stays whole, and the status line is drawn again below it.
TEST(ProgressDisplay, TerminalRedrawsOneLineAndKeepsTheOthersWhole) {
  std::ostringstream out;
  tools::ProgressDisplay display(out, true);
  display.line("Copying files...");
  display.totalProgress(0);
  display.activity("Copying " + std::string(200, 'x') + "/0001.au");
  display.fileProgress(50);
  display.totalProgress(25);
  display.line("Completing current file copy...");
  display.fileProgress(100);
  display.finish();

  const std::string text = out.str();
  const auto lines = linesOf(text);
  ASSERT_EQ(lines.size(), 3u) << text;
  EXPECT_EQ(lines[0], "Copying files...");
  // The last state of each line is what follows its last carriage return.
  const auto shown = [](const std::string& line) { return line.substr(line.rfind('\r') + 1); };
  // rfind gives npos for a line with no '\r', and npos + 1 wraps to 0, so the whole line is taken.
  EXPECT_EQ(shown(lines[1]), "Completing current file copy...");
  // The activity text, over 200 characters long, is cut from the front behind "..." so that its
  // end, the file name, stays visible.
  EXPECT_TRUE(shown(lines[2]).starts_with("File 100%  Disc  25%  ...")) << shown(lines[2]);
  EXPECT_TRUE(shown(lines[2]).ends_with("/0001.au"));
  for (const auto& line : lines)
    for (std::size_t from = 0, to; from < line.size(); from = to + 1) {
      // Each piece between carriage returns is one drawing of the line; with no '\r' left, to
      // becomes the line's end so the last piece is measured too.
      to = line.find('\r', from);
      if (to == std::string::npos) to = line.size();
      EXPECT_LE(to - from, 79u) << "wider than a terminal";
    }
}

}  // namespace
}  // namespace halvecor::test
