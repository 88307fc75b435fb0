// The run's texts on a console: the file being copied belongs to the progress line, never to the log.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/ConsoleView.h"

namespace halvecor::test {
namespace {

TEST(ConsoleView, TheFileBeingCopiedIsOnTheProgressLineAloneAndTheStatusBarsTextsAreLines) {
  for (const bool terminal : {false, true}) {
    std::ostringstream out, err;
    tools::ConsoleView view(out, err, terminal, false);
    view.setStatusLine("Copying files...");
    view.setFileBeingCopied("Copying Files from /archive/Line01/20120315/a.au");
    view.setFileBeingCopied("Copying /archive/Line01/20120315/a.au");
    view.setStatusBar("Completing current file copy...");
    view.finish();
    const std::string text = out.str();
    EXPECT_EQ(text.find("Copying files...\n"), 0u) << terminal;
    // A log has no line of it; a terminal has it after the bars, on the line redrawn in place.
    EXPECT_EQ(text.find("Disc   0%  Copying /archive/Line01/20120315/a.au") != std::string::npos, terminal)
        << text;
    if (!terminal) EXPECT_EQ(text.find("a.au"), std::string::npos) << text;
    EXPECT_NE(text.find("Completing current file copy...\n"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace halvecor::test
