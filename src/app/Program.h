#pragma once

#include <functional>

namespace halvecor::app {

class TFrmMain;

// The program on the real system: the application object, the two windows, the message loop.
// Returns the program's exit code. started, when given, runs once the window's start-up has run.
int runProgram(int argc, char* argv[], const std::function<void(TFrmMain&)>& started = {});

}  // namespace halvecor::app
