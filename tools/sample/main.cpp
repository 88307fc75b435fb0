// halvecor-sample: makes a recorder's archive to try Halvecor on.
#include <exception>
#include <iostream>

#include "common/CommandLine.h"
#include "common/UsageError.h"
#include "sample/SampleCommandLine.h"
#include "util/Clock.h"

int main(int argc, char* argv[]) {
  using namespace halvecor;
  tools::useUtf8Console();
  try {
    // The date is read once here and passed in, which fixes the default range of days for this
    // run.
    const auto command =
        tools::parseSampleCommandLine(tools::programArguments(argc, argv), SystemClock{}.today());
    // Help prints and exits before anything is written to disk.
    if (command.help) {
      std::cout << tools::sampleHelpText();
      return 0;
    }
    const auto summary = tools::generateSampleArchive(command.options);
    std::cout << tools::sampleSummaryText(command.options, summary);
    return 0;
  } catch (const tools::UsageError& e) {
    std::cerr << "halvecor-sample: " << e.what() << "\nTry halvecor-sample --help\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "halvecor-sample: " << e.what() << "\n";
    return 5;
  }
}
