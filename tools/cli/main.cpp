// halvecor-cli: the window's Start, a plan of its discs and "Make Inf Only", from a command line.
#include <exception>
#include <iostream>

#include "cli/CliApp.h"
#include "cli/ExitStatus.h"
#include "cli/Interrupt.h"
#include "cli/Terminal.h"
#include "cli/TestDiskFigures.h"
#include "common/CommandLine.h"
#include "util/Process.h"

int main(int argc, char* argv[]) {
  using namespace halvecor;
  tools::useUtf8Console();
  tools::installInterruptHandler();
  try {
    // A run that finds the settings locked by another program says so, and an interrupt ends the wait.
    const auto store = openUserSettingsStore({[](const Path& lockFile) {
                                                std::cout << "Waiting for the settings file lock \""
                                                          << pathText(lockFile)
                                                          << "\": another program holds it." << std::endl;
                                              },
                                              [] { return !tools::interruptRequested(); }});
    const auto fixedFigures = tools::testDiskFigures();
    const tools::CliEnvironment env{*store,
                                    std::cout,
                                    std::cerr,
                                    LocaleFormat::fromSystem(),
                                    [fixedFigures](const Path& target) {
                                      return fixedFigures ? *fixedFigures : queryDiskFigures(target);
                                    },
                                    tools::stdoutIsTerminal(),
                                    [] { setBelowNormalPriority(true); }};
    return tools::runCli(tools::programArguments(argc, argv), env);
  } catch (const std::exception& e) {
    std::cerr << "halvecor-cli: " << e.what() << "\n";
    return tools::kExitFailed;
  }
}
