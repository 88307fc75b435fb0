#pragma once

#include <optional>
#include <string>
#include <vector>

#include "util/Types.h"

namespace halvecor::tools {

enum class CliCommand { Help, Plan, Make, Label, Verify };
enum class CliMedia { Stored, Dvd, BluRay };

// One run's options. Each one replaces a stored setting for this run only; nothing here is saved.
struct CliOptions {
  CliCommand command = CliCommand::Help;
  std::optional<Path> source;
  std::optional<Path> target;
  std::optional<Day> firstDay;
  std::optional<int> discs;
  std::optional<double> capacity;  // gigabytes
  CliMedia media = CliMedia::Stored;
  std::optional<bool> monthBreak;
  std::optional<bool> autorun;
  std::optional<bool> checksums;
  std::optional<bool> deleteFirst;
  std::optional<std::string> extension;  // ".au" or ".wav"
  bool adjust = false;                   // answers Yes to the space check's question
  bool lowPriority = false;              // -lp or /lp
  std::vector<Path> paths;               // verify: the discs, mounted discs or target folders
};

// Reads the arguments (without the program name); the command may stand before or after the
// options. Throws UsageError naming the option or command at fault.
CliOptions parseCliOptions(const std::vector<std::string>& args);

std::string cliHelpText();

}  // namespace halvecor::tools
