// halvecor-cli: the window's Start, a plan of its discs and "Make Inf Only", from a command line.
// Compiled twice: as the program users run, and with HALVECOR_CLI_TEST_BUILD as the tests' program,
// which also takes a fixed today and drive figures from its environment.
#include <exception>
#include <iostream>

#include "cli/CliApp.h"
#include "cli/ExitStatus.h"
#include "cli/Interrupt.h"
#include "cli/Printable.h"
#include "cli/Terminal.h"
#include "common/CommandLine.h"
#include "util/Process.h"

#ifdef HALVECOR_CLI_TEST_BUILD
#include "cliprogram/TestDiskFigures.h"
#include "cliprogram/TestOptions.h"
#endif

int main(int argc, char* argv[]) {
  using namespace halvecor;
  tools::useUtf8Console();
  tools::installInterruptHandler();
  try {
    // A run that finds the settings locked by another program says so, and an interrupt ends the wait.
    const auto store = openUserSettingsStore({[](const Path& lockFile) {
                                                std::cout << "Waiting for the settings file lock \""
                                                          << tools::printable(pathText(lockFile))
                                                          << "\": another program holds it." << std::endl;
                                              },
                                              [] { return !tools::interruptRequested(); }});
    std::function<DiskFigures(const Path&)> figures = queryDiskFigures;
#ifdef HALVECOR_CLI_TEST_BUILD
    if (const auto fixed = tools::testDiskFigures()) figures = [fixed](const Path&) { return *fixed; };
#endif
    const auto lowerPriority = [] { setBelowNormalPriority(true); };
    const tools::CliEnvironment env{
        *store,        std::cout,   std::cerr, LocaleFormat::fromSystem(), figures, tools::stdoutIsTerminal(),
        lowerPriority, std::nullopt};
#ifdef HALVECOR_CLI_TEST_BUILD
    return tools::runTestCli(tools::programArguments(argc, argv), env);
#else
    return tools::runCli(tools::programArguments(argc, argv), env);
#endif
  } catch (const std::exception& e) {
    std::cerr << "halvecor-cli: " << tools::printableLines(e.what()) << "\n";
    return tools::kExitFailed;
  }
}
