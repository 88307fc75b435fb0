#pragma once

#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace halvecor::tools {

// The tools' command lines on CLI11, with their conventions: values are texts that the tool checks
// itself (so every message names the option and says what it wants), a repeated option takes its
// last value, and a flag given "=value" is an error.

// Parses args (without the program name). Throws UsageError naming what CLI11 found at fault.
void parseArguments(CLI::App& app, const std::vector<std::string>& args);

// A "--name VALUE" option kept as text, in value; given() tells whether it was on the command line.
CLI::Option* addTextOption(CLI::App& app, const std::string& name, std::string& value,
                           const std::string& typeName, const std::string& description);

}  // namespace halvecor::tools
