// The one switch from a command's outcome to the exit status, with what it prints beside it.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "cli/CliHarness.h"
#include "cli/ExitStatus.h"
#include "common/UsageError.h"
#include "discs/FileErrors.h"

namespace halvecor::test {
namespace {

// Wraps an exception of any type into a failed Outcome. The thrown type alone then decides the
// status: a UsageError gives kExitUsage, a FileError marked as a full drive gives kExitNoSpace,
// and other errors give kExitFailed.
template <typename E>
Outcome failedWith(const E& error) {
  return Outcome::failed(std::make_exception_ptr(error));
}

// Marks a copy of an outcome as cancelled, so the same outcome can be checked with and without
// Cancel. Cancel changes the status only where the run itself ended, not on a refusal, leftover
// previous jobs or an error.
Outcome cancelPressed(Outcome outcome) {
  outcome.cancelRequested = true;
  return outcome;
}

// Builds the outcome from a run end with tools::ended, then marks it cancelled.
Outcome cancelPressed(RunEnd end) {
  return cancelPressed(tools::ended(end));
}

// An aborted run whose Delete Old Files First left "old disc" behind. Its reason, "It is in use.",
// is expected on standard error after the "Cannot delete" text.
Outcome previousJobsLeft() {
  Outcome outcome = tools::ended(RunEnd::Aborted);
  outcome.previousJobs = {false, Path("old disc"), "It is in use."};
  return outcome;
}

// The source is kept so that the message can name it, as in "No lines found in recordings".
Outcome noLinesIn(const Path& source) {
  Outcome outcome = tools::ended(RunEnd::NoLines);
  outcome.source = source;
  return outcome;
}

TEST(CliOutcomeStatus, EachOutcomeHasItsStatusAndItsWords) {
  struct Case {
    const char* what;
    Outcome outcome;
    // How many errors were already shown during the run. With one, a complete run ends as
    // kExitFailed instead of kExitComplete and prints nothing more.
    int errorsShown;
    int status;
    std::string out, err;
  };
  const std::vector<Case> cases{
      {"complete", tools::ended(RunEnd::Complete), 0, tools::kExitComplete, "", ""},
      {"complete, a first day not saved", tools::ended(RunEnd::Complete), 1, tools::kExitFailed, "", ""},
      {"refused", tools::ended(RunEnd::NotStarted), 0, tools::kExitNoSpace, "", ""},
      {"out of space", tools::ended(RunEnd::OutOfSpace), 0, tools::kExitNoSpace, "", ""},
      {"cancelled", tools::ended(RunEnd::Cancelled), 0, tools::kExitCancelled, "", ""},
      {"not whole", tools::ended(RunEnd::NotWhole), 0, tools::kExitNotWhole, "", ""},
      {"no lines", noLinesIn(Path("recordings")), 0, tools::kExitFailed, "",
       "halvecor-cli: No lines found in recordings\n"},
      {"previous jobs left", previousJobsLeft(), 0, tools::kExitFailed, "",
       "halvecor-cli: Delete Old Files First did not delete everything: Cannot delete \"old disc\". It is in "
       "use.\n"},
      // Cancel wins over how the run then ended, never over a refusal or an error.
      {"cancel, then complete", cancelPressed(RunEnd::Complete), 0, tools::kExitCancelled, "", ""},
      {"cancel, then out of space", cancelPressed(RunEnd::OutOfSpace), 0, tools::kExitCancelled, "", ""},
      {"cancel, then no lines", cancelPressed(RunEnd::NoLines), 0, tools::kExitCancelled, "", ""},
      {"cancel, refused", cancelPressed(RunEnd::NotStarted), 0, tools::kExitNoSpace, "", ""},
      {"cancel, previous jobs left", cancelPressed(previousJobsLeft()), 0, tools::kExitFailed, "",
       "halvecor-cli: Delete Old Files First did not delete everything: Cannot delete \"old disc\". It is in "
       "use.\n"},
      {"cancel, failed", cancelPressed(failedWith(FileError("Cannot create file \"a\". Denied."))), 0,
       tools::kExitFailed, "", "halvecor-cli: Cannot create file \"a\". Denied.\n"},
      {"an error", failedWith(std::runtime_error("Cannot list folder \"x\".")), 0, tools::kExitFailed, "",
       "halvecor-cli: Cannot list folder \"x\".\n"},
      {"a usage error", failedWith(tools::UsageError("option --target: no")), 0, tools::kExitUsage, "",
       "halvecor-cli: option --target: no\n"},
      {"a full drive", failedWith(FileError("Cannot write file \"a\". No space.", true)), 0,
       tools::kExitNoSpace, "Out of space. Operation Stopped.\n",
       "halvecor-cli: Cannot write file \"a\". No space.\n"},
      {"a file error", failedWith(FileError("Cannot read file \"a\". Gone.")), 0, tools::kExitFailed, "",
       "halvecor-cli: Cannot read file \"a\". Gone.\n"},
      {"an unknown error", Outcome::failed(std::make_exception_ptr(42)), 0, tools::kExitFailed, "",
       "halvecor-cli: the run ended with an unknown error\n"},
  };
  // Each case gets its own harness and streams, so text printed for one case never shows up in the
  // next.
  for (const Case& c : cases) {
    CliHarness h;
    std::ostringstream out, err;
    // Sends what exitStatus prints into the two string streams, so out and err hold exactly its
    // words.
    const tools::CliEnvironment env{h.store,   out,   err, LocaleFormat::fallback(),
                                    h.figures, false, {},  std::nullopt};
    // exitStatus both returns the status and prints, so all three are checked for each case.
    EXPECT_EQ(tools::exitStatus(c.outcome, env, c.errorsShown), c.status) << c.what;
    EXPECT_EQ(out.str(), c.out) << c.what;
    EXPECT_EQ(err.str(), c.err) << c.what;
  }
}

}  // namespace
}  // namespace halvecor::test
