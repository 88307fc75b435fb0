#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "discs/DiscVerifier.h"

namespace halvecor {

// A finding of a disc check as every front end words it, one line.
std::string findingText(const VerifyFinding& finding);

// A disc's verdict as every front end lists it: "<folder>: OK (n files)" for a whole disc, else
// "<folder>: NOT WHOLE" and then each finding on a line of its own, indented by two spaces.
std::vector<std::string> verdictLines(const DiscVerdict& verdict);

// What a check of a folder of discs passed over, one line: "passed over <folder>: <why>".
std::string passedOverText(const PassedOver& passed);

// The disc being checked, for the window's status line: "Checking disc 2 of 3: <its name>".
std::string verifyStatusText(const VerifyProgress& progress);

// Whether every disc of a finished check is whole, one line: the window's status bar after the
// check, and the last line of its listing.
std::string verifySummaryText(std::size_t discs, std::size_t notWhole);

}  // namespace halvecor
