#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sample/SampleArchive.h"

namespace halvecor::tools {

struct SampleCommand {
  SampleOptions options;
  bool help = false;
};

// The program's options (without the program name). Without --from and --to the archive holds the 30
// days up to yesterday, the days a first run takes. Throws UsageError naming the option at fault.
SampleCommand parseSampleCommandLine(const std::vector<std::string>& args, Day today);

std::string sampleHelpText();

// What was made, for the operator.
std::string sampleSummaryText(const SampleOptions& options, const SampleSummary& summary);

// A size in bytes: a whole or decimal number with an optional unit K, M or G (2^10, 2^20, 2^30; a
// trailing "B" or "iB" is allowed, in any letter case): "300M", "1.5G", "65536". nullopt otherwise.
std::optional<ByteCount> parseByteSize(std::string_view text);

}  // namespace halvecor::tools
