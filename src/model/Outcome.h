#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "discs/DiscVerifier.h"
#include "util/AppUtil.h"
#include "util/Types.h"

namespace halvecor {

// The status line of a run the target's free space stopped. The command line prints it too when a
// full drive ends a copy.
inline constexpr std::string_view kOutOfSpaceText = "Out of space. Operation Stopped.";

// How a command ended. Start and Verify Disc share these, so that whoever runs them (the command
// line) turns an end into its own terms in one place.
enum class RunEnd {
  NotStarted,  // refused (Outcome::refusal says why), or the space check's question answered No
  Complete,    // Start: the count reached, or the next first day is yesterday or later;
               // Verify Disc: every disc checked is whole
  OutOfSpace,  // "Out of space. Operation Stopped."
  Cancelled,
  NoLines,   // Start: the last disc it began found no line folder under the source
  Aborted,   // Start: "Delete Old Files First" left something behind ("Operation Aborted"); no disc made
  NotWhole,  // Verify Disc: at least one disc is not whole
  Failed,    // an error ended it (Outcome::error)
};
// Verify Disc ends NotStarted, Complete (every disc whole), NotWhole or Cancelled.
using VerifyEnd = RunEnd;

// Why a command did not start.
enum class Refusal {
  None,
  Busy,         // another command is running
  FolderEdit,   // a folder edit's text was refused; the edit has the focus again
  Settings,     // a stored setting cannot be used until it is set again (MainModel::Unusable)
  Target,       // the target cannot take discs
  DeleteGuard,  // "Delete Old Files First" would delete what must stay
  TargetInUse,  // another run is making discs in the target
  NoFreeSpace,  // the space check's error
  Declined,     // the space check's question answered No
};

// What a command did, as a value: the window may ignore it, the command line makes its exit status
// from it.
struct Outcome {
  RunEnd end = RunEnd::NotStarted;
  Refusal refusal = Refusal::None;
  std::string reason;        // NotStarted: the text of the box that refused it (or asked), if any
  std::exception_ptr error;  // Failed: what ended it
  // Cancel was pressed during the command, also where it came too late to change how it ended.
  bool cancelRequested = false;
  // Start: how deleting the previous jobs ended (complete when it deleted nothing); the first item
  // left when the run ended Aborted.
  DeleteResult previousJobs;
  Path source;  // Start: the folder its lines were looked for in
  // Verify Disc: each disc's verdict in order, up to the one a cancel cut short.
  std::vector<DiscVerdict> findings;

  static Outcome failed(std::exception_ptr error) {
    Outcome outcome;
    outcome.end = RunEnd::Failed;
    outcome.error = std::move(error);
    return outcome;
  }
};

// How a check of discs ended, from its verdicts: Cancelled when it was cancelled or a verdict was cut
// short, NotWhole when a disc is not whole, else Complete.
RunEnd checkEnd(const std::vector<DiscVerdict>& findings, bool cancelled);

}  // namespace halvecor
