#pragma once

#include <functional>

#include "model/DiscPlan.h"
#include "settings/JobParameters.h"
#include "util/Clock.h"
#include "util/Locale.h"

namespace halvecor {

// The discs Start would make from a job, with the run's own line discovery, day planning and
// decisions (model/RunRules.h), disc by disc: the calendar moving on, the count lowered in adjust
// mode, the free space measured before each disc predicted from what the discs before it take.
// Copies, creates and saves nothing.
class DiscPlanner {
 public:
  using DriveFigures = std::function<DiskFigures(const Path&)>;

  // driveFigures is the query Start uses; it is asked once, as Start asks before its check.
  DiscPlanner(JobParameters job, DriveFigures driveFigures, const Clock& clock, LocaleFormat locale);

  // Asked at every step of the walks; true ends the plan at once (PlanEnd::Cancelled).
  void setCancelRequest(std::function<bool()> cancelRequested) {
    cancelRequested_ = std::move(cancelRequested);
  }

  // adjust answers the space check's question: without it a plan that asks is refused, and still
  // lists what Yes would make.
  DiscPlan plan(bool adjust) const;

 private:
  JobParameters job_;
  DriveFigures driveFigures_;
  const Clock& clock_;
  LocaleFormat locale_;
  std::function<bool()> cancelRequested_;
};

}  // namespace halvecor
