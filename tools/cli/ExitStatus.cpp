#include "cli/ExitStatus.h"

#include "cli/Printable.h"
#include "common/UsageError.h"
#include "discs/FileErrors.h"

namespace halvecor::tools {

namespace {

int errorStatus(const std::exception_ptr& error, const CliEnvironment& env) {
  try {
    std::rethrow_exception(error);
  } catch (const UsageError& e) {
    env.err << "halvecor-cli: " << printableLines(e.what()) << "\n";
    return kExitUsage;
  } catch (const FileError& e) {
    // Out of space is the same stop wherever it happens: a copy, the manifest, a label, the mark.
    env.out.flush();
    env.err << "halvecor-cli: " << printableLines(e.what()) << "\n";
    if (!e.outOfSpace()) return kExitFailed;
    env.out << kOutOfSpaceText << "\n";
    return kExitNoSpace;
  } catch (const std::exception& e) {
    env.out.flush();
    env.err << "halvecor-cli: " << printableLines(e.what()) << "\n";
    return kExitFailed;
  } catch (...) {
    env.err << "halvecor-cli: the run ended with an unknown error\n";
    return kExitFailed;
  }
}

}  // namespace

int exitStatus(const Outcome& outcome, const CliEnvironment& env, int errorsShown) {
  // An interrupt that the run answered ends it as cancelled, even where the run then ended otherwise
  // before its next check; a refused, failed or aborted command says so whatever was pressed.
  const bool started =
      outcome.end != RunEnd::NotStarted && outcome.end != RunEnd::Failed && outcome.end != RunEnd::Aborted;
  switch (started && outcome.cancelRequested ? RunEnd::Cancelled : outcome.end) {
    case RunEnd::NotStarted:
      // Refused before the run: the space check's question declined or its error, or the delete guard.
      return kExitNoSpace;
    case RunEnd::OutOfSpace:
      return kExitNoSpace;
    case RunEnd::Cancelled:
      return kExitCancelled;
    case RunEnd::NoLines:
      // A run that found no lines has archived nothing: for a scheduler that is a failure.
      env.out.flush();
      env.err << "halvecor-cli: No lines found in " << printable(pathText(outcome.source)) << "\n";
      return kExitFailed;
    case RunEnd::NotWhole:
      return kExitNotWhole;
    case RunEnd::Failed:
      return errorStatus(outcome.error, env);
    case RunEnd::Aborted:
      // "Operation Aborted": what was left of the previous jobs stopped the run before its first disc.
      env.out.flush();
      env.err << "halvecor-cli: Delete Old Files First did not delete everything: Cannot delete \""
              << printable(pathText(outcome.previousJobs.leftover)) << "\". "
              << printable(outcome.previousJobs.reason) << "\n";
      return kExitFailed;
    case RunEnd::Complete:
      return errorsShown > 0 ? kExitFailed : kExitComplete;
  }
  return kExitFailed;
}

}  // namespace halvecor::tools
