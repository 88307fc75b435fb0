#pragma once

#include <functional>

#include "model/DiscPlan.h"
#include "settings/DiskSpace.h"
#include "settings/JobParameters.h"
#include "util/Clock.h"
#include "util/Locale.h"

namespace halvecor {

// What a plan reads besides the job: the clock, the locale, and the file-system queries Start makes
// through its services. A plan needs nothing else: no store, no view, no model.
struct PlannerInputs {
  const Clock& clock;
  LocaleFormat locale;
  // The drive figures, asked once, as Start asks before its check.
  std::function<DiskFigures(const Path&)> driveFigures;
  std::function<bool(const Path&, unsigned long*)> visibleFolder;
  std::function<bool(const Path&)> foldsCase;
};

// The discs Start would make from a job, with the run's own line discovery and day walk
// (model/Inventory.h) and decisions (model/RunRules.h, model/DiscSpace.h), disc by disc: the calendar moving
// on, the count lowered in adjust mode, the free space measured before each disc predicted from what the
// discs before it take. Copies, creates and saves nothing. Start makes its space checks from this plan.
class DiscPlanner {
 public:
  DiscPlanner(JobParameters job, PlannerInputs inputs);

  // Asked at every step of the walks; true ends the plan at once (PlanEnd::Cancelled).
  void setCancelRequest(std::function<bool()> cancelRequested) {
    cancelRequested_ = std::move(cancelRequested);
  }

  // adjust answers the space check's question: without it a plan that asks is refused, and still
  // lists what Yes would make. Throws ListingError for a folder of the archive that cannot be listed
  // and NameClashError for two files of a disc that the target would take for one.
  DiscPlan plan(bool adjust) const;

 private:
  JobParameters job_;
  PlannerInputs in_;
  std::function<bool()> cancelRequested_;
};

}  // namespace halvecor
