#pragma once

#include <functional>
#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace halvecor::tools {

// The tools' command lines on CLI11, with their conventions: values are texts that the tool checks
// itself (so every message names the option and says what it wants), a repeated option takes its
// last value, and a flag given "=value" is an error. An option that takes a value takes the argument
// after it only when that does not begin with "-" (which would be an option forgotten its value);
// "--name=-x" gives such a value. "--" ends the options: every argument after it is an argument of
// the command, never an option.

// Whether arg, standing where an option may stand, is the tool's own switch (one CLI11 does not
// know); positionals tells whether the command in effect there takes arguments of its own (a path
// that happens to look like the switch).
using OwnSwitch = std::function<bool(const std::string& arg, bool positionals)>;

// What parseArguments found besides what CLI11 read.
struct ParsedArguments {
  std::vector<std::string> afterOptions;  // the arguments after "--", in order
  int ownSwitches = 0;                    // how often the tool's own switch was given
};

// Parses args (without the program name). Throws UsageError naming the option or argument at fault;
// arguments after "--" are a usage error where the command takes none.
ParsedArguments parseArguments(CLI::App& app, const std::vector<std::string>& args,
                               const OwnSwitch& ownSwitch = {});

// A "--name VALUE" option kept as text, in value; given() tells whether it was on the command line.
CLI::Option* addTextOption(CLI::App& app, const std::string& name, std::string& value,
                           const std::string& typeName, const std::string& description);

}  // namespace halvecor::tools
