#pragma once

#include <string>
#include <vector>

namespace halvecor::tools {

// The program's arguments without the program name, as UTF-8 (Windows: from the wide command line,
// so folder names outside the ANSI code page come through whole).
std::vector<std::string> programArguments(int argc, char* argv[]);

// Lets the console show UTF-8 output (Windows); nothing elsewhere.
void useUtf8Console();

}  // namespace halvecor::tools
