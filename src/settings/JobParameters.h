#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "util/Text.h"
#include "util/Types.h"

namespace halvecor {

// The capacities of the DVD and Blu-ray buttons, in gigabytes, where no default of the user's is set.
inline constexpr double kDvdGigabytes = 4.3;
inline constexpr double kBluRayGigabytes = 23.2;

// The job: what the window shows and edits, and what the core reads and writes. Field names are
// those of the settings; the last group is the control state the rules need.
struct JobParameters {
  Path SourcePath;
  Path TargetPath;
  std::string FirstDay;               // the stored first-day text, "mm/dd/yyyy" with the locale's separator
  double GbPerImage = kDvdGigabytes;  // EdtMaxGB, as it reads (0.5 to 100 once committed)
  int ImagesToMake = 1;               // SEdtNumber, 1 to 50
  int MaxDaysPerImage = 1;            // SedMaxDays (hidden, stored only), 1 to 50
  bool LimitDays = false;             // CbxLimitDays (hidden, stored only)
  bool MakeInfFiles = true;           // CbxMakeInfFiles
  bool BreakAtEndOfMonth = true;      // CbxMonthBreak
  bool DeletePrior = false;           // CbxDelete
  bool MakeChecksumFiles = true;      // CbxMakeChecksumFiles: a SHA256SUMS manifest in every disc folder
  std::string FileExtension = ".au";
  std::string DefaultDvdSize;  // texts in the general or "###.#" form, empty when never set
  std::string DefaultBluRaySize;

  // Control state.
  Day MonthCalendar{};        // the picker's date: the first day of the next image
  bool DeleteEnabled = true;  // whether CbxDelete may be used (the delete-option rule)
};

// The file types of the recordings, as the file type's choices give them: the only ones there are.
inline constexpr std::string_view kRecordingExtensions[] = {".au", ".wav"};

// The file type text names, in any letter case (".WAV" is ".wav"); nullopt for any other text.
inline std::optional<std::string> knownExtension(std::string_view text) {
  for (const std::string_view known : kRecordingExtensions)
    if (equalsIgnoringAsciiCase(text, known)) return std::string(known);
  return std::nullopt;
}

// Held ranges of the spin boxes.
inline constexpr double kMinGbPerImage = 0.5;
inline constexpr double kMaxGbPerImage = 100.0;
inline constexpr int kMinImages = 1;
inline constexpr int kMaxImages = 50;

}  // namespace halvecor
