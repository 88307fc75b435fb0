#pragma once

namespace halvecor::tools {

// Whether standard output is a terminal (a one-line progress display) rather than a file or a pipe
// (plain lines).
bool stdoutIsTerminal();

}  // namespace halvecor::tools
