// Program entry.
#include "app/Program.h"

// Passes the command line to runProgram, whose result becomes the process's exit code.
int main(int argc, char* argv[]) {
  return halvecor::app::runProgram(argc, argv);
}
